/*
 * Runs the tool's "effect" command on a small project in a temporary directory and checks the exit
 * status, the messages and the project file that comes out. SetUp writes the source project and
 * keeps its bytes, Run puts the verb in front of the arguments, and Frames opens a result again
 * and folds its frames into short strings that can be compared. Status 0 goes with new frames
 * behind the existing ones, 2 with a command line that makes no sense, 1 with a file or a size
 * that fails; after a failure the output file must not exist.
 */
#include "cli/tool.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"
#include "support/toolrun.h"

#include "project/effects.h"
#include "project/project.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Four lamps in a row, numbered 3, 2, 1, 0 from the left (laid out from
// the right), and one frame.
class EffectVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TProjectBuilder builder;
        // Lamp i sits at x = 26 + 52 * (3 - i), so lamp 0 is at 182 and lamp 3 at 26. Order by
        // place and order by number run opposite ways, which lets the tests tell which one an
        // effect followed.
        for (int i = 0; i < 4; ++i)
            builder.Pixel(26 + 52 * (3 - i), 26, i, 0, 0, 0, 200);
        builder.Frame(5).Entry(0, 1, 2, 3, 4).Entry(1, 1, 2, 3, 4).Entry(2, 1, 2, 3, 4).Entry(3, 1, 2, 3, 4);
        builder.WriteTo(FDir, "row.lcwbp");
        FSource = ReadAll(Path("row.lcwbp"));
    }

    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened reads as empty, the same as an empty file.
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TRun Run(const QStringList& args) { return RunToolCaptured(QStringList{"effect"} + args, FLog); }

    // The frames of a project file: per frame its time and one letter per
    // entry, G for green at brightness 90, B for blue, '.' otherwise.
    std::vector<std::string> Frames(const QString& path)
    {
        // Declared before the opened project so that it is destroyed after it.
        TTestHost host;
        const TOpenResult opened = TProject::Open(host, path);
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // recorded here and an empty list returned by hand.
        EXPECT_TRUE(opened.Ok());
        std::vector<std::string> frames;
        if (!opened.Ok())
            return frames;
        for (const TFrame* frame : opened.Project->Frames()) {
            std::string text = std::to_string(frame->Time()) + ":";
            // Green at another brightness gives '.', while blue counts at whatever brightness it
            // has.
            for (const TFramePixel& entry : frame->Pixels())
                text += entry.PlainColor() == RGBToColor(0, 255, 0) && entry.Bright() == 90 ? 'G'
                        : entry.PlainColor() == RGBToColor(0, 0, 255)                      ? 'B'
                                                                                            : '.';
            frames.push_back(text);
        }
        return frames;
    }

    QTemporaryDir FDir;
    TTestLog FLog;
    QByteArray FSource;
};

} // namespace

TEST_F(EffectVerbTest, WritesTheEffectAfterTheAnimationIntoOut)
{
    // Three lamps are spread over two frames: the first lights 3 and 1, the second adds 0. The
    // colours are given in upper and in lower case, and both have to be read.
    const TRun run = Run({Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--frames", "2", "--time", "7",
                          "--colour", "00FF00", "--background", "0000ff", "--bright", "90", "--direction", "numbers",
                          "--reverse", "--only", "0-1,3"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Along the numbers the other way: 3 first, then 1 and 0; lamp 2 is left
    // out. The letters go by number.
    EXPECT_EQ(Frames(Path("out.lcwbp")), (std::vector<std::string>{"5:....", "7:BG.G", "7:GG.G"}));
    EXPECT_EQ(ReadAll(Path("row.lcwbp")), FSource) << "the source stays as it was";

    // Without --time the new frame comes out with time 10, and without --background the unlit
    // lamps are not blue.
    ASSERT_EQ(Run({Path("row.lcwbp"), "chase", "-o", Path("row.lcwbp"), "--frames", "1", "--width", "1",
                   "--colour", "00ff00", "--bright", "90"})
                  .Status,
              0);
    // From the left: lamp 3 first.
    EXPECT_EQ(Frames(Path("row.lcwbp")), (std::vector<std::string>{"5:....", "10:...G"})) << "OUT may be FILE";
}

TEST_F(EffectVerbTest, EveryEffectHasItsWordInTheUsageAndWritesItsFrames)
{
    const TRun help = Run({"--help"});
    ASSERT_EQ(help.Status, 0);
    // Just the text before " -o OUT" is searched, so that a word mentioned further down in the
    // help does not count.
    const std::string words = help.Out.substr(0, help.Out.find(" -o OUT"));
    for (const Effects::TDescriptor& effect : Effects::Descriptors()) {
        SCOPED_TRACE(effect.Word);
        EXPECT_NE(words.find(effect.Word), std::string::npos) << help.Out;
        const QString out = Path("out.lcwbp");
        // Without this, a file left by the previous effect could satisfy the count below.
        QFile::remove(out);
        const TRun run = Run({Path("row.lcwbp"), QLatin1String(effect.Word), "-o", out, "--frames", "3"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(Frames(out).size(), 4u) << "the one frame there was and three of the effect";
    }
}

TEST_F(EffectVerbTest, MistakesAreUsageErrorsAndNothingIsWritten)
{
    struct Case {
        QStringList Args;
        // A piece of the error text, not the whole of it.
        const char* Message;
    };
    // The pixel list is reported by its faulty piece: "1,,2" has an empty one between the commas,
    // hence the \"\" in the message, and "3-1" runs backwards.
    const Case cases[] = {
        {{Path("row.lcwbp"), "sparkle", "-o", Path("out.lcwbp")}, "unknown effect \"sparkle\""},
        {{Path("row.lcwbp"), "wipe"}, "missing option -o OUT"},
        {{Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--colour", "00FF0"}, "\"00FF0\" is no colour RRGGBB"},
        {{Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--background", "GG0000"}, "is no colour RRGGBB"},
        {{Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--only", "3-1"}, "\"3-1\" is no pixel number or range"},
        {{Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--only", "1,,2"}, "\"\" is no pixel number or range"},
        {{Path("row.lcwbp"), "wipe", "-o", Path("out.lcwbp"), "--frames", "1001"}, "--frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_FALSE(QFile::exists(Path("out.lcwbp")));
    }
    // The command line is well formed here and the project is what fails, so the status is 1 and
    // not 2.
    const TRun missing = Run({Path("none.lcwbp"), "wipe", "-o", Path("out.lcwbp")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_FALSE(QFile::exists(Path("out.lcwbp")));
}

TEST_F(EffectVerbTest, AnEffectBeyondTheAnimationsBoundsIsAnErrorAndNothingIsWritten)
{
    // The largest layout: one frame more than the entries an animation
    // holds allow.
    TProjectBuilder wide;
    // Rows of 256 lamps, 26 apart: lamp 255 ends the first row and lamp 256 starts the second at
    // (13, 39).
    for (int i = 0; i < TTemplate::MaxPixels; ++i)
        wide.Pixel(13 + 26 * (i % 256), 13 + 26 * (i / 256), i);
    const QString file = wide.WriteTo(FDir, "wide.lcwbp");
    // The division gives the whole frames that fit into the entry limit, and one more goes past
    // it. Computed this way, the test follows the constants if they change.
    const qint64 frames = TProject::MaxFrameEntries / TTemplate::MaxPixels + 1;
    const TRun run = Run({file, "chase", "-o", Path("out.lcwbp"), "--frames", QString::number(frames)});
    EXPECT_EQ(run.Status, 1);
    ASSERT_FALSE(FLog.Entries.empty());
    EXPECT_EQ(FLog.Entries.back(),
              TTestLog::TEntry(2, "The effect would take the animation beyond 1000000 frames or 25165824 frame entries"));
    EXPECT_FALSE(QFile::exists(Path("out.lcwbp")));
}
