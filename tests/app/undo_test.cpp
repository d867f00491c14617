/*
 * Checks undo and redo through the whole window: edits reach the document as named steps, and the
 * menu, title, frame list, properties, screen and history panel follow them. The fixture saves a
 * small project and then clears the undo stack, so a test starts at the saved state with no steps
 * and can count its own from zero. Changes are made through menu commands, mouse handlers or the
 * document itself, and the results are read from the views and the project. Where a view updates
 * in an idle moment, Idle() has to run before it is read.
 */
#include "app/historypanel.h"
#include "app/lcw.h"
#include "app/objectinspector.h"
#include "app/propform.h"
#include "document/document.h"
#include "screen/animform.h"
#include "screen/tools.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QTableView>
#include <QTabBar>
#include <QTest>
#include <QUndoView>

namespace {

// An event filter that counts the paint events of the widget it is installed on.
class TPaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint event and 0 for any other.
        Count += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the watched widget still paints.
        return false;
    }
};

// A saved project of three pixels in a row with one frame, the screen, the
// frame list and the properties shown: the window as the user edits it.
class UndoWindowTest : public WindowsFixture {
protected:
    // The order matters: the project is filled and named, then saved, then its history is cleared.
    // Clearing also makes the stack clean, so undoing back to its start counts as unchanged.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        // The pixels land at x = 100, 160 and 220, all at y = 100; the tests below use these
        // places as they are.
        for (int i = 0; i < 3; ++i)
            FProject->AddPixel(100 + 60 * i, 100);
        FProject->AddFrame();
        // Saving needs a name; set here, it spares the prompt for one.
        FProject->SetFileName(TempPath(QStringLiteral("hall.lcwbp")));
        ASSERT_TRUE(FWindows->LCW->ProjectCommands().SaveProject());
        Document().UndoStack().clear();
        // The list type is spelled out because the three pointers have different classes, from
        // which no common type would be deduced.
        for (TPanel* panel : std::initializer_list<TPanel*>{FWindows->WorkScreen, FWindows->AnimForm, FWindows->PropForm})
            FWindows->LCW->ShowPanel(panel);
        Idle();
    }

    TDocument& Document() const { return FWindows->Document(); }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    // Counts the rows of the list's own model, not the project's frames, so a view that missed a
    // change is noticed.
    int Rows() const { return FWindows->AnimForm->FrameList()->model()->rowCount(); }
    // Reads the text the property panel displays for a property, again from the view and not from
    // the project.
    QString Shown(const QString& name) const { return FWindows->PropForm->ObjProp()->ValueText(name); }
    // Replaces the selection with one pixel, given by its index in the template. The selection is
    // edited directly, so SelectionEdited() has to follow for the document to learn of it.
    void Select(int pixel)
    {
        FProject->Selection().Clear();
        FProject->Selection().Add(FProject->Template().Pixels()[pixel]);
        Document().SelectionEdited();
    }

    // Points to the project made in SetUp(). Tests that open another one go through
    // Document().Project() afterwards.
    TProject* FProject = nullptr;
};

TEST_F(UndoWindowTest, UndoAndRedoNameTheStepAndRunFromTheEditMenu)
{
    // With an empty stack the entry carries no step name.
    EXPECT_EQ(Action("ActUndo")->text(), QStringLiteral("Undo"));
    Select(1);
    RunCommand("ActDelSel");
    EXPECT_EQ(Action("ActUndo")->text(), QStringLiteral("Undo Delete selected"));
    ASSERT_EQ(FProject->PixelCount(), 2);

    RunCommand("ActUndo");
    EXPECT_EQ(FProject->PixelCount(), 3);
    EXPECT_EQ(Action("ActRedo")->text(), QStringLiteral("Redo Delete selected"));
    RunCommand("ActRedo");
    EXPECT_EQ(FProject->PixelCount(), 2);
    // Ctrl+Y redoes as Ctrl+Shift+Z does.
    EXPECT_TRUE(Action("ActRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // shortcut() gives the first key of the action, so this one also has to lead its list.
    EXPECT_EQ(Action("ActUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

// Two steps are made and undone in reverse: first the added frame, then the move. The views are
// checked after each.
TEST_F(UndoWindowTest, TheViewsFollowChangesTheyDidNotMake)
{
    Select(0);
    ASSERT_EQ(Shown("X"), QStringLiteral("100"));
    // The document changes; no view is told by hand.
    Document().ChangePositions(QStringLiteral("Move"), {FProject->Template().Pixels()[0]},
                               [this] { FProject->Template().Pixels()[0]->SetX(130); });
    EXPECT_EQ(Shown("X"), QStringLiteral("130"));
    Document().AddFrame();
    EXPECT_EQ(Rows(), 2);

    Document().UndoStack().undo();
    EXPECT_EQ(Rows(), 1);
    // Lets repaints still waiting from the earlier steps finish before counting starts; otherwise
    // one of them could pass for the repaint after the undo.
    Idle();
    TPaintCounter paints;
    FWindows->WorkScreen->PB()->installEventFilter(&paints);
    // This undoes the move; the frame went with the undo before it.
    Document().UndoStack().undo();
    EXPECT_EQ(Shown("X"), QStringLiteral("100"));
    Idle();
    EXPECT_GE(paints.Count, 1) << "the screen repaints after a change it did not make";
    // The picture shows the pixel's circle back at its place, and nothing
    // where the undone move had put it.
    Idle();
    const QImage picture = FWindows->WorkScreen->PB()->grab().toImage();
    // Counts the dark points, those of lightness below 100, in a square reaching PixelRadius + 2
    // to each side of the given x and of y = 100.
    const auto darkIn = [&picture](int centreX) {
        int dark = 0;
        for (int y = 100 - PixelRadius - 2; y <= 100 + PixelRadius + 2; ++y)
            for (int x = centreX - PixelRadius - 2; x <= centreX + PixelRadius + 2; ++x)
                dark += picture.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    EXPECT_GT(darkIn(100), 20);
    // This square lies between the pixels at 100 and 160, where the move to 130 had drawn the
    // circle.
    EXPECT_EQ(darkIn(131), 0);
}

TEST_F(UndoWindowTest, TheTitleCarriesAStarWhileTheProjectDiffersFromItsFile)
{
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("hall.lcwbp - Lumaweave Cuewright"));
    // A description is the simplest change that leaves the pixels alone and still makes the
    // project differ from its file.
    Document().SetDescription(QStringLiteral("stage"));
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("hall.lcwbp* - Lumaweave Cuewright"));
    // One undo leads back to the clean state SetUp() left, and the star goes with it.
    RunCommand("ActUndo");
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("hall.lcwbp - Lumaweave Cuewright"));
    // Back at the saved state nothing is asked when the project goes.
    EXPECT_FALSE(FProject->Modyfied());
}

TEST_F(UndoWindowTest, AnUnnamedProjectCarriesTheStarToo)
{
    // What an unreadable file leaves when no project is open: no name,
    // nothing changed yet.
    const QString broken = WriteTempFile(QStringLiteral("broken.lcwbp"), "not a project");
    // Closed first, so that the failed opening finds no project it could fall back on.
    Document().Close();
    FWindows->LCW->ProjectCommands().OpenProjectFile(broken);
    ASSERT_TRUE(Document().Project()->FileName().isEmpty());
    ASSERT_FALSE(Document().Project()->Modyfied());
    // No name and no change leave just the program's title; "noname" appears once there is a
    // change to mark.
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("Lumaweave Cuewright"));
    Document().SetDescription(QStringLiteral("stage"));
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("noname* - Lumaweave Cuewright"));
    RunCommand("ActUndo");
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("Lumaweave Cuewright"));

    // A new project is unsaved from the start.
    StartWith({QStringLiteral("-N")});
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("noname* - Lumaweave Cuewright"));
    // The prompter takes its answers from this queue, so the name has to be there before the
    // command asks for it.
    FPrompter->FileNames.push_back(TempPath(QStringLiteral("new.lcwbp")));
    RunCommand("ActSave");
    EXPECT_EQ(FWindows->LCW->windowTitle(), QStringLiteral("new.lcwbp - Lumaweave Cuewright"));
}

// A press on the first pixel, 25 moves from 104 to 200 in steps of 4, and a release. The moves
// have to merge into a single step, which one undo takes back.
TEST_F(UndoWindowTest, ADragOnTheScreenIsOneStep)
{
    TWorkScreen* screen = FWindows->WorkScreen;
    screen->PBMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    for (int x = 104; x <= 200; x += 4)
        screen->PBMouseMove(Qt::NoModifier, x, 100);
    screen->PBMouseUp(Qt::LeftButton, Qt::NoModifier, 200, 100);
    TPixel* pixel = FProject->Template().Pixels()[0];
    // Where exactly the pixel lands is left open; it has to have moved, or the undo check below
    // would prove nothing.
    ASSERT_NE(pixel->X(), 100);
    EXPECT_EQ(Document().UndoStack().count(), 1);
    EXPECT_EQ(Document().UndoStack().undoText(), QStringLiteral("Move"));
    RunCommand("ActUndo");
    EXPECT_EQ(pixel->X(), 100);
    EXPECT_FALSE(FProject->Modyfied());
}

TEST_F(UndoWindowTest, APaintStrokeIsOneStep)
{
    TWorkScreen* screen = FWindows->WorkScreen;
    // The second tab is animation design, where the mouse paints; in the first it drags pixels.
    screen->Tabs()->setCurrentIndex(1);
    screen->PBMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    // One jump from the first pixel to the last, passing the middle one at 160.
    screen->PBMouseMove(Qt::NoModifier, 220, 100);
    screen->PBMouseUp(Qt::LeftButton, Qt::NoModifier, 220, 100);
    ASSERT_EQ(Document().UndoStack().count(), 1);
    EXPECT_EQ(Document().UndoStack().undoText(), QStringLiteral("Paint"));
    // The colour of the last pixel after the stroke. Had the stroke missed it, this would be its
    // old colour and the loop below would fail at x = 220.
    const TColor painted = FProject->Template().Pixels()[2]->PlainColor();
    RunCommand("ActUndo");
    for (const TPixel* pixel : FProject->Template().Pixels())
        EXPECT_NE(pixel->PlainColor(), painted) << pixel->X();
}

TEST_F(UndoWindowTest, FillSelectionPaintsTheSelectedPixelsAsOneStep)
{
    // Selected in template design, painted in animation design.
    FProject->Selection().Add(FProject->Template().Pixels()[0]);
    FProject->Selection().Add(FProject->Template().Pixels()[2]);
    Document().SelectionEdited();
    TWorkScreen* screen = FWindows->WorkScreen;
    screen->Tabs()->setCurrentIndex(1);
    // The cast checks that the fill tool is the current one on this tab and gives access to the
    // colour and brightness it will use.
    const auto* fill = dynamic_cast<const TToolFill*>(screen->Tool());
    ASSERT_NE(fill, nullptr);
    const TColor before = FProject->Template().Pixels()[1]->PlainColor();
    // The tool's colour has to differ from the present one, or painted and unpainted pixels would
    // look alike to the checks below.
    ASSERT_NE(fill->Values().Color, before);
    RunCommand("ActFillSel");
    EXPECT_EQ(FProject->Template().Pixels()[0]->PlainColor(), fill->Values().Color);
    EXPECT_EQ(FProject->Template().Pixels()[2]->PlainColor(), fill->Values().Color);
    EXPECT_EQ(FProject->Template().Pixels()[2]->Bright(), fill->Values().Bright);
    EXPECT_EQ(FProject->Template().Pixels()[1]->PlainColor(), before) << "not selected";
    EXPECT_EQ(Document().UndoStack().undoText(), QStringLiteral("Fill selection"));
    RunCommand("ActUndo");
    // The value was read from the second pixel, so this relies on all three having started in one
    // colour.
    EXPECT_EQ(FProject->Template().Pixels()[0]->PlainColor(), before);
}

TEST_F(UndoWindowTest, NothingIsUndoneWhileThePreviewPlays)
{
    Document().SetDescription(QStringLiteral("stage"));
    // Sets the enabled state of the commands at once, without waiting for an idle moment. The
    // first check shows that undo was on offer, so the later refusal is due to the preview.
    FWindows->LCW->ActListUpdate();
    EXPECT_TRUE(Action("ActUndo")->isEnabled());
    FWindows->WorkScreen->StartAnimation();
    FWindows->LCW->ActListUpdate();
    EXPECT_FALSE(Action("ActUndo")->isEnabled());
    FWindows->WorkScreen->StopAnimation();
}

TEST_F(UndoWindowTest, OpeningAProjectClearsTheHistoryAndTheHistoryPanelShowsIt)
{
    Document().SetDescription(QStringLiteral("stage"));
    Document().AddFrame();
    QUndoView* view = FWindows->History->View();
    // The opened state and the two steps.
    EXPECT_EQ(view->model()->rowCount(), 3);
    // Saved first, so the file holds the description that is checked after the opening.
    ASSERT_TRUE(FWindows->LCW->ProjectCommands().SaveProject());
    FWindows->LCW->ProjectCommands().OpenProjectFile(TempPath(QStringLiteral("hall.lcwbp")));
    EXPECT_FALSE(Document().UndoStack().canUndo());
    // The one row left is the opened state, which the view lists ahead of the steps.
    EXPECT_EQ(view->model()->rowCount(), 1);
    // The undo history is gone, so this text was read from the file.
    EXPECT_EQ(Document().Project()->Description(), QStringLiteral("stage"));
}

TEST_F(UndoWindowTest, TheHistorysFirstRowSaysWhereTheProjectCameFrom)
{
    const QUndoView* view = FWindows->History->View();
    // Reads the first row afresh on each call, so it can be used again after the project changes.
    const auto first = [view] { return view->model()->index(0, 0).data().toString(); };
    StartWith({QStringLiteral("-N")});
    EXPECT_EQ(first(), QStringLiteral("New project"));
    // Saving names the project, but its history still starts at a new one.
    FPrompter->FileNames.push_back(TempPath(QStringLiteral("new.lcwbp")));
    RunCommand("ActSave");
    EXPECT_EQ(first(), QStringLiteral("New project"));
    // This is the file just saved. The label changes because the project is now opened rather than
    // made, not because its content differs.
    FWindows->LCW->ProjectCommands().OpenProjectFile(TempPath(QStringLiteral("new.lcwbp")));
    EXPECT_EQ(first(), QStringLiteral("Opened project"));
}

} // namespace
