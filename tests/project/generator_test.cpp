/*
 * Runs GenerateTemplate on fresh projects and compares where pixels and clones land and how large
 * the screen becomes. Generate does the work for each test: it builds a project, copies the
 * results out and checks what must hold for any layout. The expected numbers rest on lamps set 26
 * apart with a radius of 13, starting at 26, and on a margin of 26 added when the screen has to
 * grow.
 */
#include "project/generator.h"
#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

namespace {

using TPositions = std::vector<std::pair<qint32, qint32>>;

// Holds plain values rather than pointers, since the project that owns the pixels and clones is
// gone when Generate returns.
struct TGenerated {
    TPositions pixels;
    TPositions clones;
    qint32 width;
    qint32 height;
    bool modified;
};

TGenerated Generate(const TNewProjectValues& values, TTestHost& host)
{
    TProject project(host);
    GenerateTemplate(project, values);
    TGenerated result{{}, {}, project.Width(), project.Height(), project.Modyfied()};
    for (const TPixel* p : project.Template().Pixels())
        result.pixels.emplace_back(p->X(), p->Y());
    for (const TClone* c : project.Template().Clones())
        result.clones.emplace_back(c->X(), c->Y());
    // Checked for each layout: nothing is left selected, and pixels are numbered from 0 in
    // template order.
    EXPECT_TRUE(project.Selection().IsEmpty());
    for (int i = 0; i < project.PixelCount(); ++i)
        EXPECT_EQ(project.Template().Pixels()[i]->Id(), i);
    return result;
}

} // namespace

TEST(Generator, DefaultsMakeALineOfSixteenOnAnUnchangedScreen)
{
    TTestHost host;
    // Empty values mean the defaults. The last lamp is centred at 416 and ends at 429, well within
    // 800, so the screen stays as it is.
    const TGenerated g = Generate({}, host);
    ASSERT_EQ(g.pixels.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g.pixels[size_t(i)], std::make_pair(26 + 26 * i, 26));
    EXPECT_TRUE(g.clones.empty());
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 800);
    EXPECT_TRUE(g.modified) << "new pixels get brightness 255, so the project asks to be saved";
}

TEST(Generator, MatrixRowsFollowFromCountAndWidth)
{
    TTestHost host;
    TNewProjectValues values;
    values.PixelPlace = TNewProjectValues::ppMatrix;
    // Ten pixels in rows of four make rows of 4, 4 and 2. A height of 1 taken from MatrixY would
    // leave room for four only.
    values.PixelCount = 10;
    values.MatrixX = 4;
    values.MatrixY = 1; // not used for placing
    const TGenerated g = Generate(values, host);
    const TPositions expected = {{26, 26}, {52, 26}, {78, 26}, {104, 26}, {26, 52}, {52, 52},
                                 {78, 52}, {104, 52}, {26, 78}, {52, 78}};
    EXPECT_EQ(g.pixels, expected);
}

TEST(Generator, CloneSetsTouchAndTheScreenGrowsWithAMargin)
{
    // Rows without clones leave both clone positions empty; the loop compares them only when
    // clones are expected, because front and back need a vector that isn't empty.
    struct Case {
        const char* name;
        TNewProjectValues values;
        size_t clones;
        std::pair<qint32, qint32> firstClone;
        std::pair<qint32, qint32> lastClone;
        qint32 width, height;
    };
    TNewProjectValues right;
    right.CloneCount = 6;
    TNewProjectValues below = right;
    below.ClonePlace = TNewProjectValues::cpBelow;
    below.CloneCount = 2;
    TNewProjectValues column;
    column.PixelPlace = TNewProjectValues::ppVerticalLine;
    column.PixelCount = 128;
    // The margin counts only once the layout passes the edge: 91 fits into 100, though 91 + 26 =
    // 117 would not. The column of 128 does pass it: 26 + 127 * 26 = 3328, plus 13 and 26 gives
    // 3367.
    TNewProjectValues small;
    small.Width = 100;
    small.Height = 100;
    small.PixelCount = 3;
    const Case cases[] = {
        // W = 416: set j starts j x 416 to the right; rightmost circle ends at 2925.
        {"six sets to the right", right, 96, {26 + 416, 26}, {416 + 6 * 416, 26}, 2951, 800},
        // H = 26: sets below touch each other.
        {"two sets below", below, 32, {26, 52}, {416, 78}, 800, 800},
        {"vertical line of 128", column, 0, {}, {}, 800, 3367},
        // 3 pixels end at 91: nothing to enlarge on a 100 x 100 screen.
        {"small screen kept", small, 0, {}, {}, 100, 100},
    };
    for (const Case& c : cases) {
        TTestHost host;
        const TGenerated g = Generate(c.values, host);
        ASSERT_EQ(g.clones.size(), c.clones) << c.name;
        if (c.clones) {
            EXPECT_EQ(g.clones.front(), c.firstClone) << c.name;
            EXPECT_EQ(g.clones.back(), c.lastClone) << c.name;
        }
        EXPECT_EQ(g.width, c.width) << c.name;
        EXPECT_EQ(g.height, c.height) << c.name;
    }
}

TEST(Generator, LargeLayoutsStayQuick)
{
    // 4096 pixels with 16 clone sets select tens of thousands of items twice;
    // this must not turn quadratic (the sanitizer build would take minutes).
    TTestHost host;
    TNewProjectValues values;
    values.PixelPlace = TNewProjectValues::ppMatrix;
    values.PixelCount = 4096;
    values.MatrixX = 64;
    values.CloneCount = 16;
    // The last column is centred at 1664 and sixteen sets of that width follow, so the screen
    // needs 28288 + 13 + 26 = 28327, still below the largest side.
    const TGenerated g = Generate(values, host);
    EXPECT_EQ(g.pixels.size(), 4096u);
    EXPECT_EQ(g.clones.size(), 4096u * 16);
    EXPECT_EQ(g.width, 64 * 26 + 13 + 16 * (64 * 26) + 26);
}

TEST(Generator, ALayoutBeyondTheLargestScreenGetsTheLargestWithAWarning)
{
    // The most lamps a pixel map names, in a line with six clone sets to the
    // right, reach 46,592 pixels across: more than a screen side can be.
    TTestHost host;
    TNewProjectValues values;
    values.PixelCount = 256;
    values.CloneCount = 6;
    const TGenerated g = Generate(values, host);
    // Clones keep their computed place even where the screen cannot follow; only the screen's
    // width is limited.
    EXPECT_EQ(g.clones.back(), std::make_pair(26 + 255 * 26 + 6 * 256 * 26, 26));
    EXPECT_EQ(g.width, TProject::MaxScreenSide);
    EXPECT_EQ(g.height, 800);
    ASSERT_FALSE(host.LogEntries().empty());
    EXPECT_EQ(host.LogEntries().back(),
              TTestLog::TEntry(1, "The layout reaches beyond the largest screen (32767 x 800): "
                                  "pixels beyond it cannot be reached"));

    // Within it nothing is said.
    TTestHost quiet;
    // Three sets end at 26624 + 13, and with the margin the width is 26663, below 32767. A
    // separate host keeps the first run's warning out of this log.
    values.CloneCount = 3;
    EXPECT_EQ(Generate(values, quiet).width, 4 * 256 * 26 + 13 + 26);
    EXPECT_TRUE(quiet.LogEntries().empty());
}
