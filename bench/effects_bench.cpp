// What an effect costs on a large layout: 256 lamps and 1,000 frames, each
// effect generated alone, and generated and put into the document's
// animation as the effect dialog's OK does (one undo step).

#include "document/document.h"
#include "project/effects.h"
#include "project/project.h"

#include "largeproject.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// The count of lamps in the grid. TLayout has a member of the same name, which is why its
// constructor writes ::Lamps for this one. The labels in main spell out 256 and 1,000 as text, so
// they have to change along with these constants.
constexpr int Lamps = 256;
constexpr int Frames = 1000;

// A 16 x 16 grid of lamps.
struct TLayout {
    // Host is built on Log and Project on Host, so the order of these members matters: they are
    // constructed from the top down and destroyed in reverse.
    LargeProject::TDiscardLogSink Log;
    TBasicProjectHost Host{Log};
    std::unique_ptr<TProject> Project = std::make_unique<TProject>(Host);
    std::vector<TFramePixel> Base;
    std::vector<Effects::TLamp> Lamps;
    TLayout()
    {
        // Fills row by row, 26 apart in both directions: i = 17 is column 1 of row 1 and lands at
        // (52, 52).
        for (int i = 0; i < ::Lamps; ++i)
            Project->AddPixel(26 * (i % 16 + 1), 26 * (i / 16 + 1));
        // Base and Lamps grow together, so the index stored in a lamp is also the position of its
        // pixel in Base.
        int index = 0;
        for (const TPixel* pixel : Project->Template().Pixels()) {
            Base.push_back(TFramePixel::Of(*pixel));
            Lamps.push_back({index++, pixel->X(), pixel->Y(), pixel->Id()});
        }
    }
};

// Apart from the kind, every effect gets the same settings, which keeps their times comparable.
Effects::TParams ParamsOf(Effects::TKind kind)
{
    Effects::TParams p;
    p.Kind = kind;
    p.Frames = Frames;
    p.Width = 5;
    p.Direction = Effects::TDirection::FromCentre;
    return p;
}

void BenchGenerate(benchmark::State& state, Effects::TKind kind)
{
    TLayout layout;
    const Effects::TParams p = ParamsOf(kind);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<TFrame> frames = Effects::Generate(layout.Base, layout.Lamps, p, layout.Project.get());
        // The time is taken while the frames still exist, so freeing them is not counted.
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(frames.data());
        state.SetIterationTime(seconds.count());
        // Overwritten in each round, so the counter ends up with the last iteration's time, not a
        // mean.
        state.counters["ms"] = seconds.count() * 1e3;
    }
}

// Generating and writing into the animation, undone between iterations so
// that every round meets the same animation.
void BenchWrite(benchmark::State& state)
{
    // Declared before the document so that it is destroyed after it: the project handed over was
    // built on this layout's Host.
    TLayout layout;
    TDocument document;
    document.SetProject(std::move(layout.Project));
    const Effects::TParams p = ParamsOf(Effects::TKind::Rainbow);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The move left layout.Project null, so the project has to come from the document here.
        std::vector<TFrame> made = Effects::Generate(layout.Base, layout.Lamps, p, document.Project());
        std::vector<std::unique_ptr<TFrame>> frames;
        frames.reserve(made.size());
        for (TFrame& frame : made)
            frames.push_back(std::make_unique<TFrame>(std::move(frame)));
        document.WriteFrames(QStringLiteral("Rainbow"), {}, std::move(frames), false);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(seconds.count());
        state.counters["ms"] = seconds.count() * 1e3;
        // The manual time is already set; the pause keeps the undo out of the measured CPU time as
        // well.
        state.PauseTiming();
        document.UndoStack().undo();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(BenchGenerate, chase, Effects::TKind::Chase)->Name("Effects/Chase")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerate, wipe, Effects::TKind::Wipe)->Name("Effects/Wipe")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerate, rainbow, Effects::TKind::Rainbow)->Name("Effects/Rainbow")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerate, fade, Effects::TKind::Fade)->Name("Effects/Fade")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerate, cycle, Effects::TKind::ColourCycle)->Name("Effects/ColourCycle")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerate, twinkle, Effects::TKind::Twinkle)->Name("Effects/Twinkle")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BenchWrite)->Name("Effects/RainbowIntoDocument")->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    std::vector<TBenchTarget> targets;
    // Each target is the benchmark's name, a space and the counter's key, such as "Effects/Chase
    // ms", so renaming either above means changing it here.
    for (const char* name : {"Chase", "Wipe", "Rainbow", "Fade", "ColourCycle", "Twinkle", "RainbowIntoDocument"})
        targets.push_back({std::string("Effects/") + name + " ms", 100.0,
                           std::string(name) + ", 256 lamps x 1,000 frames", " ms"});
    return RunBenchmarks(argc, argv, targets);
}
