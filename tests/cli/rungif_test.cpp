// "cuewright-tool run --gif": the pictures of a script run, at the pace the
// controller shows them.

#include "cli/tool.h"
#include "support/gifreading.h"
#include "support/guitest.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include "project/pixel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The one lamp's centre, and the screen around it in show mode.
const QPoint Lamp(26, 26);
const QRgb Background = qRgb(0xF0, 0xF0, 0xF0);

QRgb Red(quint8 bright)
{
    return qRgb(ScaleByBright(255, bright), 0, 0);
}

class RunGifTest : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FProject = TProjectBuilder().Pixel(Lamp.x(), Lamp.y(), 0).WriteTo(FDir, "lamp.lcwbp");
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString WriteScript(const QByteArray& text) const { return WriteTestFile(Path("s.sc"), text); }
    TRun Run(const QStringList& args) { return RunToolCaptured(QStringList{"run"} + args, FLog); }

    // Each picture's delay as stored, in centiseconds, and the lamp's colour.
    struct TShown {
        int Delay;
        QRgb Colour;
        bool operator==(const TShown&) const = default;
    };
    friend void PrintTo(const TShown& shown, std::ostream* out)
    {
        *out << shown.Delay << " cs " << Hex(shown.Colour);
    }
    std::vector<TShown> Recorded(const QString& gif, int* loopCount = nullptr)
    {
        const TGifShown shown = ReadGifAsShown(gif);
        EXPECT_TRUE(shown.Read);
        if (loopCount)
            *loopCount = shown.LoopCount;
        const std::vector<int> stored = StoredDelays(gif);
        EXPECT_EQ(stored.size(), shown.Pictures.size());
        std::vector<TShown> result;
        for (size_t i = 0; i < shown.Pictures.size() && i < stored.size(); ++i) {
            EXPECT_EQ(Hex(shown.Pictures[i].pixel(5, 5)), Hex(Background)) << "show mode's background";
            EXPECT_EQ(shown.Delays[i], ShownDelay(stored[i])) << "as Qt's reader shows picture " << i;
            result.push_back({stored[i], (shown.Pictures[i].pixel(Lamp) & 0xFFFFFF) | 0xFF000000});
        }
        return result;
    }

    QTemporaryDir FDir;
    QString FProject;
    TTestLog FLog;
};

} // namespace

TEST_F(RunGifTest, WaitsPaintsAndFadesLastAsLongAsOnTheController)
{
    // Green for three wait steps; red for PNT's one step and, still red, for
    // the first step of the fade's wait; then one step at each fade level.
    // The last level shows for no time, as the script ends right after it,
    // but it is what stays on the lamp. No picture is stored shorter than
    // the 2 cs viewers play as they are: the first level takes 2 cs, and
    // the last level follows 1 cs later than on the controller.
    const QString script = WriteScript("PC=00FF00 PB=FF PM=00 WT=03\n"
                                       "PC=FF0000 PM=00 PNT\n"
                                       "PF=40 PM=00 WT=02\n"
                                       "\n");
    const QString gif = Path("run.gif");
    const TRun run = Run({script, "--project", FProject, "--gif", gif});
    ASSERT_EQ(run.Status, 0) << run.Err;
    int loops = 0;
    const std::vector<TShown> expected = {
        {3, qRgb(0, 255, 0)}, {2, Red(255)}, {2, Red(255 - 0x40)}, {2, Red(255 - 2 * 0x40)}};
    EXPECT_EQ(Recorded(gif, &loops), expected);
    EXPECT_EQ(loops, 0) << "a recording plays once";

    // The printed run is the automatic run's, unchanged.
    const TRun automatic = Run({script, "--project", FProject, "--auto"});
    EXPECT_EQ(run.Out, automatic.Out);
}

TEST_F(RunGifTest, TheFinalPictureStaysWhateverItsLength)
{
    struct Case {
        const char* Name;
        QByteArray Script;
        QStringList Options;
        std::vector<TShown> Shown;
    };
    const Case cases[] = {
        // The first tick shows the dark lamp for no time; the run ends on the
        // next, which fetches the last line. The final picture stays the 2 cs
        // that viewers play as they are.
        {"only the first tick shows", "V0=01\n", {}, {{2, qRgb(0, 0, 0)}}},
        {"the last step of a wait adds nothing", "PC=0000FF PB=FF PM=00 WT=01\n\n", {}, {{2, qRgb(0, 0, 255)}}},
        // Stopped inside the wait: both steps shown so far last 10 ms.
        {"a run stopped in a wait", "PC=0000FF PB=FF PM=00 WT=05\n\n", {"--max-steps", "4"}, {{2, qRgb(0, 0, 255)}}},
    };
    for (const Case& c : cases) {
        const QString gif = Path("final.gif");
        const TRun run = Run(QStringList{WriteScript(c.Script), "--project", FProject, "--gif", gif} + c.Options);
        ASSERT_EQ(run.Status, 0) << c.Name << run.Err;
        EXPECT_EQ(Recorded(gif), c.Shown) << c.Name;
    }
}

TEST_F(RunGifTest, AScaleDrawsTheScreenLargerAndPixelsNeedNoProject)
{
    const QString gif = Path("big.gif");
    const TRun run = Run({WriteScript("PC=FF0000 PB=FF PM=00 PNT\n\n"), "--pixels", "2", "--gif", gif, "--scale", "2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TGifShown shown = ReadGifAsShown(gif);
    ASSERT_TRUE(shown.Read);
    ASSERT_FALSE(shown.Pictures.empty());
    EXPECT_EQ(shown.Pictures[0].size(), QSize(1600, 1600));
}

TEST_F(RunGifTest, MistakesAndFailures)
{
    const QString script = WriteScript("PNT\n\n");
    const TRun scaleAlone = Run({script, "--project", FProject, "--scale", "2"});
    EXPECT_EQ(scaleAlone.Status, 2);
    EXPECT_EQ(scaleAlone.Err, "cuewright-tool run: option --scale is for the pictures of --gif\n");

    // The run is printed; only the recording fails.
    const QString nowhere = Path("no/such/run.gif");
    const TRun unwritable = Run({script, "--project", FProject, "--gif", nowhere});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Out.find("\"end\":"), std::string::npos);
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back(), TTestLog::TEntry(lkError, QStringLiteral("Unable to create file \"%1\"").arg(nowhere)));
    EXPECT_FALSE(QFile::exists(nowhere));
}
