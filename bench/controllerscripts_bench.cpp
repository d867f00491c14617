// "Export all controllers" on a show of 20,000 lamps on 80 controllers and
// 1,000 frames, against the plain generation pass of the same animation as
// one controller (every frame pixel grouped, one script). Both are timed in
// the same iteration; the export writes its 80 files into a folder of its
// own, with and without the round-trip check of each script.

#include "project/project.h"
#include "scriptgen/controllerscripts.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

constexpr int Lamps = 20000;
constexpr int Controllers = 80;
constexpr int Frames = 1000;

// A 200 x 100 facade; about a tenth of the lamps change from one frame to
// the next, in a palette of eight colours.
struct TShow {
    TNullLogSink Log;
    TBasicProjectHost Host{Log};
    std::unique_ptr<TProject> Project;
    TControllerPlan Split;

    TShow()
    {
        Project = std::make_unique<TProject>(Host);
        for (int i = 0; i < Lamps; ++i)
            Project->AddPixel(26 + 26 * (i % 200), 26 + 26 * (i / 200));
        std::mt19937 random(11);
        const TColor palette[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x808080};
        for (int f = 0; f < Frames; ++f) {
            for (int k = 0; k < Lamps / 10; ++k)
                Project->Template().Pixels()[int(random() % Lamps)]->SetColor(palette[random() % 8]);
            Project->AddFrame();
        }
        Split = TControllers::SplitByCount(Project->Template(), Lamps / Controllers);
    }
};

TShow& Show()
{
    static TShow show;
    return show;
}

void BenchExportAll(benchmark::State& state)
{
    TShow& show = Show();
    TProject& project = *show.Project;
    show.Host.EditOptions().Optimize = false;
    const bool check = state.range(0) != 0;
    QTemporaryDir folder;
    double plain = 0;
    double all = 0;
    int failed = 0;
    for (auto _ : state) {
        project.Controllers().Reset();
        qint64 lines = 0;
        auto start = std::chrono::steady_clock::now();
        ExportToScript(project, [&lines](const TScriptLines& frame) { lines += frame.Count(); });
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lines);
        project.Controllers().SetPlan(show.Split);
        const auto written = ControllerScripts::WriteAll(
            project, folder.path(),
            check ? ControllerScripts::TChecked([&failed](int, const TExportCheck& result) {
                failed += result.Passed() ? 0 : 1;
            })
                  : ControllerScripts::TChecked{});
        auto end = std::chrono::steady_clock::now();
        if (written.Files != Controllers || !written.Error.isEmpty())
            state.SkipWithError("the scripts were not all written");
        plain += std::chrono::duration<double>(middle - start).count();
        const double a = std::chrono::duration<double>(end - middle).count();
        all += a;
        state.SetIterationTime(a);
    }
    state.counters["plain_pass_s"] = plain / double(state.iterations());
    state.counters["export_all_s"] = all / double(state.iterations());
    state.counters["ratio_to_plain_pass"] = all / plain;
    state.counters["failed_checks"] = failed;
}

} // namespace

BENCHMARK(BenchExportAll)->ArgName("check")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
