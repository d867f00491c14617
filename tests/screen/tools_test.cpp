/*
 * Drives the selection tool, the fill tool and the tool cursors with direct mouse and key calls
 * instead of a window's events. A fake host supplies the project, a document with its undo stack
 * and simple coordinate answers, and a fake prompt answers for the fill values. Make rebuilds
 * project, host and selection tool; a test then places pixels, plays a gesture and reads
 * positions, selection, tool state or undo count. The expected numbers rest on a pixel radius of
 * 13 and a square grid that snaps to the nearest multiple of 13.
 */
#include "grid/grid.h"
#include "project/project.h"
#include "screen/tools.h"
#include "support/testhost.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A panel stand-in: an 800 x 800 drawing control without scrolling.
class TFakeToolHost : public TToolHost {
public:
    // With this constructor the test keeps the project, which has to outlive the host; FDocument
    // gets no project.
    explicit TFakeToolHost(TProject& project) : FProject(project) {}
    // The document holds the project: the selection's moves are its steps.
    explicit TFakeToolHost(std::unique_ptr<TProject> project) : FProject(*project)
    {
        // FProject was bound to *project before this move, so it keeps referring to the object
        // that the document now owns. The pointer must not be null, since it is dereferenced
        // first.
        FDocument.SetProject(std::move(project));
    }
    TProject& CurrentProject() override { return FProject; }
    TDocument& Document() override { return FDocument; }
    QSize ScreenSize() const override { return {FProject.Width(), FProject.Height()}; }
    qreal Scale() const override { return 1; }
    QScrollBar* HorizontalBar() override { return nullptr; }
    QScrollBar* VerticalBar() override { return nullptr; }
    void SetControlCursor(const QCursor& cursor) override { Cursor = cursor; }
    // The fixed offset makes the conversion visible: a click at 100, 50 asks the prompt at 400,
    // 250.
    QPoint ControlToGlobal(QPoint point) const override { return point + QPoint(300, 200); }
    TLogSink& Log() override { return FLog; }

    QCursor Cursor;

private:
    TProject& FProject;
    // Holds the project when it was handed over; the fill tool's steps only
    // need a stack to land on.
    TDocument FDocument;
    TTestLog FLog;
};

class TFakeFillPrompt : public TFillPrompt {
public:
    // Stores the place before looking at Accept, so AskedAt is set on a refusal too, while values
    // stays as the caller passed it.
    bool Ask(QPoint centre, TFillValues& values) override
    {
        AskedAt = centre;
        if (!Accept)
            return false;
        values = Answer;
        return true;
    }
    TFillValues Current() const override { return Start; }
    void Keep(const TFillValues& values) override { Start = values; }

    // The order is colour, fade, brightness.
    TFillValues Start{RGBToColor(255, 0, 0), 0, 255};
    TFillValues Answer;
    bool Accept = true;
    QPoint AskedAt{-1, -1};
};

class SelectionToolTest : public ::testing::Test {
protected:
    void Make(bool snap, bool hexagon = false)
    {
        FHost.Values.GridSnap = snap;
        FHost.Values.GridHexagon = hexagon;
        FHost.Values.GridSquare = !hexagon;
        // The tool was built on the old host, so it goes before the assignment to FToolHost
        // destroys that host with its document and project. Pixel pointers from an earlier Make
        // dangle from then on.
        FTool.reset();
        auto project = std::make_unique<TProject>(FHost);
        FProject = project.get();
        FToolHost = std::make_unique<TFakeToolHost>(std::move(project));
        FTool = std::make_unique<TToolSel>(*FToolHost, QList<QAction*>{});
    }
    TPixel* Pixel(qint32 x, qint32 y)
    {
        // StorePosition sets the exact coordinates after adding, such as 22, 18, which lies off
        // the 13-point grid.
        TPixel* p = FProject->AddPixel(0, 0);
        p->StorePosition(x, y);
        return p;
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers shift = Qt::NoModifier)
    {
        FTool->MouseDown(Qt::LeftButton, shift, from.x(), from.y());
        FTool->MouseMove(shift, to.x(), to.y());
        FTool->MouseUp(Qt::LeftButton, shift, to.x(), to.y());
    }
    static std::pair<qint32, qint32> At(const TClone* c) { return {c->X(), c->Y()}; }
    TSelection& Sel() { return FProject->Selection(); }

    TTestHost FHost;
    TProject* FProject = nullptr;
    std::unique_ptr<TFakeToolHost> FToolHost;
    std::unique_ptr<TToolSel> FTool;
};

} // namespace

TEST_F(SelectionToolTest, PressSnapsTheItemAndStillDragsIt)
{
    Make(true);
    TPixel* p = Pixel(22, 18);
    // Pixel and pointer snap separately: the pixel's 22 goes to 26 and its 18 to 13, while the
    // pointer's 20, 20 becomes 26, 26.
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 20);
    EXPECT_EQ(At(p), std::make_pair(26, 13));
    EXPECT_EQ(FTool->DownX(), 26);
    EXPECT_EQ(FTool->DownY(), 26);
    EXPECT_TRUE(Sel().Includes(p));
    EXPECT_TRUE(FTool->Tracking());
    // 46 snaps to 52, which is 26 beyond the snapped press, so the pixel goes from 26 to 52.
    FTool->MouseMove(Qt::NoModifier, 46, 20);
    EXPECT_EQ(At(p), std::make_pair(52, 13)) << "moves in steps of 13";
}

TEST_F(SelectionToolTest, MovesFollowThePointerOrTheGridSteps)
{
    struct Case {
        const char* name;
        bool snap, hexagon;
        std::pair<qint32, qint32> start;
        QPoint move;
        std::pair<qint32, qint32> at;
    };
    // Without snapping the pixel moves by the raw 3, 5. On the square grid the pointer's 124, 202
    // snaps to 130, 208. On the hexagon grid the same move of 20, 20 goes 26 across but 23 down,
    // as its rows lie closer together.
    const Case cases[] = {
        {"pixel by pixel", false, false, {104, 184}, {3, 5}, {107, 189}},
        {"square steps", true, false, {104, 182}, {20, 20}, {130, 208}},
        {"hexagon steps", true, true, {104, 184}, {20, 20}, {130, 207}},
    };
    for (const Case& c : cases) {
        Make(c.snap, c.hexagon);
        TPixel* p = Pixel(c.start.first, c.start.second);
        FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, c.start.first, c.start.second);
        FTool->MouseMove(Qt::NoModifier, c.start.first + c.move.x(), c.start.second + c.move.y());
        EXPECT_EQ(At(p), c.at) << c.name;
    }
}

TEST_F(SelectionToolTest, SelectionStopsAtTheBorderAndFollowsAgain)
{
    Make(false);
    TPixel* p = Pixel(13, 100);
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 13, 100);
    FTool->MouseMove(Qt::NoModifier, 5, 100);
    EXPECT_EQ(At(p), std::make_pair(13, 100)) << "Left would fall below 0";
    // The distance counts from the press and not from the move that was held back: 20 - 13 = 7
    // brings the pixel from 13 to 20.
    FTool->MouseMove(Qt::NoModifier, 20, 100);
    EXPECT_EQ(At(p), std::make_pair(20, 100));
}

TEST_F(SelectionToolTest, EmptySpaceClearsUnlessCtrlWhichThenMovesTheKeptSelection)
{
    Make(false);
    TPixel* p = Pixel(100, 100);
    Sel().Add(p);
    // Ctrl on empty space keeps the selection and turns the drag into a move of it: 10 to the
    // right takes 100 to 110.
    FTool->MouseDown(Qt::LeftButton, Qt::ControlModifier, 300, 300);
    EXPECT_TRUE(Sel().Includes(p));
    FTool->MouseMove(Qt::ControlModifier, 310, 300);
    EXPECT_EQ(At(p), std::make_pair(110, 100));
    FTool->MouseUp(Qt::LeftButton, Qt::ControlModifier, 310, 300);
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_TRUE(Sel().IsEmpty());
    FTool->MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_EQ(Sel().Rect(), TRect());
}

TEST_F(SelectionToolTest, RubberBandSelectsCentresInsideExcludingTheRightEdge)
{
    Make(false);
    TPixel* inside = Pixel(50, 30);
    Pixel(100, 30);
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    // The second pixel's centre lies at 100, on the band's right edge, and is left out; 50, 30 is
    // inside. On release the band gives way to the bounds of the selected pixel, 50 - 13 to 50 +
    // 13 across and 30 - 13 to 30 + 13 down.
    FTool->MouseMove(Qt::NoModifier, 100, 60);
    EXPECT_EQ(Sel().Rect(), (TRect{10, 10, 100, 60})) << "the band is shown while dragging";
    FTool->MouseUp(Qt::LeftButton, Qt::NoModifier, 100, 60);
    ASSERT_EQ(Sel().Count(), 1);
    EXPECT_EQ(Sel()[0], inside);
    EXPECT_EQ(Sel().Rect(), (TRect{37, 17, 63, 43}));
    // A band over nothing leaves the empty rectangle.
    Drag({400, 400}, {300, 300});
    EXPECT_TRUE(Sel().IsEmpty());
    EXPECT_EQ(Sel().Rect(), TRect());
}

TEST_F(SelectionToolTest, RightPressOnlyRecordsThePosition)
{
    Make(false);
    TPixel* p = Pixel(100, 100);
    Sel().Add(p);
    FTool->MouseDown(Qt::RightButton, Qt::NoModifier, 300, 300);
    EXPECT_TRUE(Sel().Includes(p));
    EXPECT_FALSE(FTool->Tracking());
}

TEST(FillToolTest, LeftClickPaintsPixelsOnlyAndRightClickAsksCentredOnThePoint)
{
    TTestHost host;
    TProject project(host);
    TPixel* p = project.AddPixel(100, 50);
    auto clone = std::make_unique<TClone>(&project, p);
    clone->StorePosition(200, 50);
    project.Template().Clones().Add(std::move(clone));
    project.SetMode(modeAnimationEdit);
    TFakeToolHost toolHost(project);
    TFakeFillPrompt prompt;
    TToolFill tool(toolHost, {}, prompt);

    tool.MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50);
    EXPECT_EQ(p->PlainColor(), RGBToColor(255, 0, 0));
    EXPECT_EQ(p->Bright(), 255);
    tool.MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 50);
    EXPECT_EQ(p->PlainColor(), RGBToColor(255, 0, 0)) << "a clone is not painted";

    prompt.Answer = {RGBToColor(0, 255, 0), -1, 100};
    tool.MouseDown(Qt::RightButton, Qt::NoModifier, 100, 50);
    EXPECT_EQ(prompt.AskedAt, QPoint(400, 250));
    EXPECT_EQ(tool.Values().Fade, -1);
    // The cursor carries the colour: black outline, green inside, upper right.
    const QImage cursor = tool.Cursor().pixmap().toImage();
    EXPECT_EQ(cursor.pixelColor(27, 4), QColor(0, 255, 0));
    EXPECT_EQ(cursor.pixelColor(23, 0), QColor(0, 0, 0));
    EXPECT_EQ(tool.Cursor().hotSpot(), QPoint(0, 31));

    prompt.Accept = false;
    prompt.Answer = {RGBToColor(0, 0, 255), 0, 0};
    tool.MouseDown(Qt::RightButton, Qt::NoModifier, 0, 0);
    EXPECT_EQ(tool.Values().Color, RGBToColor(0, 255, 0)) << "cancel keeps the values";
}

TEST(FillToolTest, PaintingTheSameValuesDoesNotMarkTheProject)
{
    QTemporaryDir dir;
    TTestHost host;
    TProject project(host);
    TPixel* p = project.AddPixel(100, 50);
    p->SetColor(RGBToColor(255, 0, 0));
    project.SetFileName(dir.filePath("p.lcwbp"));
    // Saving first gives a project without unsaved changes, and the mode change after it does not
    // count as one, so Modyfied() below answers for the fill clicks.
    ASSERT_EQ(project.Save(project.FileName()), QString());
    project.SetMode(modeAnimationEdit);
    TFakeToolHost toolHost(project);
    TFakeFillPrompt prompt; // red, fade 0, brightness 255: what the pixel has
    TToolFill tool(toolHost, {}, prompt);
    tool.MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50);
    EXPECT_FALSE(project.Modyfied());
    // One step less brightness is enough of a difference. The right click takes the new values
    // from the prompt and the left click applies them.
    prompt.Answer = {RGBToColor(255, 0, 0), 0, 254};
    tool.MouseDown(Qt::RightButton, Qt::NoModifier, 0, 0);
    tool.MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 50);
    EXPECT_TRUE(project.Modyfied());
}

TEST(FillToolTest, AStrokePaintsEveryPixelThePointerCrossesAndAltTakesAPixelsLook)
{
    TTestHost host;
    TProject project(host);
    // A row of pixels 30 apart; the pointer jumps over most of them.
    std::vector<TPixel*> row;
    for (int i = 0; i < 6; ++i)
        row.push_back(project.AddPixel(30 + 30 * i, 50));
    TPixel* below = project.AddPixel(30, 120);
    project.SetMode(modeAnimationEdit);
    TFakeToolHost toolHost(project);
    TFakeFillPrompt prompt;
    TToolFill tool(toolHost, {}, prompt);

    tool.MouseDown(Qt::LeftButton, Qt::NoModifier, 30, 50);
    // A single move spans the row from x 30 to 180. The path drops by 2 points over that length,
    // so it crosses the six circles of radius 13 around y 50 and stays at least 68 above the
    // centre of the pixel at 120.
    tool.MouseMove(Qt::NoModifier, 180, 52);
    tool.MouseUp(Qt::LeftButton, Qt::NoModifier, 180, 52);
    for (const TPixel* pixel : row)
        EXPECT_EQ(pixel->PlainColor(), RGBToColor(255, 0, 0)) << pixel->X();
    EXPECT_EQ(below->PlainColor(), 0u) << "not crossed";
    // Moving without a press paints nothing.
    tool.MouseMove(Qt::NoModifier, 30, 120);
    EXPECT_EQ(below->PlainColor(), 0u);

    // The arguments are red, green, blue, brightness and fade, as the tool's values show after the
    // Alt click.
    below->StoreColor(1, 2, 3, 40, -5);
    tool.MouseDown(Qt::LeftButton, Qt::AltModifier, 30, 120);
    tool.MouseUp(Qt::LeftButton, Qt::AltModifier, 30, 120);
    EXPECT_EQ(tool.Values().Color, RGBToColor(1, 2, 3));
    EXPECT_EQ(tool.Values().Bright, 40);
    EXPECT_EQ(tool.Values().Fade, -5);
    EXPECT_EQ(row[0]->PlainColor(), RGBToColor(255, 0, 0)) << "the eyedropper paints nothing";
}

TEST(ToolCursorTest, HotSpotsOfTheThreeCursors)
{
    EXPECT_EQ(ToolCursor(1).hotSpot(), QPoint(11, 3));
    EXPECT_EQ(ToolCursor(2).hotSpot(), QPoint(0, 31));
    EXPECT_EQ(ToolCursor(3).hotSpot(), QPoint(0, 31));
    // With this size the hot spot 0, 31 is the bottom left pixel of the picture.
    EXPECT_EQ(ToolCursor(3).pixmap().size(), QSize(32, 32));
}

TEST_F(SelectionToolTest, ADragIsAnnouncedAsItGoesAndUndoneAsOneStep)
{
    Make(true);
    TPixel* p = Pixel(22, 18);
    TDocument& document = FToolHost->Document();
    QSignalSpy items(&document, &TDocument::ItemsChanged);
    // The press already snaps the pixel to 26, 13. That shift belongs to the drag's undo step, so
    // undoing it ends at 22, 18.
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 20);
    for (const int x : {46, 72, 98}) {
        const qsizetype before = items.count();
        FTool->MouseMove(Qt::NoModifier, x, 20);
        EXPECT_GT(items.count(), before) << "the views hear of the move to " << x << " at once";
    }
    EXPECT_EQ(At(p), std::make_pair(104, 13));
    FTool->MouseUp(Qt::LeftButton, Qt::NoModifier, 98, 20);
    EXPECT_EQ(document.UndoStack().count(), 1) << "the snap of the press and the moves are one step";
    EXPECT_TRUE(FProject->Modyfied());

    // Another drag is a step of its own, even right after the first.
    Drag({98, 20}, {124, 20});
    EXPECT_EQ(At(p), std::make_pair(130, 13));
    EXPECT_EQ(document.UndoStack().count(), 2);
    document.UndoStack().undo();
    EXPECT_EQ(At(p), std::make_pair(104, 13));
    document.UndoStack().undo();
    EXPECT_EQ(At(p), std::make_pair(22, 18)) << "where it was before the press snapped it";
    document.UndoStack().redo();
    EXPECT_EQ(At(p), std::make_pair(104, 13));
    document.UndoStack().redo();
    EXPECT_EQ(At(p), std::make_pair(130, 13));

    // A drag that comes back to where it began leaves no step.
    const int steps = document.UndoStack().count();
    FTool->MouseDown(Qt::LeftButton, Qt::NoModifier, 130, 13);
    // These points are multiples of 13, so snapping does not alter them and the pixel really goes
    // to 156 before it comes back.
    FTool->MouseMove(Qt::NoModifier, 156, 13);
    FTool->MouseMove(Qt::NoModifier, 130, 13);
    FTool->MouseUp(Qt::LeftButton, Qt::NoModifier, 130, 13);
    EXPECT_EQ(At(p), std::make_pair(130, 13));
    EXPECT_EQ(document.UndoStack().count(), steps);
    EXPECT_TRUE(document.UndoStack().canUndo());
    // An index equal to the count means that no step is waiting to be redone and the last one is
    // still applied.
    EXPECT_EQ(document.UndoStack().index(), steps) << "the next undo is the earlier drag's";
}

TEST_F(SelectionToolTest, ThePressBecomesAMoveOrABandAndEndsIdle)
{
    using TState = TToolSel::TState;
    struct TCase {
        const char* Name;
        Qt::MouseButton Button;
        QPoint Press;
        TState AfterPress;
        TState AfterMove;
    };
    // A left press gives Pressed whatever lies under it; the first move then decides between
    // Moving and Banding. The right button stays in Idle throughout.
    const TCase cases[] = {
        {"on a pixel", Qt::LeftButton, {100, 100}, TState::Pressed, TState::Moving},
        {"on empty space", Qt::LeftButton, {300, 300}, TState::Pressed, TState::Banding},
        {"with the right button", Qt::RightButton, {100, 100}, TState::Idle, TState::Idle},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(false);
        Pixel(100, 100);
        EXPECT_EQ(FTool->State(), TState::Idle);
        FTool->MouseDown(c.Button, Qt::NoModifier, c.Press.x(), c.Press.y());
        EXPECT_EQ(FTool->State(), c.AfterPress);
        FTool->MouseMove(Qt::NoModifier, c.Press.x() + 20, c.Press.y() + 20);
        EXPECT_EQ(FTool->State(), c.AfterMove);
        FTool->MouseUp(c.Button, Qt::NoModifier, c.Press.x() + 20, c.Press.y() + 20);
        EXPECT_EQ(FTool->State(), TState::Idle);
    }
}

TEST_F(SelectionToolTest, ArrowKeysMoveTheSelectionAndOtherKeysAreLeft)
{
    Make(true);
    TPixel* p = Pixel(104, 182);
    // False tells the caller that the tool did not use the key.
    EXPECT_FALSE(FTool->KeyDown(Qt::Key_Right, Qt::NoModifier)) << "nothing selected: the keys scroll";
    Sel().Add(p);
    // The expected steps are read from the grid; Shift replaces them with one point even while
    // snapping is on.
    const TGrid& grid = FProject->Grid();
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool Taken;
        QPoint Moved;
    };
    const TCase cases[] = {
        {Qt::Key_Right, Qt::NoModifier, true, {grid.ColumnStep(), 0}},
        {Qt::Key_Down, Qt::NoModifier, true, {0, grid.RowStep()}},
        {Qt::Key_Left, Qt::ShiftModifier, true, {-1, 0}},
        {Qt::Key_A, Qt::NoModifier, false, {0, 0}},
    };
    for (const TCase& c : cases) {
        // The cases run on the same pixel and add up, so each one is measured from where the last
        // left it.
        const QPoint before(p->X(), p->Y());
        EXPECT_EQ(FTool->KeyDown(c.Key, c.Shift), c.Taken) << c.Key;
        EXPECT_EQ(QPoint(p->X(), p->Y()) - before, c.Moved) << c.Key;
    }
    // Right, Down and Shift+Left count; A and the earlier key without a selection leave no step.
    EXPECT_EQ(FToolHost->Document().UndoStack().count(), 3) << "one step per key";

    // At the edge the key is taken and the selection stays on the screen.
    p->StorePosition(PixelRadius, 182);
    // StorePosition bypasses the selection, so its rectangle has to be computed again. The left
    // edge is now 0, and one point further would be -1.
    Sel().UpdateRect();
    EXPECT_TRUE(FTool->KeyDown(Qt::Key_Left, Qt::ShiftModifier));
    EXPECT_EQ(p->X(), PixelRadius);
}
