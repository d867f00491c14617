/*
 * Compares generated scripts with lines worked out by hand. A test colours the template, adds a
 * frame of it and repeats this for further frames; Export() then sets the options and returns the
 * script. Plain scripts write each group of equal pixels in full in every frame. Optimised ones
 * leave out unchanged pixels and pen values already known, and may set a large group with "GC=" or
 * "CLR" instead of a map, provided no unchanged pixel would be repainted wrongly.
 */
#include "project/project.h"
#include "scriptgen/exporter.h"
#include "scriptgen/pixgroups.h"
#include "scriptgen/looks.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ExportTest : public ::testing::Test {
protected:
    // Duration is the time a new frame gets until SetTime() replaces it.
    void SetUp() override { FHost.Values.Duration = 1; }
    void Pixels(int count)
    {
        for (int i = 0; i < count; ++i)
            FProject.AddPixel(26 * (i + 1), 26);
    }
    // Colours the template as given and adds a frame of it.
    TFrame* Frame(const std::vector<TLook>& looks, quint8 time)
    {
        // Colouring comes before AddFrame() because the frame takes the looks the template has at
        // that moment; frames added earlier keep theirs. Pixels beyond the end of the list stay as
        // they were.
        for (size_t i = 0; i < looks.size(); ++i) {
            TPixel* p = FProject.Template().Pixels()[int(i)];
            p->SetColor(looks[i].color);
            p->SetFade(looks[i].fade);
            p->SetBright(looks[i].bright);
        }
        TFrame* frame = FProject.AddFrame();
        frame->SetTime(time);
        return frame;
    }
    QStringList Export(bool optimize, bool comment)
    {
        FHost.Values.Optimize = optimize;
        FHost.Values.Comment = comment;
        QStringList lines;
        ExportToScript(FProject, lines);
        return lines;
    }
    // The worked example: four pixels, two frames.
    void Example()
    {
        Pixels(4);
        Frame({{Red}, {Red}, {Black}, {Green, 0, 128}}, 10);
        Frame({{Black}, {Black}, {Black}, {Red}}, 5);
    }

    TTestHost FHost;
    TProject FProject{FHost};
};

} // namespace

TEST_F(ExportTest, WorkedExampleOptimizedWithComments)
{
    Example();
    FProject.SetMode(modeAnimationEdit);
    // The red group is set group-wide and needs no map; the pen is unknown
    // until the green group sets it, and "CLR" leaves fade 0 and brightness 255.
    const QStringList expected = {"frame 1", "GC=FF0000", "GF=00", "GB=FF", "PC=00FF00", "PF=00",
                                  "PB=80", "pixel map", "PM=03", "PC=000000", "PB=FF", "pixel map",
                                  "PM=02", "show frame ", "WT=0A", "frame 2", "CLR", "PC=FF0000",
                                  "pixel map", "PM=03", "show frame ", "WT=05"};
    // In frame 2 pixels 0 and 1 turn black and pixel 2 already was, so "CLR" may paint them all.
    // The pen is then known, and the red group needs only its colour and its map.
    EXPECT_EQ(Export(true, true), expected);
}

// Without optimising, pixel 2 is written again in frame 2 although it stayed black ("PM=000102"),
// and each group repeats "PC=", "PF=" and "PB=" even where the pen already holds the value.
TEST_F(ExportTest, WorkedExamplePlain)
{
    Example();
    const QStringList expected = {"PC=FF0000", "PF=00", "PB=FF", "PM=0001", "PC=00FF00", "PF=00", "PB=80", "PM=03",
                                  "PC=000000", "PF=00", "PB=FF", "PM=02", "WT=0A", "PC=000000", "PF=00", "PB=FF",
                                  "PM=000102", "PC=FF0000", "PF=00", "PB=FF", "PM=03", "WT=05"};
    EXPECT_EQ(Export(false, false), expected);
}

// Larger groups come first, but groups of equal size do not keep the order in which they were
// found: single pixels 0, 1, 2, 3 come out as 2, 3, 0, 1. The script's lines follow this order, so
// another sorting algorithm would change the text of scripts that show the same picture.
TEST_F(ExportTest, EqualSizedGroupsComeInTheQuicksortsOrder)
{
    struct Case {
        const char* name;
        std::vector<TLook> looks;
        std::vector<std::vector<qint32>> groups;
    };
    const Case cases[] = {
        {"four single pixels", {{Red}, {Blue}, {Black}, {Green}}, {{2}, {3}, {0}, {1}}},
        {"six pixels", {{Red}, {Blue}, {Blue}, {Green}, {Green}, {Black}}, {{3, 4}, {1, 2}, {5}, {0}}},
        {"same negative fade groups", {{Red, -1}, {Red, -1}, {Red, 1}}, {{0, 1}, {2}}},
    };
    for (const Case& c : cases) {
        TTestHost host;
        TProject project(host);
        for (size_t i = 0; i < c.looks.size(); ++i) {
            TPixel* p = project.AddPixel(26 * int(i + 1), 26);
            p->SetColor(c.looks[i].color);
            p->SetFade(c.looks[i].fade);
        }
        TFrame* frame = project.AddFrame();
        TScriptLines lines;
        std::set<qint32> unaddressable;
        TPreparedPixGroup groups(lines, {}, unaddressable);
        // The calls have an order: Start() with the frame, then each of its pixels, then Sort(),
        // and only then are the groups in script order.
        groups.Start(*frame);
        for (const TFramePixel& p : frame->Pixels())
            groups.GroupPixel(p);
        groups.Sort();
        std::vector<std::vector<qint32>> ids;
        for (const auto& g : groups.Groups())
            ids.push_back(g->Ids());
        EXPECT_EQ(ids, c.groups) << c.name;
    }
}

TEST_F(ExportTest, FourColoursPlainOutput)
{
    Pixels(4);
    Frame({{Red}, {Blue}, {Black}, {Green}}, 1);
    const QStringList expected = {"PC=000000", "PF=00", "PB=FF", "PM=02", "PC=00FF00", "PF=00", "PB=FF", "PM=03",
                                  "PC=FF0000", "PF=00", "PB=FF", "PM=00", "PC=0000FF", "PF=00", "PB=FF", "PM=01",
                                  "WT=01"};
    EXPECT_EQ(Export(false, false), expected);
}

TEST_F(ExportTest, OperandsAsUnsignedTwoDigitHex)
{
    Pixels(3);
    Frame({{Red, -1}, {Green, -128}, {Blue, 127, 0}}, 0);
    // Set after the first frame, so it reaches only the frame added next, whose wait becomes
    // "WT=FF".
    FHost.Values.Duration = 255;
    FProject.AddFrame();
    const QStringList lines = Export(false, false);
    // Negative fades are written as the unsigned value of their byte: -1 is FF and -128 is 80.
    EXPECT_TRUE(lines.contains("PF=FF"));
    EXPECT_TRUE(lines.contains("PF=80"));
    EXPECT_TRUE(lines.contains("PF=7F"));
    EXPECT_TRUE(lines.contains("PB=00"));
    EXPECT_TRUE(lines.contains("WT=00"));
    EXPECT_EQ(lines.back(), "WT=FF");
}

TEST_F(ExportTest, UnchangedFramesAndEmptyFramesWriteOnlyTheWait)
{
    Pixels(4);
    Frame({{Red}, {Blue}, {Black}, {Green}}, 3);
    Frame({{Red}, {Blue}, {Black}, {Green}}, 4);
    const QStringList lines = Export(true, true);
    EXPECT_EQ(lines.mid(lines.indexOf("frame 2")), (QStringList{"frame 2", "show frame ", "WT=04"}));
    // The first frame of a run is always complete.
    EXPECT_EQ(lines.count("pixel map"), 4);

    TTestHost host;
    TProject empty(host);
    // A template without pixels still gives a frame, of which only the comments and the wait are
    // written.
    empty.AddFrame()->SetTime(2);
    host.Values.Comment = true;
    QStringList out;
    ExportToScript(empty, out);
    EXPECT_EQ(out, (QStringList{"frame 1", "show frame ", "WT=02"}));
}

// Half the pixel count is an integer division: 3 / 2 is 1, so a group of one pixel is already
// large enough for "GC=". With four pixels it would take two.
TEST_F(ExportTest, SmallTemplatesAlwaysWriteTheFirstGroupGroupWide)
{
    Pixels(3);
    Frame({{Red}, {Green}, {Blue}}, 1);
    const QStringList lines = Export(true, false);
    // Three groups of one: the sort puts the last one first.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"GC=0000FF", "GF=00", "GB=FF", "PC=00FF00"}));
}

TEST_F(ExportTest, SameColourDifferentBrightnessWritesNoSecondColourLine)
{
    Pixels(6);
    Frame({{Red, 0, 10}, {Red, 0, 10}, {Red, 5, 20}, {Black}, {Black}, {Black}}, 1);
    // Groups: black {3,4,5} (CLR, 3 >= 6/2), red/10 {0,1}, red/20 fade 5 {2}.
    const QStringList expected = {"CLR", "PC=FF0000", "PB=0A", "PM=0001", "PF=05", "PB=14", "PM=02", "WT=01"};
    // "CLR" leaves fade 0 and brightness 255, so the first red group writes colour and brightness
    // but no fade. The second shares the colour and writes only fade 5 and brightness 20, which is
    // hex 14.
    EXPECT_EQ(Export(true, false), expected);
}

TEST_F(ExportTest, FadeAndBrightnessAfterClearAreNotLost)
{
    Pixels(4);
    Frame({{Black}, {Black}, {Black}, {Red, -3, 100}}, 1);
    // The pen after "CLR" has fade 0 and brightness 255; the red group needs
    // its own values or it would show at full brightness without fade.
    const QStringList expected = {"CLR", "PC=FF0000", "PF=FD", "PB=64", "PM=03", "WT=01"};
    // As unsigned hex bytes, fade -3 is FD and brightness 100 is 64.
    EXPECT_EQ(Export(true, false), expected);
}

TEST_F(ExportTest, ShowModeWritesThePixelsOwnColour)
{
    Pixels(1);
    Frame({{Red, 0, 127}}, 1);
    FProject.SetMode(modeAnimationShow);
    const QStringList lines = Export(false, false);
    // Brightness 127 goes into "PB=7F" alone; it is not multiplied into the colour, which stays
    // FF0000.
    EXPECT_EQ(lines, (QStringList{"PC=FF0000", "PF=00", "PB=7F", "PM=00", "WT=01"}));
}

TEST_F(ExportTest, AFrameLongerThanTheOneBeforeIsExportedCompletely)
{
    Pixels(2);
    Frame({{Red}, {Red}}, 1);
    // The first frame keeps its two entries; only the frame added after this has three.
    FProject.AddPixel(100, 26);
    Frame({{Red}, {Red}, {Green}}, 1);
    const QStringList lines = Export(true, false);
    // Pixels 0 and 1 are unchanged; pixel 2 has no counterpart and counts as
    // changed. Its group is large enough, but "GC=" would paint 0 and 1 green.
    EXPECT_EQ(lines.mid(lines.indexOf("WT=01") + 1), (QStringList{"PC=00FF00", "PF=00", "PB=FF", "PM=02", "WT=01"}));
}

TEST_F(ExportTest, GroupsOfOneFrameDoNotLeakIntoTheNext)
{
    // 256 groups of one pixel each, then two groups: the groups kept from
    // the first frame must come back empty and with their new values.
    Pixels(256);
    std::vector<TLook> distinct;
    // Red i with green 255 - i makes all 256 colours differ and lets the loop below work out the
    // expected colour from the pixel number.
    for (int i = 0; i < 256; ++i)
        distinct.push_back({RGBToColor(quint8(i), quint8(255 - i), 7)});
    Frame(distinct, 1);
    std::vector<TLook> two(256, TLook{Green});
    for (int i = 0; i < 100; ++i)
        two[size_t(i)] = {Red};
    Frame(two, 2);
    const QStringList lines = Export(false, false);

    const qsizetype firstWait = lines.indexOf("WT=01");
    ASSERT_GE(firstWait, 0);
    QString color;
    std::set<int> seen;
    for (const QString& line : lines.mid(0, firstWait)) {
        // A plain script writes "PC=" before each map, so the last colour read is the one the next
        // "PM=" paints with.
        if (line.startsWith("PC="))
            color = line.mid(3);
        if (!line.startsWith("PM="))
            continue;
        ASSERT_EQ(line.size(), 5) << "one pixel per group";
        const int id = line.mid(3).toInt(nullptr, 16);
        EXPECT_EQ(color, QString::asprintf("%02X%02X07", id, 255 - id)) << "pixel " << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 256u);

    // Green has 156 pixels and red 100, so the green group is expected first although its pixel
    // numbers are higher.
    QString greenMap = "PM=";
    for (int i = 100; i < 256; ++i)
        greenMap += QString::asprintf("%02X", i);
    QString redMap = "PM=";
    for (int i = 0; i < 100; ++i)
        redMap += QString::asprintf("%02X", i);
    EXPECT_EQ(lines.mid(firstWait + 1), (QStringList{"PC=00FF00", "PF=00", "PB=FF", greenMap, "PC=FF0000", "PF=00",
                                                     "PB=FF", redMap, "WT=02"}));
}

TEST_F(ExportTest, PixelsBeyondTwoHexDigitsAreLeftOutWithOneWarning)
{
    Pixels(258);
    FProject.Template().Pixels()[257]->SetColor(Red);
    FProject.AddFrame();
    FProject.AddFrame();
    FHost.ClearLog();
    const QStringList lines = Export(false, false);
    for (const QString& line : lines) {
        if (line.startsWith("PM=")) {
            EXPECT_EQ((line.size() - 3) % 2, 0) << "every pixel number has two digits";
        }
    }
    // Only pixel 257 is red. Joining with a space keeps a match from running across two lines.
    EXPECT_FALSE(lines.join(' ').contains("FF0000")) << "pixel 257 joins no group";
    // Both frames hold pixels 256 and 257, yet each number counts once for the whole export: one
    // warning that says 2, not 4.
    EXPECT_EQ(FHost.LogEntries(),
              (std::vector<TTestLog::TEntry>{
                  {1, "2 pixels with numbers above 255 left out of the script: a pixel map can address pixels 0 to "
                      "255 only"}}));
}

TEST_F(ExportTest, OneFrameWritesTheSelectedFrameInFullOrWarns)
{
    Example();
    // This frame repeats the second one, so a comparison with it would leave only the wait to
    // write.
    FProject.AddFrame();
    FHost.Values.OneFrame = true;
    // With no frame selected, the caller's list is neither cleared nor extended.
    QStringList lines{"untouched"};
    ExportToScript(FProject, lines);
    EXPECT_EQ(lines, QStringList{"untouched"});
    EXPECT_EQ(FHost.LogEntries().back(), TTestLog::TEntry(1, "No frame selected for script generating"));
    // The index counts from 0 and the script's comment from 1, so index 2 is "frame 3".
    FProject.SetFrameIndex(2);
    lines = Export(true, true);
    EXPECT_EQ(lines.first(), "frame 3");
    EXPECT_EQ(lines.count("frame 3"), 1);
    EXPECT_FALSE(lines.contains("frame 1"));
    // Three of the four pixels are black, at least half, so the complete frame begins with "CLR".
    EXPECT_EQ(lines[1], "CLR") << "written in full, not compared with anything";
}
