/*
 * Exercises pixels, clones and frames that belong to a project: which setters mark the project as
 * modified, how a colour is derived, hit testing, labels, copying and the saved records. The
 * fixture fills pixels through the Store calls, which leave the modified flag alone, so a mark
 * seen later comes from the call under test. Record tests write through Saved into memory and
 * compare the result with bytes spelled out by TBytes. The last test works without the fixture
 * because it needs two projects at once.
 */
#include "project/frame.h"
#include "project/pixel.h"
#include "project/project.h"
#include "project/stream.h"
#include "support/memorydevice.h"
#include "support/projectbuilder.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the given save call on a stream over an in-memory buffer. Flush has to come before the
// return, so that whatever the stream still holds reaches the array.
QByteArray Saved(const std::function<void(TWriteStream&)>& save)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TWriteStream stream(buffer);
    save(stream);
    stream.Flush();
    return data;
}

class PixelTest : public ::testing::Test {
protected:
    // A project-owned pixel with a known colour; the project starts unmodified.
    TPixel* AddPixel(qint32 x, qint32 y, qint32 id)
    {
        auto pixel = std::make_unique<TPixel>(&FProject);
        pixel->StorePosition(x, y);
        pixel->StoreId(id);
        pixel->StoreColor(10, 20, 30, 255, 0);
        // The template takes ownership here. The returned pointer is a plain view that is good for
        // as long as the template keeps the pixel.
        return FProject.Template().Pixels().Add(std::move(pixel));
    }
    // Declared before the project because members are built in this order and destroyed in
    // reverse: the project gets the host in its initializer, and the host outlives it.
    TTestHost FHost;
    TProject FProject{FHost};
};

} // namespace

TEST_F(PixelTest, NewPixelIsAllZeroAndItsOwnParent)
{
    TPixel pixel(&FProject);
    // A pixel answers with itself, so code that goes through Parent() gets a pixel for pixels and
    // clones alike.
    EXPECT_EQ(pixel.Parent(), &pixel);
    EXPECT_TRUE(pixel.IsPixel());
    EXPECT_EQ(pixel.Id(), 0);
    EXPECT_EQ(pixel.X(), 0);
    EXPECT_EQ(pixel.Y(), 0);
    EXPECT_EQ(pixel.Color(), 0u);
    EXPECT_EQ(pixel.Bright(), 0);
    EXPECT_EQ(pixel.Fade(), 0);
    EXPECT_FALSE(FProject.Modyfied());
}

TEST_F(PixelTest, SettersMarkTheProjectOnlyOnARealChange)
{
    struct Case {
        const char* name;
        std::function<void(TPixel&)> same;
        std::function<void(TPixel&)> changed;
    };
    const Case cases[] = {
        {"R", [](TPixel& p) { p.SetR(10); }, [](TPixel& p) { p.SetR(11); }},
        {"G", [](TPixel& p) { p.SetG(20); }, [](TPixel& p) { p.SetG(21); }},
        {"B", [](TPixel& p) { p.SetB(30); }, [](TPixel& p) { p.SetB(31); }},
        {"Bright", [](TPixel& p) { p.SetBright(255); }, [](TPixel& p) { p.SetBright(0); }},
        {"Fade", [](TPixel& p) { p.SetFade(0); }, [](TPixel& p) { p.SetFade(-1); }},
        {"Id", [](TPixel& p) { p.SetId(4); }, [](TPixel& p) { p.SetId(5); }},
        {"X", [](TPixel& p) { p.SetX(100); }, [](TPixel& p) { p.SetX(101); }},
        {"Y", [](TPixel& p) { p.SetY(50); }, [](TPixel& p) { p.SetY(49); }},
        {"Color", [](TPixel& p) { p.SetColor(RGBToColor(10, 20, 30)); },
         [](TPixel& p) { p.SetColor(RGBToColor(10, 20, 31)); }},
        // The top byte of a colour is not part of it.
        {"Color top byte", [](TPixel& p) { p.SetColor(0xFF000000u | RGBToColor(10, 20, 30)); },
         [](TPixel& p) { p.SetColor(RGBToColor(0, 20, 30)); }},
    };
    // Each case gets its own host and project. The modified flag stays set once a change has
    // raised it, so a shared project would make the next equal-value check fail.
    for (const Case& c : cases) {
        TTestHost host;
        TProject project(host);
        TPixel pixel(&project);
        // The "same" lambdas in the table repeat these starting values. Change a number here and
        // its lambda must follow, or an equal value turns into a real change.
        pixel.StorePosition(100, 50);
        pixel.StoreId(4);
        pixel.StoreColor(10, 20, 30, 255, 0);
        c.same(pixel);
        EXPECT_FALSE(project.Modyfied()) << c.name << " with an equal value";
        c.changed(pixel);
        EXPECT_TRUE(project.Modyfied()) << c.name << " with a new value";
    }
}

TEST_F(PixelTest, CloneMovesMarkTheProjectOfItsParent)
{
    TPixel* parent = AddPixel(10, 10, 0);
    // The clone is built without a project of its own, so the mark seen below must have reached
    // FProject through the parent. Setting X to 0 first is no change, as a new clone already
    // stands at 0.
    TClone clone(nullptr, parent);
    clone.SetX(0);
    EXPECT_FALSE(FProject.Modyfied());
    clone.SetY(7);
    EXPECT_TRUE(FProject.Modyfied());
}

TEST_F(PixelTest, FrameTimeMarksOnlyOnChange)
{
    TFrame frame(&FProject);
    // A new frame has time 0, so this call changes nothing.
    frame.SetTime(0);
    EXPECT_FALSE(FProject.Modyfied());
    frame.SetTime(25);
    EXPECT_TRUE(FProject.Modyfied());
}

TEST_F(PixelTest, ColorIsScaledByBrightnessOnlyInShowMode)
{
    struct Case {
        quint8 r, g, b, bright;
        TColor show;
    };
    // Show mode scales each channel by bright/255 and rounds to the nearest. In the first row 255
    // gives 127 (0x7F), 128 gives 63.75 and so 64 (0x40), and 1 gives 0.498 and so 0. With red in
    // the lowest byte that makes 0x0000407F.
    const Case cases[] = {
        {255, 128, 1, 127, 0x0000407F},
        {200, 200, 200, 127, RGBToColor(100, 100, 100)},
        {255, 255, 255, 255, RGBToColor(255, 255, 255)},
        {255, 255, 255, 0, 0},
        {0x12, 0x34, 0x56, 255, RGBToColor(0x12, 0x34, 0x56)},
    };
    for (const Case& c : cases) {
        TPixel pixel(&FProject);
        pixel.StoreColor(c.r, c.g, c.b, c.bright, -7);
        // The mode must be set again for each pixel, because the round before left the project in
        // show mode.
        for (TProjectMode mode : {modeTemplateEdit, modeAnimationEdit}) {
            FProject.SetMode(mode);
            EXPECT_EQ(pixel.Color(), RGBToColor(c.r, c.g, c.b));
        }
        FProject.SetMode(modeAnimationShow);
        EXPECT_EQ(pixel.Color(), c.show) << int(c.r) << " bright " << int(c.bright);
    }
}

TEST_F(PixelTest, HitTestIsStrictlyInsideTheRadius)
{
    struct Case {
        qint32 dx, dy;
        bool hit;
    };
    // The radius is 13 and the edge itself is outside. (9, 9) hits as 81 + 81 = 162 is below 169,
    // while (12, 5) misses as 144 + 25 is exactly 169.
    const Case cases[] = {
        {0, 0, true}, {12, 0, true}, {0, -12, true}, {9, 9, true},
        {13, 0, false}, {12, 5, false}, {-5, -12, false}, {100, 100, false},
    };
    TPixel pixel(&FProject);
    pixel.StorePosition(200, 300);
    for (const Case& c : cases)
        EXPECT_EQ(pixel.HitTest(200 + c.dx, 300 + c.dy), c.hit) << c.dx << "," << c.dy;
}

TEST_F(PixelTest, HitTestDoesNotWrapForFarPoints)
{
    TPixel pixel(&FProject);
    // The points lie 4,000,000,000 apart on each axis, which does not fit in a qint32. The square
    // of that, 1.6e19, does not fit in a qint64 either, so widening to 64 bits before squaring
    // would not be enough.
    pixel.StorePosition(-2000000000, -2000000000);
    EXPECT_FALSE(pixel.HitTest(2000000000, 2000000000));
}

TEST_F(PixelTest, ExtendRectGrowsOnlyWhereTheCircleSticksOut)
{
    TPixel pixel(&FProject);
    pixel.StorePosition(100, 50);
    // With radius 13 the circle spans 87 to 113 across and 37 to 63 down. It sticks out on the
    // left (87 < 90) and at the bottom (63 > 60); the other two edges already enclose it and stay.
    qint32 left = 90, top = 0, right = 120, bottom = 60;
    pixel.ExtendRect(left, top, right, bottom);
    EXPECT_EQ(left, 87);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 120);
    EXPECT_EQ(bottom, 63);
}

TEST_F(PixelTest, LabelOfACloneIsPixelCountPlusParentId)
{
    TPixel* three = nullptr;
    for (int i = 0; i < 10; ++i) {
        TPixel* pixel = AddPixel(10 * i, 0, i);
        if (i == 3)
            three = pixel;
    }
    TClone clone(&FProject, three);
    // Ten pixels plus parent id 3 give 13, so clone labels start after the last pixel's label.
    EXPECT_EQ(clone.LabelNumber(), 13);
    EXPECT_EQ(three->LabelNumber(), 3);
}

TEST_F(PixelTest, PixelRecordIsSeventeenLittleEndianBytesWithSignedFade)
{
    TPixel pixel(&FProject);
    pixel.StorePosition(-1, 0x0102);
    pixel.StoreId(7);
    pixel.StoreColor(1, 2, 3, 200, -1);
    const QByteArray bytes = Saved([&](TWriteStream& s) { pixel.Save(s); });
    // Three 32-bit numbers and five single bytes make the 17. Fade is signed, so -1 is stored as
    // 0xFF and has to come back as -1, not 255.
    EXPECT_EQ(bytes, TBytes().I32(-1).I32(0x0102).I32(7).U8(1).U8(2).U8(3).U8(200).U8(0xFF).Data());
    ASSERT_EQ(bytes.size(), 17);

    TMemoryDevice device(bytes);
    TReadStream stream(device);
    const auto loaded = TPixel::Load(&FProject, stream);
    EXPECT_EQ(loaded->X(), -1);
    EXPECT_EQ(loaded->Y(), 0x0102);
    EXPECT_EQ(loaded->Id(), 7);
    EXPECT_EQ(loaded->PlainColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(loaded->Bright(), 200);
    EXPECT_EQ(loaded->Fade(), -1);
    EXPECT_EQ(loaded->Parent(), loaded.get());
    EXPECT_FALSE(FProject.Modyfied());
}

TEST_F(PixelTest, CloneRecordWritesTheParentsCurrentId)
{
    TPixel* parent = AddPixel(0, 0, 4);
    TClone clone(&FProject, parent);
    clone.StorePosition(30, -40);
    // The id changes after the clone was made. The record must hold 9 and not 4, which fails if a
    // clone keeps its own copy of the id.
    parent->StoreId(9);
    EXPECT_EQ(Saved([&](TWriteStream& s) { clone.Save(s); }), TBytes().I32(9).I32(30).I32(-40).Data());
}

TEST_F(PixelTest, CopyFromWithoutPositionTakesColourAndIdOnly)
{
    TPixel source(&FProject);
    source.StorePosition(5, 6);
    source.StoreId(42);
    source.StoreColor(1, 2, 3, 4, -5);
    TPixel target(&FProject);
    target.StorePosition(70, 80);
    // Position is left out here, so 70 and 80 must survive; the second call below overwrites them.
    // Neither form marks the project, although values really change.
    target.CopyFrom(source, false);
    EXPECT_EQ(target.X(), 70);
    EXPECT_EQ(target.Y(), 80);
    EXPECT_EQ(target.Id(), 42);
    EXPECT_EQ(target.PlainColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(target.Bright(), 4);
    EXPECT_EQ(target.Fade(), -5);
    target.CopyFrom(source, true);
    EXPECT_EQ(target.X(), 5);
    EXPECT_EQ(target.Y(), 6);
    EXPECT_FALSE(FProject.Modyfied());
}

TEST(NextPixelIdTest, EveryProjectNumbersFromItsOwnCount)
{
    // Two projects live side by side (the open one and one read beside it,
    // an export's copy): neither's numbering moves the other's.
    TTestHost host;
    TProject first(host);
    first.AddPixel(10, 10);
    first.AddPixel(40, 10);
    {
        TProject second(host);
        EXPECT_EQ(second.NextPixelId(), 0);
        EXPECT_EQ(second.AddPixel(10, 10)->Id(), 0);
        EXPECT_EQ(first.NextPixelId(), 2);
    }
    EXPECT_EQ(first.AddPixel(70, 10)->Id(), 2);
    EXPECT_EQ(first.NextPixelId(), 3);
}
