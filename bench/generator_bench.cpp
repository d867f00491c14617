// How fast the animation becomes script text, against a pass that only reads
// every frame pixel once. Both are timed in the same iteration.

#include "project/project.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

constexpr int Pixels = 256;
constexpr int Frames = 10000;

// 256 pixels and 10,000 frames; about a tenth of the pixels change from one
// frame to the next, in a palette of eight colours, as animations tend to.
struct TFixture {
    TNullLogSink Log;
    TBasicProjectHost Host{Log};
    std::unique_ptr<TProject> Project;

    TFixture()
    {
        Project = std::make_unique<TProject>(Host);
        for (int i = 0; i < Pixels; ++i)
            Project->AddPixel(26 + 26 * (i % 16), 26 + 26 * (i / 16));
        std::mt19937 random(7);
        const TColor palette[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x808080};
        for (int f = 0; f < Frames; ++f) {
            for (int k = 0; k < Pixels / 10; ++k) {
                TPixel* p = Project->Template().Pixels()[int(random() % Pixels)];
                p->SetColor(palette[random() % 8]);
                p->SetBright(quint8(random() % 2 ? 255 : 128));
            }
            Project->AddFrame();
        }
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// Times the export against the plain pass of the same iteration and reports
// the ratio, the pixels per second and the size of the script as saved.
void MeasureExport(benchmark::State& state, TProject& project, TBasicProjectHost& host)
{
    host.EditOptions().Optimize = state.range(0) != 0;
    double generate = 0;
    double plain = 0;
    qint64 lineCount = 0;
    qint64 bytes = 0;
    qint64 pixels = 0;
    {
        // Untimed: lets the allocator settle on the buffer sizes first, so
        // the figures do not depend on which benchmark happens to run first.
        TScriptLines warmUp;
        ExportToScript(project, warmUp);
    }
    for (auto _ : state) {
        TScriptLines lines;
        auto start = std::chrono::steady_clock::now();
        ExportToScript(project, lines);
        auto middle = std::chrono::steady_clock::now();
        // The plain pass: every frame pixel read once.
        quint64 sum = 0;
        for (const TFrame* frame : project.Frames())
            for (const TFramePixel& p : frame->Pixels())
                sum += p.PlainColor() + quint8(p.Fade()) + p.Bright() + quint32(p.Id());
        benchmark::DoNotOptimize(sum);
        auto end = std::chrono::steady_clock::now();
        const double g = std::chrono::duration<double>(middle - start).count();
        generate += g;
        plain += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(g);
        lineCount = lines.Count();
        // As saved: every line ends with CR LF.
        bytes = 0;
        for (int i = 0; i < lines.Count(); ++i)
            bytes += lines.Line(i).size() + 2;
    }
    for (const TFrame* frame : project.Frames())
        pixels += qint64(frame->Pixels().size());
    state.counters["pixels_per_s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / generate);
    state.counters["ratio_to_plain_pass"] = generate / plain;
    state.counters["lines"] = double(lineCount);
    state.counters["bytes"] = double(bytes);
}

void BenchGenerate(benchmark::State& state)
{
    MeasureExport(state, *Fixture().Project, Fixture().Host);
}

// A 16 x 16 matrix and 200 frames of a pattern that moves: diagonal
// stripes in four colours and two brightnesses slide one pixel per frame
// over a black ground, so most pixels change from one frame to the next.
struct TMovingPattern {
    static constexpr int Side = 16;
    static constexpr int Frames = 200;
    TNullLogSink Log;
    TBasicProjectHost Host{Log};
    std::unique_ptr<TProject> Project;

    TMovingPattern()
    {
        Project = std::make_unique<TProject>(Host);
        for (int i = 0; i < Side * Side; ++i)
            Project->AddPixel(26 + 26 * (i % Side), 26 + 26 * (i / Side));
        const TColor palette[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
        for (int f = 0; f < Frames; ++f) {
            for (int i = 0; i < Side * Side; ++i) {
                const int phase = (i % Side + i / Side + f) % 12;
                TPixel* p = Project->Template().Pixels()[i];
                p->SetColor(phase < 4 ? palette[((i % Side + i / Side + f) / 12) % 4] : 0);
                p->SetBright(phase < 2 ? 255 : 160);
            }
            Project->AddFrame()->SetTime(4);
        }
    }
};

void BenchMovingPattern(benchmark::State& state)
{
    static TMovingPattern fixture;
    MeasureExport(state, *fixture.Project, fixture.Host);
}

// What the window's import adds after generating: the script replayed
// against the frames it came from.
void BenchCheck(benchmark::State& state)
{
    TFixture& fixture = Fixture();
    fixture.Host.EditOptions().Optimize = state.range(0) != 0;
    QStringList lines;
    const std::optional<TExportedFrames> frames = ExportToScript(*fixture.Project, lines);
    bool passed = true;
    for (auto _ : state) {
        const TExportCheck check = CheckExport(*fixture.Project, lines, *frames);
        passed = passed && check.Passed();
    }
    state.counters["lines"] = double(lines.size());
    state.counters["passed"] = passed ? 1 : 0;
}

} // namespace

BENCHMARK(BenchCheck)->Name("CheckExport")->ArgName("optimize")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BenchMovingPattern)
    ->Name("MovingPattern16x16")
    ->ArgName("optimize")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BenchGenerate)
    ->Name("Generate")
    ->ArgName("optimize")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
