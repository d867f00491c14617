/*
 * Checks how a selection keeps its bounding rectangle in step with its items, and how it moves,
 * turns and mirrors them. The project's template owns the pixels and clones; the selection is
 * given plain pointers to them. The rectangle reaches 13 from each centre, and SetRect can replace
 * it with a rubber band until Add or Move works it out afresh. Rotate and the mirrors take their
 * centre from it.
 */
#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class SelectionTest : public ::testing::Test {
protected:
    // StorePosition leaves the project unmodified, which the Move test needs in order to see the
    // flag change. Add takes the ownership and returns a pointer for further use.
    TPixel* Pixel(qint32 x, qint32 y)
    {
        auto pixel = std::make_unique<TPixel>(&FProject);
        pixel->StorePosition(x, y);
        return FProject.Template().Pixels().Add(std::move(pixel));
    }
    TClone* Clone(TPixel* parent, qint32 x, qint32 y)
    {
        auto clone = std::make_unique<TClone>(&FProject, parent);
        clone->StorePosition(x, y);
        return FProject.Template().Clones().Add(std::move(clone));
    }
    static std::pair<qint32, qint32> At(const TClone* c) { return {c->X(), c->Y()}; }

    // FProject is built on FHost, so FHost must be declared first.
    TTestHost FHost;
    TProject FProject{FHost};
    TSelection FSel;
};

} // namespace

TEST_F(SelectionTest, RectangleEnclosesTheCirclesButRightAndBottomNeverGoBelowZero)
{
    struct Case {
        std::vector<std::pair<qint32, qint32>> centres;
        TRect rect;
    };
    // Left and top may be negative, but right and bottom stop at 0: a centre at -50 gives -63 on
    // the left, while -37 on the right becomes 0.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{100, 50}}, {87, 37, 113, 63}},
        {{{-50, -50}}, {-63, -63, 0, 0}},
        {{{100, 50}, {150, 50}}, {87, 37, 163, 63}},
        {{{100, 50}, {10, 200}}, {-3, 37, 113, 213}},
    };
    for (const Case& c : cases) {
        TSelection selection;
        for (auto [x, y] : c.centres)
            selection.Add(Pixel(x, y));
        EXPECT_EQ(selection.Rect(), c.rect) << c.centres.size();
        selection.UpdateRect();
        EXPECT_EQ(selection.Rect(), c.rect) << "incremental growth must equal a recomputation";
    }
}

TEST_F(SelectionTest, AddingTwiceKeepsOneEntryAndRecomputesTheRubberBand)
{
    TPixel* p = Pixel(100, 50);
    FSel.Add(p);
    FSel.SetRect({0, 0, 500, 500});
    EXPECT_EQ(FSel.Rect(), (TRect{0, 0, 500, 500}));
    FSel.Add(p);
    EXPECT_EQ(FSel.Count(), 1);
    EXPECT_EQ(FSel.Rect(), (TRect{87, 37, 113, 63}));
    // A new item after a rubber band also recomputes from all items.
    FSel.SetRect({0, 0, 1, 1});
    // Growing the band instead would have kept 0, 0 as the corner.
    FSel.Add(Pixel(150, 50));
    EXPECT_EQ(FSel.Rect(), (TRect{87, 37, 163, 63}));
    FSel.SetRect({5, 5, 6, 6});
    FSel.Clear();
    EXPECT_EQ(FSel.Rect(), TRect());
}

TEST_F(SelectionTest, ContainsByRectangleExcludesRightAndBottomEdges)
{
    FSel.Add(Pixel(100, 50));
    EXPECT_FALSE(FSel.Contains(113, 50, false));
    EXPECT_TRUE(FSel.Contains(112, 62, false));
    EXPECT_TRUE(FSel.Contains(87, 37, false));
    EXPECT_FALSE(FSel.Contains(100, 63, false));
    // By items the circle decides: the rectangle's corner is outside it.
    EXPECT_FALSE(FSel.Contains(88, 38, true));
    // 12 below the centre is within the radius of 13; the corner point was 12 off both ways, 288
    // against 169 when squared.
    EXPECT_TRUE(FSel.Contains(100, 62, true));
}

TEST_F(SelectionTest, HasPixelsOnlyWithARealPixel)
{
    TPixel* p = Pixel(10, 10);
    FSel.Add(Clone(p, 50, 50));
    EXPECT_FALSE(FSel.HasPixels());
    FSel.Add(p);
    EXPECT_TRUE(FSel.HasPixels());
}

TEST_F(SelectionTest, MoveMarksOnlyOnRealChangeAndRecomputes)
{
    FSel.Add(Pixel(100, 50));
    FSel.SetRect({0, 0, 1, 1});
    FSel.Move(0, 0);
    EXPECT_FALSE(FProject.Modyfied());
    EXPECT_EQ(FSel.Rect(), (TRect{87, 37, 113, 63}));
    FSel.Move(5, -5);
    EXPECT_TRUE(FProject.Modyfied());
    EXPECT_EQ(At(FSel[0]), std::make_pair(105, 45));
    EXPECT_EQ(FSel.Rect(), (TRect{92, 32, 118, 58}));
}

TEST_F(SelectionTest, RotateTurnsClockwiseAboutTheCentreWithEvenRounding)
{
    TPixel* a = Pixel(100, 50);
    TPixel* b = Pixel(150, 50);
    FSel.Add(a);
    FSel.Add(b);
    // The rectangle 87..163 by 37..63 has its centre at 125, 50. With y growing downwards, a moves
    // from 25 left of it to 25 above it.
    FSel.Rotate(std::numbers::pi / 2);
    EXPECT_EQ(At(a), std::make_pair(125, 25));
    EXPECT_EQ(At(b), std::make_pair(125, 75));
    EXPECT_EQ(FSel.Rect(), (TRect{112, 12, 138, 88}));
    FSel.Rotate(-std::numbers::pi / 2);
    EXPECT_EQ(At(a), std::make_pair(100, 50));
    EXPECT_EQ(At(b), std::make_pair(150, 50));
}

TEST_F(SelectionTest, MirroringKeepsTheRectangleAndTwiceRestores)
{
    TPixel* a = Pixel(100, 50);
    TPixel* b = Pixel(150, 40);
    FSel.Add(a);
    FSel.Add(b);
    const TRect rect = FSel.Rect();
    ASSERT_EQ(rect, (TRect{87, 27, 163, 63}));
    // Mirrored within the rectangle: x becomes 87 + 163 - x, so 100 gives 150. MirrorV turns y
    // into 27 + 63 - y, so 50 gives 40.
    FSel.MirrorH();
    EXPECT_EQ(At(a), std::make_pair(150, 50));
    EXPECT_EQ(At(b), std::make_pair(100, 40));
    EXPECT_EQ(FSel.Rect(), rect);
    FSel.MirrorV();
    EXPECT_EQ(At(a), std::make_pair(150, 40));
    EXPECT_EQ(At(b), std::make_pair(100, 50));
    FSel.MirrorV();
    FSel.MirrorH();
    EXPECT_EQ(At(a), std::make_pair(100, 50));
    EXPECT_EQ(At(b), std::make_pair(150, 40));
}
