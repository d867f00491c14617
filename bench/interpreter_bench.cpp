// How running a script in the debugger compares with merely cutting the same
// lines into their tokens, which any interpreter of the language has to do.
//
// The script is a loop-heavy chaser over 256 pixels: pixel maps by variable
// and by list, arithmetic, waits with fading, and loops two deep. Each
// iteration runs it from the start of debug mode to the end of the script,
// once step by step and once by ticks of the run timer at its top speed, and
// splits the lines those runs executed, in the same order, into tokens. All
// sides run in the same iteration, so a busy machine slows them alike.

#include "project/project.h"
#include "script/core/interpreter.h"

#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FixturePixels = 256;

const char* const ScriptText[] = {
    "  begin of the chaser",
    "CLR PF=00 PB=FF",
    "V0=07",
    "RPT",
    "  one pass: a random colour runs over every pixel",
    "PC=RDRDRD V1=FF",
    "RPT",
    "PM=V1 V2=V1 V2+01 V2%40 PM=V2 V3=V1 V3/02",
    "V4=V1 V4*03 V4%F0 PM=V4 LV1",
    "PC=00FF00 PM=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
    "PC=0000FF PM=202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F",
    "GF=10 WT=02 REV GB=FF",
    "V5=03",
    "RPT PM=RPRP V5-01 LV5!00",
    "LV0",
    "PNT",
    "  end of the chaser",
    "",
};

// The editor as a list of lines; the screen only counts its pictures, since
// drawing them is the project's work, not the interpreter's. It also keeps
// the lines fetched, in order, for the plain side.
class TBenchHost : public TInterpreterHost {
public:
    explicit TBenchHost(TProject& project) : FProject(project)
    {
        for (const char* line : ScriptText)
            FLines << QString::fromLatin1(line);
    }
    int LineCount() const override { return int(FLines.size()); }
    std::optional<QString> LineText(int line) const override
    {
        if (line < 1 || line > FLines.size())
            return std::nullopt;
        if (Recording)
            Fetched.push_back(FLines[line - 1]);
        return FLines[line - 1];
    }
    int CaretLine() const override { return FCaret; }
    void SetCaretLine(int line) override { FCaret = line; }
    void SetReadOnly(bool) override {}
    void ShowCaret() override {}
    void RepaintEditor() override {}
    void ShowPixels(const TOwningList<TPixel>&) override { ++Shows; }
    TLogSink& Log() override { return FLog; }
    TProject* Project() const override { return &FProject; }

    bool Recording = false;
    mutable std::vector<QString> Fetched;
    long Shows = 0;

private:
    QStringList FLines;
    TProject& FProject;
    TNullLogSink FLog;
    int FCaret = 1;
};

struct TRig {
    TNullLogSink Log;
    TBasicProjectHost ProjectHost{Log};
    TProject Project{ProjectHost};
    TBenchHost Host{Project};
    TInterpreter Interp{Host};

    TRig()
    {
        constexpr int side = 16;
        constexpr int step = 2 * PixelRadius + 2;
        for (int i = 0; i < FixturePixels; ++i)
            Project.AddPixel(PixelRadius + (i % side) * step, PixelRadius + (i / side) * step);
        Project.SetDebugger(&Interp);
    }

    // From the start of debug mode to the end of the script; the steps made.
    long RunSteps()
    {
        Interp.Seed(1);
        Project.SetDebugMode(true);
        long steps = 0;
        while (Interp.Debug()) {
            Interp.Step();
            ++steps;
        }
        return steps;
    }

    long RunTicks()
    {
        Interp.Seed(1);
        Project.SetDebugMode(true);
        Interp.StartClock();
        long ticks = 0;
        while (Interp.Clocked()) {
            Interp.Tick();
            ++ticks;
        }
        return ticks;
    }
};

// The plain side: every line cut at its white space into views of its tokens.
long SplitTokens(const std::vector<QString>& lines, std::vector<QStringView>& tokens)
{
    long count = 0;
    for (const QString& line : lines) {
        tokens.clear();
        const QChar* const data = line.constData();
        const qsizetype size = line.size();
        qsizetype i = 0;
        while (i < size) {
            while (i < size && data[i].unicode() <= 32)
                ++i;
            const qsizetype start = i;
            while (i < size && data[i].unicode() > 32)
                ++i;
            if (i > start)
                tokens.emplace_back(data + start, i - start);
        }
        count += long(tokens.size());
        benchmark::DoNotOptimize(tokens.data());
    }
    return count;
}

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class TMode { Steps, Ticks };

void BenchRun(benchmark::State& state, TMode mode)
{
    TRig rig;
    const auto run = [&] { return mode == TMode::Steps ? rig.RunSteps() : rig.RunTicks(); };
    // One recorded run gives the plain side its lines and both sides their size.
    rig.Host.Recording = true;
    const long expected = run();
    rig.Host.Recording = false;
    const std::vector<QString> fetched = std::move(rig.Host.Fetched);
    std::vector<QStringView> tokens;
    tokens.reserve(64);
    const long tokenCount = SplitTokens(fetched, tokens);

    double interpreted = 0, split = 0;
    long shows = 0;
    for (auto _ : state) {
        long splitCount = 0;
        split += Seconds([&] { splitCount = SplitTokens(fetched, tokens); });
        long made = 0;
        const long showsBefore = rig.Host.Shows;
        const double seconds = Seconds([&] { made = run(); });
        interpreted += seconds;
        state.SetIterationTime(seconds);
        shows = rig.Host.Shows - showsBefore;
        if (made != expected || splitCount != tokenCount) {
            state.SkipWithError("a run differed from the recorded one");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["steps"] = double(expected);
    state.counters["lines"] = double(fetched.size());
    state.counters["tokens"] = double(tokenCount);
    state.counters["shows"] = double(shows);
    state.counters["split_us"] = split / n * 1e6;
    state.counters["ns_per_line"] = interpreted / n / double(fetched.size()) * 1e9;
    state.counters["x_split"] = interpreted / split;
}

} // namespace

BENCHMARK_CAPTURE(BenchRun, steps, TMode::Steps)
    ->Name("Interpreter/Steps")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchRun, ticks, TMode::Ticks)
    ->Name("Interpreter/Ticks")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv,
                         {{"Interpreter/Steps x_split", 3.0, "step by step / splitting the lines"},
                          {"Interpreter/Ticks x_split", 3.0, "timer ticks at top speed / splitting the lines"}});
}
