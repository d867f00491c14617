/*
 * Tests a project in memory: what it takes from the host's options, how it numbers, selects,
 * clones and deletes, and which changes mark it as modified or are told to its observer. Grid and
 * clone visibility are read when the project is built, so tests change FHost.Values first and then
 * rebuild FProject; the options for new pixels are read at each AddPixel. The modified flag and
 * the observer's counters are checked separately, since a change may be told without marking the
 * project.
 */
#include "grid/grid.h"
#include "project/project.h"
#include "support/testhost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// SetUp hands the counting observer to the first project only. A test that rebuilds FProject has
// to call SetObserver again if it wants to read the counters.
class ProjectTest : public ::testing::Test {
protected:
    // Ids in the order the template keeps its pixels, so a comparison checks order and numbering
    // together.
    std::vector<qint32> Ids() const
    {
        std::vector<qint32> ids;
        for (const TPixel* p : FProject->Template().Pixels())
            ids.push_back(p->Id());
        return ids;
    }
    // Counts what the project tells its document besides the frames.
    class TCountingObserver : public TProjectObserver {
    public:
        void FramesReset() override {}
        void FrameInserted(int) override {}
        void FrameRemoved(int) override {}
        void FramesChanged(int, int) override {}
        void CurrentFrameChanged(int) override {}
        void FileNameChanged() override { ++FileNames; }
        void ModeChanged() override { ++Modes; }
        void ScreenResized() override { ++Resizes; }
        void GridChanged() override { ++Grids; }
        int FileNames = 0, Modes = 0, Resizes = 0, Grids = 0;
    };
    void SetUp() override { FProject->SetObserver(&FSeen); }
    TTestHost FHost;
    std::unique_ptr<TProject> FProject = std::make_unique<TProject>(FHost);
    TCountingObserver FSeen;
};

// A debugger that records what the project asks of it.
class TRecordingDebugger : public TDebugHost {
public:
    bool Debug() const override { return FDebug; }
    void StartDebug(const TOwningList<TPixel>& pixels) override
    {
        // Debug() answers from this flag, so whoever asks after StartDebug sees debugging as
        // running until StopDebug.
        FDebug = true;
        Started = pixels.Count();
    }
    void StopDebug() override
    {
        FDebug = false;
        ++Stops;
    }
    // Starts at -1 to tell "was not started" from "started with no pixels", which would store 0.
    int Started = -1;
    int Stops = 0;

private:
    bool FDebug = false;
};

} // namespace

TEST_F(ProjectTest, NewProjectIsAnUnmodifiedSilverScreenInTemplateDesign)
{
    EXPECT_EQ(FProject->Width(), 800);
    EXPECT_EQ(FProject->Height(), 800);
    EXPECT_EQ(FProject->Bitmap().pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
    // The far corner of an 800 by 800 picture; checking it as well as the origin shows that the
    // fill covers the whole size.
    EXPECT_EQ(FProject->Bitmap().pixel(799, 799), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(FProject->Mode(), modeTemplateEdit);
    EXPECT_TRUE(FProject->Selection().IsEmpty());
    EXPECT_EQ(FProject->PixelCount(), 0);
    EXPECT_EQ(FProject->NextPixelId(), 0);
    EXPECT_FALSE(FProject->Modyfied());
    EXPECT_TRUE(FProject->CloneVisible());
    EXPECT_EQ(FProject->FileName(), QString());
}

TEST_F(ProjectTest, GridAndCloneVisibilityComeFromTheOptions)
{
    struct Case {
        bool hexagon, show, snap, cloneVisible;
    };
    for (const Case& c : {Case{false, true, true, true}, Case{true, false, true, false}, Case{true, true, false, true}}) {
        // The old project goes before the options change, and the new one is built after them.
        // Changing the options of a living project would not show here, as they are read on
        // construction.
        FProject.reset();
        FHost.Values.GridHexagon = c.hexagon;
        FHost.Values.GridSquare = !c.hexagon;
        FHost.Values.GridShow = c.show;
        FHost.Values.GridSnap = c.snap;
        FHost.Values.CloneVisible = c.cloneVisible;
        FProject = std::make_unique<TProject>(FHost);
        TGrid& grid = FProject->Grid();
        // The cast to a pointer yields null for any other kind of grid, so the comparison covers
        // both directions: hexagon when asked for, not hexagon otherwise.
        EXPECT_EQ(dynamic_cast<THexagonGrid*>(&grid) != nullptr, c.hexagon);
        EXPECT_EQ(grid.Visibled(), c.show);
        // "Show grid" off and "Snap to grid" on: hidden, still snapping.
        EXPECT_EQ(grid.Enabled(), c.snap);
        EXPECT_EQ(FProject->CloneVisible(), c.cloneVisible);
        EXPECT_FALSE(FProject->Modyfied());
    }
}

TEST_F(ProjectTest, AddPixelNumbersByPlaceAlsoAfterADeletion)
{
    FProject->AddPixel(10, 10);
    TPixel* middle = FProject->AddPixel(40, 10);
    FProject->AddPixel(70, 10);
    EXPECT_EQ(Ids(), (std::vector<qint32>{0, 1, 2}));
    FProject->Selection().Add(middle);
    FProject->DeleteSelected();
    // Removing the middle pixel renumbers the ones behind it: the pixel that had id 2 now has 1.
    // Ids therefore stay 0 to count - 1 without gaps.
    EXPECT_EQ(Ids(), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(FProject->NextPixelId(), 2);
    // Number 3 would be a lamp a two-pixel script cannot address.
    EXPECT_EQ(FProject->AddPixel(100, 10)->Id(), 2);
}

TEST_F(ProjectTest, AddPixelTakesTheNewPixelOptionsAndWorksOnlyInTemplateDesign)
{
    // The project already exists when these options are set, so AddPixel must ask the host at the
    // time of the call.
    FHost.Values.PixelColor = RGBToColor(1, 2, 3);
    FHost.Values.Fade = -4;
    FHost.Values.Bright = 200;
    TPixel* p = FProject->AddPixel(5, 6);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PlainColor(), RGBToColor(1, 2, 3));
    EXPECT_EQ(p->Fade(), -4);
    EXPECT_EQ(p->Bright(), 200);
    for (TProjectMode mode : {modeAnimationEdit, modeAnimationShow}) {
        FProject->SetMode(mode);
        // Outside template design AddPixel returns null and adds nothing, so callers have to check
        // the pointer before using it.
        EXPECT_EQ(FProject->AddPixel(50, 50), nullptr);
    }
    EXPECT_EQ(FProject->PixelCount(), 1);
}

TEST_F(ProjectTest, AddPixelMarksOnlyWhenAnOptionValueDiffersFromZero)
{
    // A new pixel starts with zeros, so an option of 0 is no change to it. The position (5, 6)
    // differs from zero and still does not mark. The test counts on the host's other pixel options
    // being zero.
    FHost.Values.Bright = 0;
    FProject->AddPixel(5, 6);
    EXPECT_FALSE(FProject->Modyfied());
    FHost.Values.Bright = 255;
    FProject->AddPixel(50, 6);
    EXPECT_TRUE(FProject->Modyfied());
}

TEST_F(ProjectTest, FindAtPrefersPixelsAndFindsNothingInShowMode)
{
    TPixel* p = FProject->AddPixel(100, 100);
    auto clone = std::make_unique<TClone>(FProject.get(), p);
    clone->StorePosition(110, 100);
    TClone* c = FProject->Template().Clones().Add(std::move(clone));
    // x = 105 lies 5 away from both the pixel at 100 and the clone at 110, so both are hit and the
    // pixel wins. At x = 120 the pixel is 20 away and out of reach, and the clone, 10 away, is
    // found.
    EXPECT_EQ(FProject->FindAt(105, 100), p);
    EXPECT_EQ(FProject->FindAt(120, 100), c);
    EXPECT_EQ(FProject->FindAt(300, 300), nullptr);
    FProject->SetMode(modeAnimationEdit);
    EXPECT_EQ(FProject->FindAt(100, 100), p);
    FProject->SetMode(modeAnimationShow);
    EXPECT_EQ(FProject->FindAt(100, 100), nullptr);
}

TEST_F(ProjectTest, SelectRectExcludesRightEdgeAndSelectAllSkipsNegativeCentres)
{
    TPixel* inside = FProject->AddPixel(99, 50);
    FProject->AddPixel(100, 50);
    TPixel* negative = FProject->AddPixel(-5, 50);
    // Centres decide, and the right edge is not part of the rectangle: 99 is in, 100 is out, and
    // -5 lies left of it.
    FProject->SelectRect(0, 0, 100, 100);
    ASSERT_EQ(FProject->Selection().Count(), 1);
    EXPECT_EQ(FProject->Selection()[0], inside);
    FProject->SelectAll();
    // Both pixels with a centre at or above zero are selected, and the one that was selected
    // before is counted once.
    EXPECT_EQ(FProject->Selection().Count(), 2);
    EXPECT_FALSE(FProject->Selection().Includes(negative));
}

TEST_F(ProjectTest, DeleteSelectedTakesClonesWithTheirPixelButNotPixelsOfSelectedClones)
{
    TPixel* a = FProject->AddPixel(10, 10);
    TPixel* b = FProject->AddPixel(40, 10);
    FProject->Selection().Add(a);
    FProject->Selection().Add(b);
    // The clones are added in the same order as their pixels, a before b, and the two lookups
    // below rely on that.
    FProject->CloneSelection(0, 0, true);
    FProject->Selection().Clear();
    ASSERT_EQ(FProject->CloneCount(), 2);
    TClone* cloneOfA = FProject->Template().Clones()[0];
    TClone* cloneOfB = FProject->Template().Clones()[1];

    // Only a clone selected: it leaves the selection, the layout stays, the
    // project is marked all the same.
    FProject->Selection().Add(cloneOfB);
    FProject->DeleteSelected();
    EXPECT_EQ(FProject->PixelCount(), 2);
    EXPECT_EQ(FProject->CloneCount(), 2);
    EXPECT_TRUE(FProject->Modyfied());
    EXPECT_TRUE(FProject->Selection().IsEmpty());

    // A pixel and one of its clones: both go, and so does nothing else.
    FProject->Selection().Add(a);
    FProject->Selection().Add(cloneOfA);
    FProject->DeleteSelected();
    // The project has dropped both a and cloneOfA at this point, so neither pointer may be used
    // from here on.
    EXPECT_EQ(FProject->PixelCount(), 1);
    ASSERT_EQ(FProject->CloneCount(), 1);
    EXPECT_EQ(FProject->Template().Clones()[0]->Parent(), b);
    // With a gone, b moves to the first place and its id falls from 1 to 0.
    EXPECT_EQ(b->Id(), 0);
    EXPECT_EQ(FProject->Selection().Rect(), TRect());
}

TEST_F(ProjectTest, DeleteSelectedOnEmptySelectionDoesNothing)
{
    const qint32 pixels = FProject->PixelCount();
    // An empty selection returns without a mark. That differs from a selection holding just a
    // clone, where nothing is removed either but the project is marked.
    FProject->DeleteSelected();
    EXPECT_FALSE(FProject->Modyfied());
    EXPECT_EQ(FProject->PixelCount(), pixels);
}

TEST_F(ProjectTest, CloneSelectionPlacesBesideOrBelowTheRectangleAndSkipsClones)
{
    struct Case {
        qint32 dx, dy;
        bool horizontal;
        std::pair<qint32, qint32> at;
    };
    // The pixel at (100, 50) has radius 13, so its rectangle is 26 wide and high. Placed beside
    // it, a clone lands at x = 100 + 26 + dx, so dx = 10 gives 136 and dy is ignored. Placed
    // below, it lands at y = 50 + 26 + dy, so dy = 7 gives 83 and dx is ignored.
    for (const Case& c : {Case{0, 0, true, {126, 50}}, Case{0, 0, false, {100, 76}}, Case{10, 7, true, {136, 50}},
                          Case{10, 7, false, {100, 83}}}) {
        FProject.reset();
        FProject = std::make_unique<TProject>(FHost);
        TPixel* p = FProject->AddPixel(100, 50);
        FProject->Selection().Add(p);
        FProject->CloneSelection(c.dx, c.dy, c.horizontal);
        ASSERT_EQ(FProject->CloneCount(), 1);
        const TClone* clone = FProject->Template().Clones()[0];
        EXPECT_EQ(std::make_pair(clone->X(), clone->Y()), c.at);
        EXPECT_EQ(clone->Parent(), p);
        EXPECT_EQ(FProject->Selection().Count(), 1) << "new clones are not selected";
        // Clones in the selection are skipped.
        FProject->Selection().Clear();
        FProject->Selection().Add(FProject->Template().Clones()[0]);
        FProject->CloneSelection(0, 0, true);
        EXPECT_EQ(FProject->CloneCount(), 1);
    }
}

TEST_F(ProjectTest, EraseClonesEmptiesSelectionAndMarksEvenWithoutClones)
{
    FHost.Values.Bright = 0;
    FProject.reset();
    FProject = std::make_unique<TProject>(FHost);
    // The first call on a fresh project, so the mark checked next can come from nowhere else.
    FProject->EraseClones();
    EXPECT_TRUE(FProject->Modyfied());
    TPixel* p = FProject->AddPixel(10, 10);
    FProject->Selection().Add(p);
    FProject->CloneSelection(0, 0, true);
    FProject->EraseClones();
    EXPECT_EQ(FProject->CloneCount(), 0);
    // The selection held a pixel and no clone, yet it is emptied too; the pixel itself stays in
    // the template.
    EXPECT_TRUE(FProject->Selection().IsEmpty());
    EXPECT_EQ(FProject->PixelCount(), 1);
}

TEST_F(ProjectTest, ResetColorsBlacksOutButKeepsBrightnessAndFade)
{
    FHost.Values.PixelColor = RGBToColor(9, 8, 7);
    FHost.Values.Fade = 3;
    TPixel* p = FProject->AddPixel(10, 10);
    FProject->ResetColors();
    EXPECT_EQ(p->PlainColor(), 0u);
    // This 255 is the host's default for new pixels, given by AddPixel. ResetColors touches the
    // three colour channels only.
    EXPECT_EQ(p->Bright(), 255);
    EXPECT_EQ(p->Fade(), 3);
}

TEST_F(ProjectTest, PropertiesMarkOnChangeOnlyAndSomeNeverMark)
{
    struct Case {
        const char* name;
        std::function<void(TProject&)> change;
        bool marks;
    };
    // The "equal" rows repeat what a new project already has. Width, height, mode and grid get
    // values that differ from the initial ones and still must not mark, so a false in the last
    // column does not mean that nothing changed.
    const Case cases[] = {
        {"equal file name", [](TProject& p) { p.SetFileName(QString()); }, false},
        {"file name", [](TProject& p) { p.SetFileName(QStringLiteral("/tmp/x.lcwbp")); }, true},
        {"equal description", [](TProject& p) { p.SetDescription(QString()); }, false},
        {"description", [](TProject& p) { p.SetDescription(QStringLiteral("hall")); }, true},
        {"equal clone visibility", [](TProject& p) { p.SetCloneVisible(true); }, false},
        {"clone visibility", [](TProject& p) { p.SetCloneVisible(false); }, true},
        {"mode", [](TProject& p) { p.SetMode(modeAnimationShow); }, false},
        {"width", [](TProject& p) { p.SetWidth(300); }, false},
        {"height", [](TProject& p) { p.SetHeight(300); }, false},
        {"grid", [](TProject& p) { p.SetGrid(std::make_unique<THexagonGrid>(13)); }, false},
        {"select all", [](TProject& p) { p.SelectAll(); }, false},
    };
    // A project for each row, because a mark left by one row would hide the result of the next.
    for (const Case& c : cases) {
        TTestHost host;
        TProject project(host);
        c.change(project);
        EXPECT_EQ(project.Modyfied(), c.marks) << c.name;
    }
}

TEST_F(ProjectTest, FileNameIsToldOnlyWhenItChanges)
{
    FProject->SetFileName(QStringLiteral("a.lcwbp"));
    FProject->SetFileName(QStringLiteral("a.lcwbp"));
    EXPECT_EQ(FSeen.FileNames, 1);
}

TEST_F(ProjectTest, ResizingMakesANewSilverBitmapOnlyForANewSize)
{
    // Red serves as a tracer: a replaced bitmap would be silver again at (5, 5), so the colour
    // shows whether the old one was kept.
    FProject->Bitmap().fill(Qt::red);
    FProject->SetWidth(800);
    FProject->SetHeight(800);
    EXPECT_EQ(FProject->Bitmap().pixel(5, 5), qRgb(255, 0, 0)) << "same size keeps the picture";
    FProject->SetWidth(300);
    EXPECT_EQ(FProject->Width(), 300);
    EXPECT_EQ(FProject->Height(), 800);
    EXPECT_EQ(FProject->Bitmap().pixel(5, 5), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(FSeen.Resizes, 1) << "the control follows the new size only";
}

TEST_F(ProjectTest, SettingTheSameGridKeepsItAndANewOneIsTold)
{
    TGrid* grid = &FProject->Grid();
    // This hands over a second unique_ptr to the grid the project already owns. SetGrid has to
    // notice that and let go of the one it was given; plain assignment would end with the same
    // grid deleted twice.
    FProject->SetGrid(std::unique_ptr<TGrid>(grid));
    EXPECT_EQ(&FProject->Grid(), grid);
    EXPECT_EQ(FSeen.Grids, 0);
    FProject->SetGrid(std::make_unique<TSquareGrid>(13));
    // The new grid is created before the old one is dropped, so the two cannot share an address
    // and the comparison is reliable.
    EXPECT_NE(&FProject->Grid(), grid);
    EXPECT_EQ(FSeen.Grids, 1);
}

TEST_F(ProjectTest, ModeChangeIsToldOnlyWhenDifferent)
{
    FProject->SetMode(modeTemplateEdit);
    EXPECT_EQ(FSeen.Modes, 0);
    FProject->SetMode(modeAnimationEdit);
    EXPECT_EQ(FSeen.Modes, 1);
}

TEST_F(ProjectTest, DebugModeStartsOnTheTemplateAndEndsDarkInShowMode)
{
    TRecordingDebugger debugger;
    FProject->SetDebugger(&debugger);
    FHost.Values.PixelColor = RGBToColor(200, 100, 50);
    FHost.Values.Fade = 7;
    FProject->AddPixel(10, 10);
    FProject->AddPixel(40, 10);
    FProject->SetDebugMode(true);
    EXPECT_TRUE(FProject->DebugMode());
    EXPECT_EQ(debugger.Started, 2);
    // The pixels added above took options other than zero, so the project is already marked. What
    // counts is that leaving debug mode does not alter the flag, hence the comparison with the
    // value taken before.
    const bool modified = FProject->Modyfied();
    FProject->SetDebugMode(false);
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_EQ(debugger.Stops, 1);
    EXPECT_EQ(FProject->Mode(), modeAnimationShow);
    // Ending debug mode clears brightness and fade along with the colour, which goes further than
    // ResetColors. The ids stay, as the check after the loop shows.
    for (const TPixel* p : FProject->Template().Pixels()) {
        EXPECT_EQ(p->PlainColor(), 0u);
        EXPECT_EQ(p->Bright(), 0);
        EXPECT_EQ(p->Fade(), 0);
    }
    EXPECT_EQ(Ids(), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(FProject->Modyfied(), modified);
}
