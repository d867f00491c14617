/*
 * Runs the screen's commands by action name and checks what they leave in the project: turned
 * pixels, placed clones, reordered and deleted frames, and a colour picked up by the mouse. The
 * fixture starts an empty project and keeps a pointer to it; a test places pixels, selects them or
 * chooses a frame, runs the command and reads the result from that same project. Pixels have to be
 * placed before the switch to tab 1, animation design, because they can be added in template
 * design only. Whether an action is enabled is read after Idle, which gives the actions time to
 * follow the project.
 */
#include "app/filldlg.h"
#include "app/opt.h"
#include "project/project.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QTabBar>
#include <QTest>

namespace {

// An empty project in the window, with pixels placed by each test.
class ScreenCommandsTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the project is started in the windows it prepares.
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
    }
    // Adds a pixel and stores its exact place afterwards, so the arguments of AddPixel do not
    // decide where it ends up.
    TPixel* Pixel(qint32 x, qint32 y)
    {
        TPixel* p = FProject->AddPixel(0, 0);
        EXPECT_NE(p, nullptr) << "pixels are added in template design only";
        // EXPECT_NE does not stop the test, so a null pixel is kept from being used here and is
        // handed on to the caller.
        if (p)
            p->StorePosition(x, y);
        return p;
    }
    void Run(const char* name) { RunCommand(name); }
    TProject* FProject = nullptr;
};

} // namespace

TEST_F(ScreenCommandsTest, RotationIsPulledBackOntoTheScreen)
{
    // A column at the left edge turns into a row that would start at -100.
    TPixel* top = Pixel(13, 100);
    Pixel(13, 200);
    TPixel* bottom = Pixel(13, 300);
    FProject->SelectAll();
    // The column turns about its centre (13, 200): the bottom pixel would land at x = -87 and the
    // top one at 113. The row's left edge is then -100, so everything moves right by 100, to 13
    // and 213.
    Run("ActRotateR");
    EXPECT_EQ(FProject->Selection().Rect().Left, 0);
    EXPECT_EQ(top->Y(), bottom->Y());
    EXPECT_EQ(bottom->X(), 13) << "clockwise: the bottom goes left";
    EXPECT_EQ(top->X(), 213);

    // Back to the left: the rotated row stays within the width, so nothing moves it.
    Run("ActRotateL");
    // The row's centre is now (113, 200), and turning about it puts the top pixel 100 above, at
    // (113, 100). The column does not return to x = 13, because the shift is not undone.
    EXPECT_EQ(top->X(), 113);
    EXPECT_EQ(top->Y(), 100);
}

TEST_F(ScreenCommandsTest, ClonesGoBesideTheSelectionOrBesideEverything)
{
    // The selected pixel is at (100, 100) and a clone goes 26 further. Beside the selection that
    // is x = 126; beside everything it counts from the rightmost pixel, 600 + 26 = 626; below
    // everything from the lowest, 200 + 26 = 226.
    struct Case {
        const char* Name;
        bool FreeSpace;
        bool Right;
        QPoint Clone;
    };
    const Case cases[] = {
        {"beside the selection", false, true, {126, 100}},
        {"beside everything on the screen", true, true, {626, 100}},
        {"below everything on the screen", true, false, {100, 226}},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty screen, as clones or pixels left by the case before
        // would move the edge of "everything".
        FProject->EraseClones();
        FProject->SelectAll();
        FProject->DeleteSelected();
        TPixel* a = Pixel(100, 100);
        Pixel(600, 100);
        Pixel(300, 200);
        TOptionValues options;
        options.CloneToFreeSpace = c.FreeSpace;
        options.CloneToRight = c.Right;
        FWindows->Opt->SetValues(options);
        FProject->Selection().Add(a);
        // Brings the selection's rectangle up to the pixel just added, before the command runs.
        FProject->Selection().UpdateRect();
        Run("ActClone");
        ASSERT_EQ(FProject->CloneCount(), 1) << c.Name;
        const TClone* clone = FProject->Template().Clones()[0];
        EXPECT_EQ(QPoint(clone->X(), clone->Y()), c.Clone) << c.Name;
        EXPECT_EQ(FProject->Selection().Count(), 1) << c.Name << ": the selection is what it was";
    }
}

TEST_F(ScreenCommandsTest, FrameCommandsKeepAChosenRow)
{
    FWindows->LCW->ShowPanel(FWindows->AnimForm);
    Pixel(100, 100);
    FWindows->WorkScreen->Tabs()->setCurrentIndex(1);
    // The times serve as labels: 1, 2 and 3 tell the frames apart after they are moved or deleted.
    for (quint8 t : {1, 2, 3})
        FProject->AddFrame()->SetTime(t);
    auto times = [this] {
        std::vector<int> result;
        for (const TFrame* f : FProject->Frames())
            result.push_back(f->Time());
        return result;
    };

    // The middle row, time 2, changes places with the row above it.
    FProject->SetFrameIndex(1);
    Run("ActUpFrame");
    EXPECT_EQ(times(), (std::vector<int>{2, 1, 3}));
    FProject->SetFrameIndex(2);
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActDnFrame"]->isEnabled()) << "the last row cannot go down";

    // Deleting the last row chooses the new last row.
    Run("ActDelFrame");
    EXPECT_EQ(times(), (std::vector<int>{2, 1}));
    EXPECT_EQ(FProject->FrameIndex(), 1);
    // Deleting the first row chooses the row that followed it.
    FProject->SetFrameIndex(0);
    Run("ActDelFrame");
    EXPECT_EQ(times(), (std::vector<int>{1}));
    EXPECT_EQ(FProject->FrameIndex(), 0);
    Run("ActDelFrame");
    // No frame is left to choose, which the index shows as -1.
    EXPECT_EQ(FProject->FrameIndex(), -1);
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActDelAllFrames"]->isEnabled());
}

TEST_F(ScreenCommandsTest, TheEyedroppersColourOutlivesAnimationDesign)
{
    TPixel* source = Pixel(100, 100);
    TPixel* target = Pixel(200, 100);
    source->StoreColor(1, 2, 3, 40, -5);
    FWindows->LCW->show();
    TWorkScreen* screen = FWindows->WorkScreen;
    FWindows->LCW->ShowPanel(screen);
    screen->Tabs()->setCurrentIndex(1);
    QWidget* pb = screen->PB();
    // Alt with the left button picks up the colour, brightness and fade of the pixel under the
    // mouse; the plain click further down puts them on the target.
    QTest::mouseClick(pb, Qt::LeftButton, Qt::AltModifier, screen->ToControl(QPoint(100, 100)));

    // Each mode has a tool of its own: coming back to animation design makes
    // a new colour tool.
    for (const int other : {0, 2}) {
        SCOPED_TRACE(other);
        screen->Tabs()->setCurrentIndex(other);
        screen->Tabs()->setCurrentIndex(1);
        const auto* fill = dynamic_cast<const TToolFill*>(screen->Tool());
        // Stops the test if the tool is of another type, as the lines below read through the
        // pointer.
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->Values().Color, RGBToColor(1, 2, 3));
        EXPECT_EQ(fill->Values().Bright, 40);
        EXPECT_EQ(fill->Values().Fade, -5);
    }
    QTest::mouseClick(pb, Qt::LeftButton, {}, screen->ToControl(QPoint(200, 100)));
    EXPECT_EQ(target->PlainColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(target->Bright(), 40);
    EXPECT_EQ(target->Fade(), -5);

    // The colour dialog holds it too, over a restart.
    RestartWindows();
    // Read through FWindows again, not through pointers taken before the restart.
    EXPECT_EQ(FWindows->FillDlg->DlgColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(FWindows->FillDlg->BrightValue(), 40);
    EXPECT_EQ(FWindows->FillDlg->FadeValue(), -5);
}
