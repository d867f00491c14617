// A show on many controllers: 20,000 lamps on 80 controllers with 1,000
// frames (some 340 MB). How opening it compares with reading its bytes,
// what the open project takes beside its file, and what numbering the
// lamps on their controllers costs after a change.

#include "project/project.h"

#include "largeproject.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>
#include <string>

namespace {

using LargeProject::HeapInUse;
using LargeProject::Seconds;
using LargeProject::TDiscardLogSink;

constexpr int Columns = 200;
constexpr int Rows = 100;
constexpr int Lamps = Columns * Rows;
// Must divide Lamps evenly: 20,000 / 80 gives the 250 lamps per controller that BuildFixture asks
// for and BenchPlaceTable counts on.
constexpr int Controllers = 80;
constexpr int Frames = 1000;

// Both show files live in Dir, which deletes them when it is destroyed, so the fixture has to
// outlast every benchmark. An empty Error means both files were saved.
struct TFixture {
    QTemporaryDir Dir;
    QString FileName;
    // The same show on one controller: no section to read.
    QString PlainName;
    qint64 Size = 0;
    QString Error;
};

void BuildFixture(TFixture& result)
{
    result.FileName = result.Dir.filePath(QStringLiteral("show.lcwbp"));
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    TProject project(host);
    // Lamps fill the grid row by row, spaced by their diameter plus 2. Lamp 201 lands in column 1,
    // row 1.
    constexpr int step = 2 * PixelRadius + 2;
    for (int i = 0; i < Lamps; ++i)
        project.AddPixel(PixelRadius + (i % Columns) * step, PixelRadius + (i / Columns) * step);
    // The split is computed from the template's pixels, so all lamps must be added first.
    project.Controllers().SetPlan(TControllers::SplitByCount(project.Template(), Lamps / Controllers));
    const TOwningList<TPixel>& pixels = project.Template().Pixels();
    // Each pass recolours every seventh lamp, 2,858 of 20,000, starting one lamp further on than
    // the pass before. The modulo wraps the shifted index back to the first lamps, and the colour
    // bytes wrap at 256.
    for (int frame = 0; frame < Frames; ++frame) {
        // A wave across the facade: every frame differs from the one before.
        for (int i = 0; i < Lamps; i += 7)
            pixels[(i + frame) % Lamps]->StoreColor(quint8(frame), quint8(i), quint8(frame + i), 255, 0);
        project.AddFrame();
    }
    project.ResetColors();
    // Checked before saving, since a wrong split would make the comparison with the plain file
    // meaningless.
    if (project.Controllers().Count() != Controllers)
        result.Error = QStringLiteral("fixture has %1 controllers").arg(project.Controllers().Count());
    else if (const QString error = project.Save(result.FileName); !error.isEmpty())
        result.Error = QStringLiteral("fixture not saved: %1").arg(error);
    result.PlainName = result.Dir.filePath(QStringLiteral("plain.lcwbp"));
    // Has to follow the first save: the same project is written again without its plan, so the two
    // files differ only in their controllers.
    project.Controllers().Reset();
    if (const QString error = project.Save(result.PlainName); !error.isEmpty())
        result.Error = QStringLiteral("fixture not saved: %1").arg(error);
    result.Size = QFile(result.FileName).size();
}

TFixture& Fixture()
{
    static TFixture fixture;
    // The comma expression makes the build part of a static's initialisation, so it runs once, on
    // the first call, and later calls just return the filled fixture.
    static const bool built = (BuildFixture(fixture), true);
    (void)built;
    return fixture;
}

// Returns an empty string when the project fits. It compares the logged error and the counts, not
// positions or colours.
std::string CheckOpened(const TProject& project, const TDiscardLogSink& log, int controllers = Controllers)
{
    if (!log.LastError().isEmpty())
        return log.LastError().toStdString();
    if (project.PixelCount() != Lamps || project.FrameCount() != Frames ||
        project.Controllers().Count() != controllers)
        return "the project read is not the fixture";
    return {};
}

// Argument 1: the show on its 80 controllers; 0: the same on one, whose
// file has no section, so the two show what the section costs.
void BenchOpen(benchmark::State& state)
{
    // The first call builds the files, which happens here, ahead of the measured loop.
    const TFixture& fixture = Fixture();
    const bool section = state.range(0) == 1;
    const QString& fileName = section ? fixture.FileName : fixture.PlainName;
    if (!fixture.Error.isEmpty()) {
        state.SkipWithError(fixture.Error.toStdString().c_str());
        return;
    }
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    double open = 0, readAll = 0, heap = 0;
    for (auto _ : state) {
        // Hands freed heap pages back to the system, so neither the read nor the open below
        // profits from memory left by earlier work.
        malloc_trim(0);
        qint64 got = 0;
        // The buffer is gone when the lambda returns, so it doesn't count towards the project's
        // heap. A file that can't be opened gives 0 bytes and fails the size check below.
        readAll += Seconds([&] {
            QFile file(fileName);
            got = file.open(QIODevice::ReadOnly) ? file.readAll().size() : 0;
        });
        malloc_trim(0);
        const double heapBefore = HeapInUse();
        std::unique_ptr<TProject> project;
        // The rest of the open result is destroyed within this statement, so only the project
        // remains when the heap is read.
        const double seconds = Seconds([&] { project = TProject::Open(host, fileName).Project; });
        open += seconds;
        // Only the open counts as the benchmark's time; the plain read, the trims and the checks
        // stay out of it.
        state.SetIterationTime(seconds);
        heap = std::max(heap, HeapInUse() - heapBefore);
        std::string error = CheckOpened(*project, log, section ? Controllers : 1);
        if (got != QFile(fileName).size())
            error = "plain read came short";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        project.reset();
    }
    const double n = double(state.iterations());
    state.counters["file_MB"] = double(fixture.Size) / 1e6;
    state.counters["readAll_ms"] = readAll / n * 1e3;
    // A ratio of totals over all iterations: 3 s of opening against 2 s of reading gives 1.5.
    state.counters["x_readAll"] = open / readAll;
    state.counters["heap_x_file"] = heap / double(fixture.Size);
}

// After a change of the template or the assignment the place table is
// computed once, when first asked.
void BenchPlaceTable(benchmark::State& state)
{
    const TFixture& fixture = Fixture();
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    const std::unique_ptr<TProject> project = TProject::Open(host, fixture.FileName).Project;
    if (const std::string error = CheckOpened(*project, log); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    TControllers& controllers = project->Controllers();
    qint64 sum = 0;
    for (auto _ : state) {
        // Without this only the first iteration would compute the table, and the rest would time a
        // lookup.
        controllers.Invalidate();
        sum += controllers.PlaceOnController(Lamps - 1);
    }
    benchmark::DoNotOptimize(sum);
    // Places count from 0, so the last of 250 lamps is at 249, and ten iterations must sum to
    // 2,490. The cast comes first so that the product is formed in 64 bits.
    if (sum != qint64(state.iterations()) * (Lamps / Controllers - 1))
        state.SkipWithError("the last lamp has the wrong place");
}

} // namespace

BENCHMARK(BenchOpen)
    ->Name("Controllers/OpenShow")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BenchPlaceTable)->Name("Controllers/PlaceTable")->Unit(benchmark::kMicrosecond);

// Each key joins a registered name, its argument and a counter name, so renaming any of them means
// changing it here too.
int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv,
                         {
                             {"Controllers/OpenShow/1 x_readAll", 2.0,
                              "opening within 2x reading the file whole"},
                             {"Controllers/OpenShow/1 heap_x_file", 3.0,
                              "the open project within 3x its file"},
                             {"Controllers/OpenShow/0 x_readAll", -1, "the same on one controller, no section"},
                         });
}
