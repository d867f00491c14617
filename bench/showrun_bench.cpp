// The show run of a large installation: 20,000 lamps on 80 controllers,
// every controller's machine at the run timer's top speed. A tick is one
// step of every machine; the screen takes the combined picture once per
// refresh (about every 16 ms), which is measured on its own.

#include "project/controllers.h"
#include "project/project.h"
#include "script/core/showrun.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Lamps = 20000;
constexpr int Controllers = 80;

class TBenchHost : public TProjectHost {
public:
    TLogSink& Log() override { return FLog; }
    TOptionValues Options() const override { return {}; }

private:
    TNullLogSink FLog;
};

// A frame-by-frame script as the generator writes one: each line paints a
// group of lamps in a colour and waits a step, the last starts over.
QStringList ControllerScript(int controller, int lamps)
{
    QStringList lines;
    for (int frame = 0; frame < 8; ++frame) {
        QString line = QStringLiteral("GC=000000 PC=%1%2%3 PB=FF PM=")
                           .arg((controller * 7 + frame * 31) % 256, 2, 16, QLatin1Char('0'))
                           .arg((frame * 53) % 256, 2, 16, QLatin1Char('0'))
                           .arg((controller * 3) % 256, 2, 16, QLatin1Char('0'))
                           .toUpper();
        for (int place = frame % 4; place < lamps; place += 4)
            line += QStringLiteral("%1").arg(place, 2, 16, QLatin1Char('0')).toUpper();
        lines << line + QStringLiteral(" WT=01");
    }
    lines << QStringLiteral("RST") << QString();
    return lines;
}

struct TShow {
    TShow()
    {
        for (int i = 0; i < Lamps; ++i) {
            auto pixel = std::make_unique<TPixel>(&Project);
            pixel->StoreId(i);
            pixel->StorePosition(10 * (i % 200), 10 * (i / 200));
            Project.Template().Pixels().Add(std::move(pixel));
        }
        Project.Controllers().SetPlan(TControllers::SplitByCount(Project.Template(), Lamps / Controllers));
        for (int c = 0; c < Project.Controllers().Count(); ++c)
            Scripts.push_back(ControllerScript(c, Project.Controllers().LampCount(c)));
    }
    TBenchHost Host;
    TProject Project{Host};
    std::vector<QStringList> Scripts;
};

void BenchShowRunTick(benchmark::State& state)
{
    TShow show;
    TShowRun run(show.Project, show.Scripts, 1);
    for (auto _ : state)
        run.Tick();
    state.counters["controllers"] = run.Count();
    state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BenchShowRunPicture(benchmark::State& state)
{
    TShow show;
    TShowRun run(show.Project, show.Scripts, 1);
    TOwningList<TPixel> screen;
    for (int i = 0; i < Lamps; ++i)
        screen.Add(std::make_unique<TPixel>(nullptr));
    for (int i = 0; i < 10; ++i)
        run.Tick();
    for (auto _ : state) {
        run.FillTemplateOrder(screen);
        benchmark::DoNotOptimize(screen[0]->R());
    }
}

} // namespace

BENCHMARK(BenchShowRunTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BenchShowRunPicture)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
