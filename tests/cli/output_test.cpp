/*
 * Runs the tool's file-writing verbs against outputs that are not plain files: a FIFO, a device,
 * standard output, a file under a size limit and a full device. SetUp puts a project of two pixels
 * and two frames and a small picture into a temporary folder for the verbs to read. Most tests
 * call RunTool inside the test process through Run, which captures both streams and the log. The
 * two that depend on process limits or a real standard output start the built executable with
 * QProcess instead.
 */
#include "cli/tool.h"
#include "support/guitest.h"
#include "support/projectbuilder.h"
#include "support/specialfiles.h"
#include "support/testhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the tool's verbs put their one file: a project, a script or a
// picture. render needs a QGuiApplication for the pixel numbers.
class ToolOutputTest : public GuiTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs with
        // half of its input files.
        ASSERT_TRUE(FDir.isValid());
        // Pixel 0 is red in the first frame, which is where the PC=FF0000 that one test looks for
        // in the exported script comes from.
        TProjectBuilder()
            .Pixel(26, 26, 0, 255, 0, 0, 255)
            .Pixel(78, 26, 1, 0, 255, 0, 255)
            .Frame(10).Entry(0, 255, 0, 0, 255).Entry(1, 0, 0, 255, 255)
            .Frame(20).Entry(0, 0, 255, 0, 255).Entry(1, 255, 255, 255, 255)
            .WriteTo(FDir, "p.lcwbp");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        ASSERT_TRUE(picture.save(Path("picture.png")));
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    struct TResult {
        int Status = -1;
        std::string Out;
        std::string Err;
    };
    // Empties the log before the run, so that Logged answers for the latest run alone.
    TResult Run(const QStringList& args)
    {
        std::ostringstream out;
        std::ostringstream err;
        FLog.Entries.clear();
        TResult result;
        result.Status = RunTool(args, out, err, FLog);
        result.Out = out.str();
        result.Err = err.str();
        return result;
    }
    // Compares whole texts, not parts of them, and ignores the kind of the entry.
    bool Logged(const QString& text) const
    {
        return std::any_of(FLog.Entries.begin(), FLog.Entries.end(),
                           [&](const auto& entry) { return entry.second == text; });
    }

    // Each verb that writes one file, with OUT where the file goes.
    std::vector<std::pair<const char*, QStringList>> Verbs(const QString& out) const
    {
        return {
            {"export", {"export", Path("p.lcwbp"), "-o", out}},
            {"render", {"render", Path("p.lcwbp"), "-o", out}},
            {"render --animate to a GIF", {"render", Path("p.lcwbp"), "--animate", "-o", out}},
            {"effect", {"effect", Path("p.lcwbp"), "chase", "-o", out}},
            {"import", {"import", Path("p.lcwbp"), Path("picture.png"), "-o", out}},
            {"new", {"new", out, "--pixels", "3"}},
        };
    }

    QTemporaryDir FDir;
    TTestLog FLog;
};

} // namespace

TEST_F(ToolOutputTest, NoVerbReplacesAFifoADeviceOrALinkToOne)
{
    // The targets end in .gif because --animate writes a folder of pictures for a name without
    // that ending, and here it has to write one file.
    ASSERT_TRUE(MakeFifo(Path("fifo.gif")));
    ASSERT_TRUE(QFile::link(Path("fifo.gif"), Path("link.gif")));
    QStringList targets = {Path("fifo.gif"), Path("link.gif")};
    // Creating a device node usually needs root, so where that fails the test goes on with the
    // FIFO and the link.
    const bool device = MakeNullDevice(Path("null.gif"));
    if (device)
        targets << Path("null.gif");
    for (const QString& target : targets) {
        for (const auto& [name, args] : Verbs(target)) {
            SCOPED_TRACE(std::string(name) + " to " + target.toStdString());
            const TResult result = Run(args);
            EXPECT_EQ(result.Status, 1);
            // The message names the target as it was given: for the link that is the link's own
            // path, not the FIFO's.
            EXPECT_TRUE(Logged(QStringLiteral("Unable to create file \"%1\": not a regular file").arg(target)));
        }
    }
    // lstat looks at the node itself without following a link or opening it; opening a FIFO could
    // block for want of a peer.
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(Path("fifo.gif")).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QFileInfo(Path("link.gif")).symLinkTarget(), Path("fifo.gif"));
    if (device) {
        ASSERT_EQ(::lstat(QFile::encodeName(Path("null.gif")).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
}

TEST_F(ToolOutputTest, DashWritesTheSameFileToStandardOutput)
{
    // The script on standard output has the terminal's line ends, as
    // export without -o has; the other files are the same bytes.
    const char* const oneFileVerbs[] = {"render", "effect", "import", "new"};
    for (const auto& [name, args] : Verbs(QStringLiteral("-"))) {
        // The whole label has to match, so "render --animate to a GIF" is passed over as well as
        // export.
        if (std::none_of(std::begin(oneFileVerbs), std::end(oneFileVerbs),
                         [&](const char* verb) { return qstrcmp(verb, name) == 0; }))
            continue;
        SCOPED_TRACE(name);
        const TResult toOut = Run(args);
        ASSERT_EQ(toOut.Status, 0) << toOut.Err;
        // A verb that took the dash for a name would leave a file called "-" in the working
        // directory.
        EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
        QStringList fileArgs = args;
        // Only the element that is exactly "-" is exchanged, so "-o" stays. For new it is the
        // first argument after the verb, for the others the one after "-o".
        fileArgs.replace(fileArgs.indexOf(QStringLiteral("-")), Path("file.out"));
        // All the verbs write to this one name, so a file left by the verb before must not pass
        // for this one's.
        QFile::remove(Path("file.out"));
        ASSERT_EQ(Run(fileArgs).Status, 0);
        QFile file(Path("file.out"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QByteArray::fromStdString(toOut.Out), file.readAll());
    }
    const TResult script = Run({"export", Path("p.lcwbp"), "-o", "-"});
    EXPECT_EQ(script.Status, 0);
    EXPECT_EQ(script.Out, Run({"export", Path("p.lcwbp")}).Out);
    EXPECT_NE(script.Out.find("PC=FF0000\n"), std::string::npos) << script.Out;
}

TEST_F(ToolOutputTest, AnAnimationCannotGoToStandardOutput)
{
    const TResult result = Run({"render", Path("p.lcwbp"), "--animate", "-o", "-"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("not to standard output"), std::string::npos) << result.Err;
    EXPECT_TRUE(result.Out.empty());
}

// The real process: past a file-size limit it reports the failed write
// instead of dying by the limit's signal.
TEST_F(ToolOutputTest, AFileSizeLimitEndsTheToolWithItsOwnMessage)
{
    QProcess tool;
    tool.setProgram(QStringLiteral(CUEWRIGHT_TOOL));
    tool.setArguments({"export", Path("p.lcwbp"), "-o", Path("big.sc")});
    // The modifier runs in the child before the tool starts, so the test process keeps its own
    // limit. Reading the limit first keeps the hard one, and only the soft one drops to 10 bytes.
    // A write beyond it raises SIGXFSZ, which kills by default; a process that survives the signal
    // gets EFBIG, "File too large".
    tool.setChildProcessModifier([] {
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &small);
    });
    tool.start();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "killed by a signal";
    EXPECT_EQ(tool.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Stream write error on file \"%1\": File too large").arg(Path("big.sc"))))
        << err.toStdString();
    // The bytes that did fit under the limit must not stay behind as a cut-off script.
    EXPECT_FALSE(QFile::exists(Path("big.sc")));
}

TEST_F(ToolOutputTest, AFullStandardOutputIsAFailureWithItsReason)
{
    // Each write to this Linux device fails with ENOSPC, the "No space left on device" expected
    // below.
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "no /dev/full";
    for (const QStringList& args : {QStringList{"export", Path("p.lcwbp"), "-o", "-"},
                                    QStringList{"render", Path("p.lcwbp"), "-o", "-"}}) {
        QProcess tool;
        tool.setProgram(QStringLiteral(CUEWRIGHT_TOOL));
        tool.setArguments(args);
        tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        tool.start();
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 1) << args.first().toStdString();
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("Stream write error on standard output: No space left on device")))
            << err.toStdString();
    }
}
