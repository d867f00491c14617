// Opening a big project in the program's windows, under the offscreen
// platform: how long the window's thread goes without serving its event
// loop while "Project > Open" reads a file of a million frames, against
// the reading alone and against the whole open done on the window's thread
// (the old project freed, the file read, its digest taken, the new one
// shown), which is what the window waited for before.

#include "app/application.h"
#include "app/lcw.h"
#include "app/projectcommands.h"
#include "app/windows.h"
#include "document/document.h"
#include "project/project.h"
#include "ui/prompter.h"

#include "refusingprompter.h"
#include "targetreporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void AppendInt32(QByteArray& bytes, qint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

// A file of the most frames a project holds, each with an entry per lamp.
QString WriteFixture(const QTemporaryDir& dir, int pixels, int frames)
{
    const auto entry = [](QByteArray& bytes, int i) {
        AppendInt32(bytes, 26 + 26 * i);
        AppendInt32(bytes, 26);
        AppendInt32(bytes, i);
        bytes.append(5, char(i));
    };
    QByteArray bytes;
    AppendInt32(bytes, 11);
    bytes.append("LCW project");
    AppendInt32(bytes, 0);
    AppendInt32(bytes, pixels);
    for (int i = 0; i < pixels; ++i)
        entry(bytes, i);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, frames);
    QByteArray record(1, char(5));
    AppendInt32(record, pixels);
    for (int i = 0; i < pixels; ++i)
        entry(record, i);
    const QString path = dir.filePath(QStringLiteral("big.lcwbp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    for (int f = 0; f < frames; ++f)
        if (file.write(record) != record.size())
            return {};
    return path;
}

// args: lamps per frame.
void BenchOpenBigProject(benchmark::State& state)
{
    constexpr int Frames = TProject::MaxFrames;
    const int pixels = int(state.range(0));
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, pixels, Frames);
    if (path.isEmpty()) {
        state.SkipWithError("fixture not written");
        return;
    }
    state.counters["file_mb"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    TWindows windows{QString()};
    windows.SetPrompter(std::make_unique<TRefusingPrompter>());
    windows.LCW->show();

    double readMs = 0, blockedMs = 0, totalMs = 0, inWindowMs = 0;
    std::string error;
    for (auto _ : state) {
        // The reading alone, on this thread: what the window waited for
        // while it read the file on its own thread.
        {
            TNullLogSink log;
            TBasicProjectHost host(log);
            const TClock::time_point start = TClock::now();
            const TOpenResult read = TProject::Open(host, path);
            readMs += Milliseconds(TClock::now() - start);
            if (!read.Ok() || read.Project->FrameCount() != Frames)
                error = "fixture not read: " + read.Error.toStdString();
        }
        // The longest the window's thread goes between two ticks of a 1 ms
        // timer while the window opens the file.
        TClock::time_point last = TClock::now();
        double longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const TClock::time_point now = TClock::now();
            longest = std::max(longest, Milliseconds(now - last));
            last = now;
        });
        tick.start();
        const TClock::time_point start = TClock::now();
        windows.LCW->ProjectCommands().OpenProjectFile(path);
        const TClock::time_point end = TClock::now();
        // The gap that ends after the open returned counts too.
        QCoreApplication::processEvents();
        longest = std::max(longest, Milliseconds(TClock::now() - last));
        tick.stop();
        blockedMs += longest;
        totalMs += Milliseconds(end - start);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!windows.Document().Project() || windows.Document().Project()->FrameCount() != Frames)
            error = "the window did not open the fixture";
        // All of it on the window's thread, as the window once opened.
        TDocument& document = windows.Document();
        TProjectCommands& commands = windows.LCW->ProjectCommands();
        document.SetDisposer(nullptr);
        const TClock::time_point before = TClock::now();
        document.Close();
        commands.SetProject(TProject::Open(commands, path).Project);
        inWindowMs += Milliseconds(TClock::now() - before);
        document.SetDisposer([](std::unique_ptr<TProject> old) {
            auto frames = std::make_shared<TOwningList<TFrame>>(old->TakeFrames());
            old.reset();
            QThreadPool::globalInstance()->start([frames] { frames->Clear(); });
        });
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double runs = double(state.iterations());
    state.counters["read_ms"] = readMs / runs;
    state.counters["window_blocked_ms"] = blockedMs / runs;
    state.counters["open_ms"] = totalMs / runs;
    state.counters["in_window_ms"] = inWindowMs / runs;
}

} // namespace

BENCHMARK(BenchOpenBigProject)
    ->Name("Open/BigProject")
    ->ArgName("pixels")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    std::vector<TBenchTarget> targets;
    for (const char* pixels : {"0", "4"}) {
        const std::string name = std::string("Open/BigProject/pixels:") + pixels;
        targets.push_back({name + " read_ms", -1, std::string("reading 1 M frames of ") + pixels + " lamps", " ms"});
        targets.push_back({name + " window_blocked_ms", -1,
                           std::string("longest stall of the window, ") + pixels + " lamps", " ms"});
        targets.push_back({name + " in_window_ms", -1,
                           std::string("the same open on the window's thread, ") + pixels + " lamps", " ms"});
        targets.push_back({name + " file_mb", -1, "file size", " MB"});
    }
    return RunBenchmarks(argc, argv, targets);
}
