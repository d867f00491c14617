// How opening and saving a long animation compare with just moving its bytes,
// and how much memory the open project takes beside its file.
//
// The project side and the plain side are timed in the same iteration, one
// after the other, so a machine that is busy with something else slows both
// and the ratios stay meaningful.

#include "project/project.h"

#include "largeproject.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using LargeProject::HeapInUse;
using LargeProject::Seconds;
using LargeProject::TDiscardLogSink;
constexpr int FixturePixels = LargeProject::Pixels;
constexpr int FixtureCloneRounds = LargeProject::CloneRounds;
constexpr int FixtureFrames = LargeProject::Frames;
constexpr qint64 ReadChunk = 64 * 1024;

struct TFixture {
    QTemporaryDir Dir;
    QString FileName;
    QByteArray Bytes; // the file's contents, for the plain writes
    QString Error;
};

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void BuildFixture(TFixture& result)
{
    if (!result.Dir.isValid()) {
        result.Error = QStringLiteral("no temporary folder: %1").arg(result.Dir.errorString());
        return;
    }
    result.FileName = result.Dir.filePath(QStringLiteral("fixture.lcwbp"));
    result.Error = LargeProject::Write(result.FileName);
    if (!result.Error.isEmpty())
        return;
    result.Bytes = ReadAll(result.FileName);
    if (result.Bytes.isEmpty())
        result.Error = QStringLiteral("fixture not readable");
}

TFixture& Fixture()
{
    static TFixture fixture;
    static const bool built = (BuildFixture(fixture), true);
    (void)built;
    return fixture;
}

// What the project's reader does below its records: 64 KiB reads, here
// straight into one buffer of the whole file.
QByteArray ReadLoop(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray result(file.size(), Qt::Uninitialized);
    qint64 done = 0;
    while (done < result.size()) {
        const qint64 got = file.read(result.data() + done, std::min(ReadChunk, result.size() - done));
        if (got <= 0)
            return {};
        done += got;
    }
    return result;
}

bool WriteQFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool WriteQSaveFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Empty when the project is the fixture, else what went wrong.
std::string CheckOpened(const TProject& project, const TDiscardLogSink& log)
{
    if (!log.LastError().isEmpty())
        return log.LastError().toStdString();
    if (project.PixelCount() != FixturePixels || project.CloneCount() != FixturePixels * FixtureCloneRounds
        || project.FrameCount() != FixtureFrames)
        return "the project read is not the fixture";
    return {};
}

enum class TMemory { Fresh, Reused };

// Touching newly mapped memory costs a page fault per page, and on a virtual
// machine that can cost as much as the reading itself. Both sides of the
// comparison therefore get the same kind of memory: either pages the process
// gives back before every step, as for the first open of a session, or pages
// the step before touched and malloc kept, which leaves only the work itself.
class TMemoryConditions {
public:
    explicit TMemoryConditions(TMemory memory) : FMemory(memory)
    {
        if (FMemory == TMemory::Reused) {
            // A 44 MB buffer would otherwise be mapped afresh for every read.
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        }
    }
    ~TMemoryConditions()
    {
        if (FMemory == TMemory::Reused) {
            mallopt(M_MMAP_MAX, 65536);
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        }
        malloc_trim(0);
    }
    TMemoryConditions(const TMemoryConditions&) = delete;
    TMemoryConditions& operator=(const TMemoryConditions&) = delete;

    void BeforeStep() const
    {
        if (FMemory == TMemory::Fresh)
            malloc_trim(0);
    }

private:
    TMemory FMemory;
};

void BenchOpen(benchmark::State& state, TMemory memory)
{
    const TFixture& fixture = Fixture();
    const double size = double(fixture.Bytes.size());
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    const TMemoryConditions conditions(memory);
    // Every step also runs once untimed, so reused memory is really there.
    const auto readAll = [&] { return ReadAll(fixture.FileName); };
    const auto readLoop = [&] { return ReadLoop(fixture.FileName); };
    const auto open = [&] { return TProject::Open(host, fixture.FileName).Project; };
    readAll();
    readLoop();
    open();

    double openSeconds = 0, readAllSeconds = 0, readLoopSeconds = 0;
    for (auto _ : state) {
        // Buffers and project are freed outside the clock on both sides.
        QByteArray bytes;
        conditions.BeforeStep();
        readAllSeconds += Seconds([&] { bytes = readAll(); });
        const bool readAllOk = bytes.size() == fixture.Bytes.size();
        bytes = QByteArray();
        conditions.BeforeStep();
        readLoopSeconds += Seconds([&] { bytes = readLoop(); });
        const bool readLoopOk = bytes.size() == fixture.Bytes.size();
        bytes = QByteArray();

        std::unique_ptr<TProject> project;
        conditions.BeforeStep();
        const double seconds = Seconds([&] { project = open(); });
        openSeconds += seconds;
        state.SetIterationTime(seconds);
        std::string error = CheckOpened(*project, log);
        if (!readAllOk || !readLoopOk)
            error = "plain read came short";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(int64_t(n * size));
    state.counters["file_MB"] = size / 1e6;
    state.counters["readAll_ms"] = readAllSeconds / n * 1e3;
    state.counters["readLoop_ms"] = readLoopSeconds / n * 1e3;
    state.counters["x_readAll"] = openSeconds / readAllSeconds;
    state.counters["x_readLoop"] = openSeconds / readLoopSeconds;
}

void BenchSave(benchmark::State& state)
{
    const TFixture& fixture = Fixture();
    const double size = double(fixture.Bytes.size());
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    const std::unique_ptr<TProject> opened = TProject::Open(host, fixture.FileName).Project;
    TProject& project = *opened;
    if (const std::string error = CheckOpened(project, log); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString savedName = fixture.Dir.filePath(QStringLiteral("saved.lcwbp"));
    const QString plainName = fixture.Dir.filePath(QStringLiteral("plain.bin"));
    const QString safeName = fixture.Dir.filePath(QStringLiteral("plainsave.bin"));
    project.SetFileName(savedName);

    double save = 0, qfile = 0, qsavefile = 0;
    std::string error;
    for (auto _ : state) {
        bool ok = true;
        qfile += Seconds([&] { ok = WriteQFile(plainName, fixture.Bytes); });
        if (!ok)
            error = "plain QFile write failed";
        qsavefile += Seconds([&] { ok = WriteQSaveFile(safeName, fixture.Bytes); });
        if (!ok)
            error = "plain QSaveFile write failed";
        QString saveError;
        const double seconds = Seconds([&] { saveError = project.Save(savedName); });
        save += seconds;
        state.SetIterationTime(seconds);
        if (!saveError.isEmpty())
            error = "Save failed: " + saveError.toStdString();
        if (!error.empty())
            break;
    }
    // The saved file must be the one that was read, byte for byte, or the
    // save skipped work and its time means nothing.
    if (error.empty() && ReadAll(savedName) != fixture.Bytes)
        error = "the saved file differs from the one opened";
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(int64_t(n * size));
    state.counters["file_MB"] = size / 1e6;
    state.counters["QFile_ms"] = qfile / n * 1e3;
    state.counters["QSaveFile_ms"] = qsavefile / n * 1e3;
    state.counters["x_QFile"] = save / qfile;
    state.counters["x_QSaveFile"] = save / qsavefile;
}


// A "VmRSS:"-style line of /proc/self/status, in bytes; -1 when missing.
double StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    double kib = 0;
    std::string unit;
    while (status >> name) {
        if (name == key + ":" && status >> kib >> unit)
            return kib * 1024;
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Makes VmHWM start again from the present RSS, so it shows the peak of the
// open alone; false where the kernel does not allow it.
bool ResetPeakRss()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return bool(clearRefs);
}

void BenchOpenMemory(benchmark::State& state)
{
    const TFixture& fixture = Fixture();
    const double size = double(fixture.Bytes.size());
    TDiscardLogSink log;
    TBasicProjectHost host(log);
    double heap = 0, rss = 0, peak = 0;
    bool peakKnown = true;
    for (auto _ : state) {
        // Memory freed earlier but kept by malloc would be reused by the
        // project without showing in RSS.
        malloc_trim(0);
        const double heapBefore = HeapInUse();
        const double rssBefore = StatusBytes("VmRSS");
        peakKnown = ResetPeakRss() && peakKnown;

        std::unique_ptr<TProject> project;
        state.SetIterationTime(Seconds([&] { project = TProject::Open(host, fixture.FileName).Project; }));
        if (const std::string error = CheckOpened(*project, log); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        heap = std::max(heap, HeapInUse() - heapBefore);
        rss = std::max(rss, StatusBytes("VmRSS") - rssBefore);
        peak = std::max(peak, StatusBytes("VmHWM") - rssBefore);
        project.reset();
    }
    malloc_trim(0);
    state.counters["file_MB"] = size / 1e6;
    state.counters["heap_MB"] = heap / 1e6;
    state.counters["heap_x_file"] = heap / size;
    state.counters["rss_x_file"] = rss / size;
    if (peakKnown)
        state.counters["peakRss_x_file"] = peak / size;
}

} // namespace

// Time is the project's step alone; CPU covers the whole iteration, the plain
// steps included.
BENCHMARK_CAPTURE(BenchOpen, fresh, TMemory::Fresh)
    ->Name("ProjectFile/Open/FreshMemory")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchOpen, reused, TMemory::Reused)
    ->Name("ProjectFile/Open/ReusedMemory")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchSave)->Name("ProjectFile/Save")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BenchOpenMemory)
    ->Name("ProjectFile/OpenMemory")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Built before any clock runs; the first benchmark would otherwise pay for it.
    if (const TFixture& fixture = Fixture(); !fixture.Error.isEmpty()) {
        std::fprintf(stderr, "projectfile_bench: %s\n", qPrintable(fixture.Error));
        return 1;
    }
    return RunBenchmarks(argc, argv,
                         {{"ProjectFile/Open/FreshMemory x_readAll", 2.0, "open / QFile::readAll, fresh memory"},
                          {"ProjectFile/Open/FreshMemory x_readLoop", 2.0, "open / 64 KiB read loop, fresh memory"},
                          {"ProjectFile/Open/ReusedMemory x_readAll", 2.0, "open / QFile::readAll, reused memory"},
                          {"ProjectFile/Open/ReusedMemory x_readLoop", 2.0, "open / 64 KiB read loop, reused memory"},
                          {"ProjectFile/Save x_QSaveFile", 2.0, "Save / QSaveFile write+fdatasync+rename"},
                          {"ProjectFile/Save x_QFile", 2.0, "Save / QFile write (no sync, no rename)"},
                          {"ProjectFile/OpenMemory heap_x_file", 3.0, "heap growth / file size"},
                          {"ProjectFile/OpenMemory rss_x_file", 3.0, "RSS growth / file size"},
                          {"ProjectFile/OpenMemory peakRss_x_file", 3.0, "peak RSS growth / file size"}});
}
