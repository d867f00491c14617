/*
 * Draws small projects into their bitmap and reads points back, so the tests judge the picture
 * itself and not the calls that made it. The fixture holds one lamp at (100, 100); a test changes
 * the project, calls Draw() and then samples the result. Edges are antialiased, so outlines are
 * judged by the darkest or most saturated point of a short strip and against limits, while flat
 * areas are compared exactly. Where a setting must leave no trace once it is undone, a copy of the
 * earlier picture is compared as a whole.
 */
#include "grid/grid.h"
#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

namespace {

// Drawing needs fonts, so these run in the window test program.
class DrawingTest : public ::testing::Test {
protected:
    // The host's values are filled in before the project is built on that host, so whatever the
    // project reads while it is constructed is already in place.
    void SetUp() override
    {
        FHost.Values.GridShow = false;
        FHost.Values.Background = RGBToColor(10, 20, 30);
        FProject = std::make_unique<TProject>(FHost);
        FPixel = FProject->AddPixel(100, 100);
        FPixel->SetId(7);
    }
    QRgb At(int x, int y) const { return FProject->Bitmap().pixel(x, y); }
    // The darkest point of the circle's top edge: its outline colour.
    QRgb Outline(int x, int y) const
    {
        // Starts from white, so the first darker point replaces it; the five rows allow for the
        // ring's edge being spread over neighbouring rows by antialiasing.
        QRgb darkest = qRgb(255, 255, 255);
        for (int dy = -15; dy <= -11; ++dy)
            if (qGray(At(x, y + dy)) < qGray(darkest))
                darkest = At(x, y + dy);
        return darkest;
    }
    TClone* AddClone(int x, int y)
    {
        auto clone = std::make_unique<TClone>(FProject.get(), FPixel);
        clone->StorePosition(x, y);
        return FProject->Template().Clones().Add(std::move(clone));
    }

    // The host is declared before the project because members are destroyed in reverse order: the
    // project refers to the host and has to go first.
    TTestHost FHost;
    std::unique_ptr<TProject> FProject;
    TPixel* FPixel = nullptr;
};

} // namespace

TEST_F(DrawingTest, TemplateDesignShowsNumberedRingsOnLightGrey)
{
    FProject->Draw();
    EXPECT_EQ(At(5, 5), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_LT(qGray(Outline(100, 100)), 80) << "a black ring (antialiased)";
    // Inside the ring: the number, not a fill.
    EXPECT_EQ(At(100 - 9, 100), qRgb(0xF0, 0xF0, 0xF0));
    // Counts dark points in a box 9 wide and 15 high around the centre. The point checked just
    // before, 9 left of the centre, lies outside this box but inside the ring, so it must still be
    // background.
    int dark = 0;
    for (int y = 93; y <= 107; ++y)
        for (int x = 96; x <= 104; ++x)
            dark += qGray(At(x, y)) < 128;
    EXPECT_GT(dark, 5) << "the label 7 is drawn in the circle";
}

TEST_F(DrawingTest, GridIsDrawnUnderThePixelsInTemplateDesignOnly)
{
    // Switched on at the project's own grid, since SetUp turned it off in the host's values. The
    // point (13, 5) is on a grid line and far from the lamp, so it changes with the mode alone.
    FProject->Grid().SetVisibled(true);
    FProject->Draw();
    EXPECT_EQ(At(13, 5), qRgb(0xC0, 0xC0, 0xC0));
    FProject->SetMode(modeAnimationEdit);
    FProject->Draw();
    EXPECT_EQ(At(13, 5), qRgb(0xF0, 0xF0, 0xF0));
}

TEST_F(DrawingTest, AnimationModesFillDiscsAndShowScalesByBrightness)
{
    FPixel->SetColor(RGBToColor(255, 0, 0));
    // Brightness 0 separates the two modes: editing ignores it and shows full red, while the show
    // scales red by it down to black.
    FPixel->SetBright(0);
    FProject->SetMode(modeAnimationEdit);
    FProject->Draw();
    EXPECT_EQ(At(100, 100), qRgb(255, 0, 0)) << "a pure red disc without a number";
    EXPECT_EQ(At(5, 5), qRgb(0xF0, 0xF0, 0xF0));
    FProject->SetMode(modeAnimationShow);
    FProject->Draw();
    EXPECT_EQ(At(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(At(5, 5), qRgb(10, 20, 30)) << "the Background option";
}

TEST_F(DrawingTest, ClonesShowTheirParentsColourUnlessHidden)
{
    AddClone(200, 100);
    // The colour is set on the parent after the clone was added, so a clone that had kept the
    // colour from its creation would fail here.
    FPixel->SetColor(RGBToColor(0, 0, 255));
    FPixel->SetBright(255);
    FProject->SetMode(modeAnimationEdit);
    FProject->Draw();
    EXPECT_EQ(At(200, 100), qRgb(0, 0, 255));
    FProject->SetCloneVisible(false);
    FProject->Draw();
    EXPECT_EQ(At(200, 100), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(At(100, 100), qRgb(0, 0, 255)) << "pixels are still drawn";
}

TEST_F(DrawingTest, ShowModeTakesTheSelectedFramesColoursIntoTheTemplate)
{
    // The frame is added while the lamp is green, and the lamp turns yellow afterwards. Frame and
    // template now differ, so the colour on the picture tells which of them was drawn.
    FPixel->SetBright(255);
    FPixel->SetColor(RGBToColor(0, 255, 0));
    FProject->AddFrame();
    FPixel->SetColor(RGBToColor(255, 255, 0));
    FProject->SetMode(modeAnimationShow);
    FProject->Draw();
    EXPECT_EQ(At(100, 100), qRgb(255, 255, 0)) << "no row selected: the template's colours";
    FProject->SetFrameIndex(0);
    // Read after the row is selected, so that the comparison below covers Draw() alone: it
    // overwrites the template's colours but must not change the flag.
    const bool modified = FProject->Modyfied();
    FProject->Draw();
    EXPECT_EQ(At(100, 100), qRgb(0, 255, 0));
    EXPECT_EQ(FPixel->PlainColor(), RGBToColor(0, 255, 0)) << "the frame's colours stay in the template";
    EXPECT_EQ(FProject->Modyfied(), modified);
}

TEST_F(DrawingTest, GivenPixelsAreShownInsteadOfTheFrame)
{
    FProject->AddFrame();
    FProject->SetFrameIndex(0);
    FProject->SetMode(modeAnimationShow);
    TOwningList<TPixel> debug;
    auto copy = std::make_unique<TPixel>(FProject.get());
    // Magenta is neither the lamp's nor the frame's colour. The copy is given no position, yet its
    // colour must appear where the template's lamp stands.
    copy->StoreColor(255, 0, 255, 255, 0);
    debug.Add(std::move(copy));
    FProject->Draw(&debug);
    EXPECT_EQ(At(100, 100), qRgb(255, 0, 255));
}

TEST_F(DrawingTest, SelectionOnlyInTemplateDesignAndItsPenCarriesIntoTheAnimationModes)
{
    // Never drawn in template design: outlines are black.
    FProject->SetMode(modeAnimationEdit);
    // A white disc cannot be mistaken for a dark outline. The mode was set before the first draw,
    // because a draw in template design would already have left its pen behind.
    FPixel->SetColor(RGBToColor(255, 255, 255));
    FProject->Draw();
    const QRgb fresh = Outline(100, 100);
    EXPECT_LT(qGray(fresh), 80);

    FProject->SetMode(modeTemplateEdit);
    FProject->Selection().Add(FPixel);
    FProject->Draw();
    // A thick ring: dark three pixels wide across the outline.
    int dark = 0;
    // Walks down column 100 across the ring's top edge, three rows either side of row 87, and
    // counts the dark rows.
    for (int y = 84; y <= 90; ++y)
        dark += qGray(At(100, y)) < 100;
    EXPECT_GE(dark, 3);
    // The dotted frame around (87, 87, 113, 113).
    int frame = 0;
    // Walks along the frame's top edge, 26 points from x = 87 to 112. A solid line would change
    // all 26 and a missing one hardly any, so the count has to lie between.
    for (int x = 87; x < 113; ++x)
        frame += At(x, 87) != qRgb(0xF0, 0xF0, 0xF0);
    EXPECT_GT(frame, 5);
    EXPECT_LT(frame, 26) << "dotted, not solid";

    FProject->SetMode(modeAnimationEdit);
    FProject->Draw();
    // The same strip as for the first outline, now after a draw with a selection. The margin of 20
    // grey levels keeps small antialiasing differences from passing as a changed pen.
    const QRgb inherited = Outline(100, 100);
    EXPECT_GT(qGray(inherited), qGray(fresh) + 20) << "the selection frame's grey is the outline now";
    EXPECT_EQ(At(100, 87 - 3), qRgb(0xF0, 0xF0, 0xF0)) << "no selection marks outside template design";
}

TEST_F(DrawingTest, EmptyProjectIsBackgroundOnlyAndTheFlagIsKept)
{
    TTestHost host;
    host.Values.GridShow = false;
    TProject project(host);
    project.Draw();
    const QImage& image = project.Bitmap();
    // Samples a coarse raster instead of every point; the uneven steps of 37 and 41 keep the
    // samples from following a regular pattern.
    for (int y = 0; y < image.height(); y += 37)
        for (int x = 0; x < image.width(); x += 41)
            ASSERT_EQ(image.pixel(x, y), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(project.Modyfied());
}

namespace {

// The strongest colour on the circle's top edge: a tinted outline's colour.
QColor TintAt(const QImage& image, int x, int y)
{
    // Starts from the background grey, whose saturation is 0, and is replaced only by a stronger
    // colour. A black or grey outline therefore gives back saturation 0, which is how the tests
    // recognise an untinted ring.
    QColor best(0xF0, 0xF0, 0xF0);
    for (int dy = -15; dy <= -11; ++dy) {
        const QColor c = image.pixelColor(x, y + dy);
        if (c.hsvSaturation() > best.hsvSaturation())
            best = c;
    }
    return best;
}

// The bitmap's pixels inside a lamp's circle: where its label is.
QImage Inside(const QImage& image, int x, int y)
{
    // The square reaches 7 points each way, so its corners are about 9.9 from the centre. The
    // outline is looked for 11 to 15 away, so its tint does not get into the label comparison.
    return image.copy(x - 7, y - 7, 15, 15);
}

} // namespace

TEST_F(DrawingTest, TintedOutlinesTakeTheirControllersColourAndSelectionRingsStayBlack)
{
    TPixel* second = FProject->AddPixel(200, 100);
    FProject->Draw();
    // A deep copy, because the project's bitmap is drawn anew by the calls below.
    const QImage plain = FProject->Bitmap().copy();
    EXPECT_EQ(TintAt(plain, 100, 100).hsvSaturation(), 0) << "untinted: black rings";

    FProject->ControllerLook().Tint = true;
    FProject->Draw();
    const QColor tint = TintAt(FProject->Bitmap(), 100, 100);
    // The hue may differ by 12 degrees, since the thin line is blended with its surroundings.
    EXPECT_NEAR(tint.hsvHue(), ControllerColor(0).hsvHue(), 12);
    EXPECT_GT(tint.hsvSaturation(), 100);
    EXPECT_EQ(Inside(FProject->Bitmap(), 100, 100), Inside(plain, 100, 100))
        << "one controller: the number stays as it was";

    // A split being previewed: each lamp in its future controller's colour
    // and numbered on it, "2.0" for the first lamp of the second.
    FProject->ControllerLook().Tint = false;
    // One entry per lamp, giving the controller it would move to. The tint was switched off first,
    // so the colour found on the second lamp has to come from the preview.
    FProject->ControllerLook().Preview = {0, 1};
    FProject->Draw();
    EXPECT_NEAR(TintAt(FProject->Bitmap(), 200, 100).hsvHue(), ControllerColor(1).hsvHue(), 12);
    EXPECT_NE(Inside(FProject->Bitmap(), 200, 100), Inside(plain, 200, 100)) << "\"2.0\" instead of \"1\"";

    FProject->Selection().Add(second);
    FProject->Draw();
    EXPECT_EQ(TintAt(FProject->Bitmap(), 200, 100).hsvSaturation() < 60, true)
        << "the thick selection ring is black over the tint";

    // The preview and the selection both have to go before the last draw, or their colours and
    // rings would remain in the whole-picture comparison.
    FProject->ControllerLook().Preview.clear();
    FProject->Selection().Clear();
    FProject->Draw();
    EXPECT_EQ(FProject->Bitmap(), plain) << "no tint, no preview: the plain picture";
}

TEST_F(DrawingTest, NeighbouringControllersGetDistinctColours)
{
    // Compares each index with the next up to 80, so if colours repeat after fewer than that, the
    // place where they start again is covered too.
    for (qint32 c = 0; c < 80; ++c)
        EXPECT_NE(ControllerColor(c), ControllerColor(c + 1)) << c;
}

TEST_F(DrawingTest, SeveralControllersNumberEachLampByItsPlaceAndOneGivesThePlainPictureBack)
{
    // Replaces the 7 from SetUp, so the plain picture labels the first lamp 0.
    FPixel->SetId(0);
    FProject->AddPixel(200, 100);
    FProject->AddPixel(300, 100);
    FProject->Draw();
    const QImage plain = FProject->Bitmap().copy();

    // The second and third lamps on a controller of their own: "2.0" and
    // "2.1", the numbers its script gives them; the first keeps "1.0".
    TControllerPlan plan{{TController(QStringLiteral("A")), TController(QStringLiteral("B"))}, {0, 1, 1}};
    // Asserted because a refused plan would leave the single controller in place and make the
    // comparisons below meaningless. It has three entries for three lamps.
    ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
    FProject->Draw();
    const QImage split = FProject->Bitmap().copy();
    for (const int x : {100, 200, 300})
        EXPECT_NE(Inside(split, x, 100), Inside(plain, x, 100)) << x;
    EXPECT_EQ(TintAt(split, 200, 100).hsvSaturation(), 0) << "untinted: black rings";

    // The same places under another split give the same labels.
    plan.Assignment = {1, 0, 0};
    // The second lamp now comes first on the first controller, the place the first lamp had
    // before. The crops are taken at different positions but around the same offsets, so equal
    // labels give equal images.
    ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
    FProject->Draw();
    EXPECT_EQ(Inside(FProject->Bitmap(), 200, 100), Inside(split, 100, 100)) << "both \"1.0\"";

    FProject->Controllers().Reset();
    FProject->Draw();
    EXPECT_EQ(FProject->Bitmap(), plain);
}
