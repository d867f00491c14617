// Command lines of any bytes for cuewright-tool: the input is its arguments,
// each ended by a zero byte. Parsing and every verb end with a status of
// 0, 1 or 2 (any but 0 with its reason), never a crash, and whatever a verb
// writes stays in the folder the run works in.
//
// Every name is made a name in the current folder: a slash is dropped and
// ".." becomes another name, so no argument can reach a file, device or
// folder outside. The folder is made again before each run with a small
// project, a script, pictures and a folder of an earlier PNG export, so that
// the verbs have something real to read and replace. The artifacts of a
// crash are written to the current folder, the work folder: give
// -artifact_prefix a full name.

#include "cli/tool.h"
#include "project/logsink.h"
#include "project/nativename.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TFixture {
    QString Name;
    QByteArray Bytes;
};

QByteArray Seed(const char* name)
{
    QFile file(QStringLiteral(CUEWRIGHT_FUZZ_SEEDS "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

const std::vector<TFixture>& Fixtures()
{
    static const std::vector<TFixture> fixtures = {
        {QStringLiteral("p.lcwbp"), Seed("projectfile/frames.lcwbp")},
        {QStringLiteral("c.lcwbp"), Seed("projectfile/clones.lcwbp")},
        {QStringLiteral("s.sc"), Seed("script/loops.sc")},
        {QStringLiteral("g.sc"), Seed("script/generated.sc")},
        {QStringLiteral("i.png"), Seed("image/seed.png")},
        {QStringLiteral("a.gif"), Seed("image/seed.gif")},
        {QStringLiteral("v.svg"), Seed("image/seed.svg")},
        // What an export stopped after its first picture leaves.
        {QStringLiteral("old/frame-0001.png"), Seed("image/seed.png")},
        {QStringLiteral("old/frames.ffconcat"), QByteArray("ffconcat version 1.0\nfile 'frame-0001.png'\nduration 0.01\n")},
    };
    return fixtures;
}

class TErrorCount : public TLogSink {
public:
    void Add(const QString&, int kind) override { Errors += kind == lkError; }
    int Errors = 0;
};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

QTemporaryDir& Root()
{
    static QTemporaryDir root;
    Require(root.isValid());
    return root;
}

// The one folder the verbs see, made anew with the fixtures.
QString ResetWorkFolder()
{
    const QString work = Root().filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    Require(QDir().mkpath(work + QStringLiteral("/old")));
    for (const TFixture& fixture : Fixtures()) {
        QFile file(work + QLatin1Char('/') + fixture.Name);
        Require(file.open(QIODevice::WriteOnly));
        Require(file.write(fixture.Bytes) == fixture.Bytes.size());
    }
    return work;
}

// The arguments as bytes, each a name in the current folder at most.
std::vector<std::string> Arguments(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else if (c != '/') {
            arg += c;
        }
    }
    if (!arg.empty())
        args.push_back(arg);
    for (std::string& a : args)
        if (a == "..")
            a = "dotdot";
    return args;
}

// Work that takes long only by its amount, which the arguments ask for: a
// run of up to 100,000,000 steps (100,000 by default), each picture of a GIF
// drawn at up to eight times the screen's size. A run is held to a few
// thousand steps and pictures to twice the screen.
bool AsksForLongWork(const QStringList& args)
{
    bool boundedRun = false;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        bool number = false;
        const double value = args[i + 1].toDouble(&number);
        if (args[i] == QLatin1String("--scale") && (!number || value > 2))
            return true;
        if (args[i] == QLatin1String("--max-steps"))
            boundedRun = number && value <= 5000;
    }
    return !args.isEmpty() && args[0] == QLatin1String("run") && !boundedRun;
}

} // namespace

// Fontconfig keeps the fonts it looks up for the pixel numbers' text in
// caches LeakSanitizer cannot see through, for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.gui.imageio*=false");
    // The tool makes this application for the verbs that draw; one serves all.
    static QGuiApplication application(*argc, *argv);
    Fixtures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> bytes = Arguments(data, size);
    std::vector<const char*> argv{"cuewright-tool"};
    for (const std::string& arg : bytes)
        argv.push_back(arg.c_str());
    const QStringList args = NativeName::Arguments(int(argv.size()), argv.data());
    if (AsksForLongWork(args))
        return -1;

    // libFuzzer reads its corpus by the names it was given between runs:
    // the verbs see the work folder as the current one during a run only.
    static const QString started = QDir::currentPath();
    Require(QDir::setCurrent(ResetWorkFolder()));
    const auto back = qScopeGuard([] { Require(QDir::setCurrent(started)); });

    std::ostringstream out;
    std::ostringstream err;
    TErrorCount log;
    const int status = RunTool(args, out, err, log);
    Require(status == 0 || status == 1 || status == 2);
    // A failure is never silent: a usage error or a logged error says why,
    // or the lines of what was found (lint, verify) are the answer.
    Require(status == 0 || !err.str().empty() || log.Errors > 0 || !out.str().empty());

    // Nothing beside the work folder: no argument reached outside it.
    const QStringList outside =
        QDir(Root().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    Require(outside == QStringList{QStringLiteral("work")});
    return 0;
}
