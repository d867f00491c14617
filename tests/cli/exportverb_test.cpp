/*
 * Runs the export command on a project of two frames and compares the script it yields, on the
 * output stream or in a file, character for character. Run() returns only the exit status and
 * leaves the output in FOut, so failures are judged by the status and the log.
 */
#include "cli/tool.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace {

class ExportVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two pixels, two frames: red/black, then red/green.
        TProjectBuilder()
            .Pixel(26, 26, 0, 255, 0, 0, 255)
            .Pixel(52, 26, 1, 0, 255, 0, 255)
            .Frame(10).Entry(0, 255, 0, 0, 255).Entry(1, 0, 0, 0, 255)
            .Frame(5).Entry(0, 255, 0, 0, 255).Entry(1, 0, 255, 0, 255)
            .WriteTo(FDir, "anim.lcwbp");
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    // FOut is emptied first, so after a call it holds the output of that run alone; the error text
    // is dropped.
    int Run(const QStringList& args)
    {
        std::ostringstream err;
        FOut.str({});
        return RunTool(args, FOut, err, FLog);
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    std::ostringstream FOut;
};

} // namespace

TEST_F(ExportVerbTest, PrintsTheGeneratedLinesWithTheGivenOptions)
{
    struct Case {
        QStringList options;
        std::string out;
    };
    // WT carries the frame's time in hexadecimal: 10 gives 0A and 5 gives 05. With --frame 2 the
    // first frame is left out, but both pixels of the second are still written.
    const Case cases[] = {
        // Two groups of one pixel each: the sort exchanges them. The script
        // ends with the empty line an import leaves, so its last wait runs.
        {{}, "PC=000000\nPF=00\nPB=FF\nPM=01\nPC=FF0000\nPF=00\nPB=FF\nPM=00\nWT=0A\n"
             "PC=00FF00\nPF=00\nPB=FF\nPM=01\nPC=FF0000\nPF=00\nPB=FF\nPM=00\nWT=05\n\n"},
        // Half of two pixels is one: the black first group clears. In frame 2
        // only pixel 1 changed; "GC=" would paint pixel 0 green too.
        {{"--optimize"}, "CLR\nPC=FF0000\nPM=00\nWT=0A\nPC=00FF00\nPF=00\nPB=FF\nPM=01\nWT=05\n\n"},
        {{"--frame", "2", "--comment"}, "frame 2\nPC=00FF00\nPF=00\nPB=FF\npixel map\nPM=01\n"
                                        "PC=FF0000\nPF=00\nPB=FF\npixel map\nPM=00\nshow frame \nWT=05\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(QStringList{"export", Path("anim.lcwbp")} + c.options), 0);
        EXPECT_EQ(FOut.str(), c.out) << c.options.join(' ').toStdString();
    }
}

TEST_F(ExportVerbTest, WritesAScriptFileWithCrLfAfterEveryLine)
{
    EXPECT_EQ(Run({"export", Path("anim.lcwbp"), "--frame", "1", "-o", Path("out.sc")}), 0);
    EXPECT_EQ(FOut.str(), "");
    // Opened without the text flag, so CR and LF arrive as the bytes in the file on any platform.
    QFile file(Path("out.sc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "PC=000000\r\nPF=00\r\nPB=FF\r\nPM=01\r\nPC=FF0000\r\nPF=00\r\nPB=FF\r\nPM=00\r\nWT=0A\r\n\r\n");
}

TEST_F(ExportVerbTest, FrameOutsideTheAnimationIsAUsageError)
{
    // With two frames, 0 and 3 are the nearest numbers outside, and x is no number at all. Each
    // gives status 2, as does -o without its value.
    for (const char* frame : {"0", "3", "x"})
        EXPECT_EQ(Run({"export", Path("anim.lcwbp"), "--frame", frame}), 2) << frame;
    EXPECT_EQ(Run({"export", Path("anim.lcwbp"), "-o"}), 2);
}

TEST_F(ExportVerbTest, UnreadableProjectOrOutputFails)
{
    EXPECT_EQ(Run({"export", Path("missing.lcwbp")}), 1);
    EXPECT_EQ(FLog.Entries.back().first, 2);
    // The project is readable this time and only the output folder is missing. It is not created;
    // the command fails with 1 and logs the full path.
    EXPECT_EQ(Run({"export", Path("anim.lcwbp"), "-o", Path("no/such/dir/out.sc")}), 1);
    EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(2, "Unable to create file \"" + Path("no/such/dir/out.sc") + "\""));
}
