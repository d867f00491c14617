/*
 * Exercises the work screen inside the started application: mode tabs, tool presses, info line,
 * scrolling, preview, keys, dragging and repainting. The fixture starts the application, shows its
 * window and gives the screen a fixed size; the tests then send Qt events to the drawing control,
 * trigger named actions or change the document, and compare the project, the undo stack, the info
 * line and the painted picture. Preview frames are advanced by direct calls of
 * AnimationTimerTimer, so the event loop must not run between them where frame numbers are
 * compared.
 */
#include "app/info.h"
#include "app/objectinspector.h"
#include "app/propform.h"
#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Counts the paints a widget gets.
struct TPaintCounter : QObject {
    int& Count;
    explicit TPaintCounter(int& count) : Count(count) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for another event. Returning false lets the
        // event go on to the widget, so counting does not suppress the painting.
        Count += event->type() == QEvent::Paint;
        return false;
    }
};

// The rectangles the paints of a widget cover: what the screen draws.
struct TPaintRecorder : QObject {
    std::vector<QRect> Rects;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The cast is valid once the type is known to be Paint. rect() is the bounding rectangle
        // of the area to draw, so two separate patches in one event are recorded as one rectangle
        // that spans both.
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

class WorkScreenTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before StartWith, and FWindows is read after both. The size
        // of 500 x 400 keeps the visible part the same from test to test.
        WindowsFixture::SetUp();
        StartWith({QStringLiteral("-N")});
        FScreen = FWindows->WorkScreen;
        FWindows->LCW->show();
        FScreen->resize(500, 400);
        Idle();
    }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    QStringList VisibleToolBarActions() const
    {
        QStringList names;
        for (QAction* a : FScreen->ToolBar()->actions())
            if (a->isVisible())
                names << a->objectName();
        return names;
    }
    TWorkScreen* FScreen = nullptr;
};

} // namespace

TEST_F(WorkScreenTest, EachModeShowsItsToolAndItsCommands)
{
    ASSERT_NE(FScreen->Project(), nullptr);
    EXPECT_EQ(FScreen->Project()->Mode(), modeTemplateEdit);
    ASSERT_NE(dynamic_cast<TToolSel*>(FScreen->Tool()), nullptr);
    EXPECT_TRUE(VisibleToolBarActions().contains("ActAddPix"));
    EXPECT_FALSE(VisibleToolBarActions().contains("ActAddFrame"));

    // Clicks the third tab as a user would; this one click has to change the project's mode, the
    // tool, the tool bar and the popup menu together.
    QTest::mouseClick(FScreen->Tabs(), Qt::LeftButton, {}, FScreen->Tabs()->tabRect(2).center());
    EXPECT_EQ(FScreen->Project()->Mode(), modeAnimationShow);
    ASSERT_NE(dynamic_cast<TToolAnim*>(FScreen->Tool()), nullptr);
    EXPECT_EQ(VisibleToolBarActions(), (QStringList{"ActAniStart", "ActAniStop", "ActAniFromHere"}));
    QStringList menu;
    for (QAction* a : FScreen->CurrentPopupMenu()->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Start animation", "Stop animation", "Play from here"}));
}

TEST_F(WorkScreenTest, PressesReachTheToolAndAreRememberedForAddPixel)
{
    QWidget* pb = FScreen->PB();
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(FScreen->LastDownX(), 150);
    EXPECT_EQ(FScreen->LastDownY(), 120);
    const int before = FScreen->Project()->PixelCount();
    Action("ActAddPix")->trigger();
    EXPECT_EQ(FScreen->Project()->PixelCount(), before + 1);
    // The preview tool has no press handler: the position stays.
    FScreen->Tabs()->setCurrentIndex(2);
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(FScreen->LastDownX(), 150);
}

TEST_F(WorkScreenTest, MouseMovesWriteTheInfoLine)
{
    // The region is set directly, so the text shows the rectangle's four numbers as given, left
    // and top before right and bottom.
    FScreen->Project()->Selection().SetRect({10, 20, 60, 70});
    QTest::mouseMove(FScreen->PB(), QPoint(120, 45));
    EXPECT_EQ(FWindows->Info->InfoText(), "Mouse cursor XY: 120:45, selection region (10:20):(60:70)");
}

TEST_F(WorkScreenTest, ThePointerTheZoomAndThePreviewShareTheInfoLine)
{
    TProject* project = FScreen->Project();
    // Frames long enough that the preview's timer plays none of its own.
    for (quint8 t : {255, 255})
        project->AddFrame()->SetTime(t);
    QTest::mouseMove(FScreen->PB(), QPoint(111, 57));
    const QString pointer = FWindows->Info->InfoText();
    ASSERT_TRUE(pointer.startsWith("Mouse cursor XY: ")) << pointer.toStdString();
    // The zoom is added behind the pointer's part. At 100% it is left out, as the later check for
    // a line without it shows.
    FScreen->SetZoom(200);
    EXPECT_EQ(FWindows->Info->InfoText(), pointer + ", zoom 200%");

    // The preview tells its frame before the rest, and the pointer moving
    // meanwhile keeps the frame on the line.
    FScreen->StartAnimation();
    FScreen->AnimationTimerTimer();
    QWidget* viewport = FScreen->ASB()->viewport();
    // At 200% the control may be larger than the view, so the target is the centre of the visible
    // part, mapped into the control's coordinates. It has to differ from 111, 57, or the check
    // that the old pointer text is gone would fail.
    QTest::mouseMove(FScreen->PB(), FScreen->PB()->mapFrom(viewport, viewport->rect().center()));
    const QString playing = FWindows->Info->InfoText();
    EXPECT_TRUE(playing.startsWith("Preview: frame 1 of 2, elapsed 0:00.")) << playing.toStdString();
    EXPECT_TRUE(playing.contains(", Mouse cursor XY: ")) << playing.toStdString();
    EXPECT_FALSE(playing.contains(pointer)) << "the pointer's part follows the pointer";
    EXPECT_TRUE(playing.endsWith(", zoom 200%")) << playing.toStdString();
    // A zoom while it plays changes only the zoom.
    FScreen->SetZoom(100);
    const QString unzoomed = FWindows->Info->InfoText();
    EXPECT_TRUE(unzoomed.startsWith("Preview: frame 1 of 2")) << unzoomed.toStdString();
    EXPECT_FALSE(unzoomed.contains("zoom")) << unzoomed.toStdString();

    // No frame plays any more: the line has none to tell.
    FScreen->StopAnimation();
    EXPECT_TRUE(FWindows->Info->InfoText().startsWith("Mouse cursor XY: ")) << FWindows->Info->InfoText().toStdString();
}

TEST_F(WorkScreenTest, CtrlWheelScrollsSideways)
{
    // A width of 3000 exceeds the view and gives the bar a range; the events are processed so that
    // the range is in place before it is asserted.
    FScreen->Project()->SetWidth(3000);
    QApplication::processEvents();
    QScrollBar* bar = FScreen->ASB()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWidget* viewport = FScreen->ASB()->viewport();
    const QPoint at = viewport->rect().center();
    // The vertical delta of -120 is one wheel notch towards the user; with Ctrl it acts on the
    // horizontal bar, which ends at 8.
    QWheelEvent down(at, viewport->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(bar->value(), 8);
}

TEST_F(WorkScreenTest, PreviewLoopsOverTheFramesWithTheirTimes)
{
    TProject* project = FScreen->Project();
    for (quint8 t : {10, 0, 3})
        project->AddFrame()->SetTime(t);
    FScreen->StartAnimation();
    EXPECT_FALSE(FScreen->Tabs()->isEnabled());
    std::vector<int> shown;
    // FrameIndex is read before the tick and names the frame which that tick shows. The indexes
    // run 0, 1, 2 and wrap to 0; the frame with time 0 takes its turn like the others.
    for (int i = 0; i < 5; ++i) {
        shown.push_back(FScreen->FrameIndex());
        FScreen->AnimationTimerTimer();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
    FScreen->StopAnimation();
    EXPECT_TRUE(FScreen->Tabs()->isEnabled());
    EXPECT_EQ(FScreen->FrameIndex(), 0);
}

TEST_F(WorkScreenTest, PreviewFromAFrameTellsWhichFrameItShowsAndSinceWhen)
{
    TProject* project = FScreen->Project();
    for (quint8 t : {1, 1, 1, 1})
        project->AddFrame()->SetTime(t);
    std::vector<int> signalled;
    QObject::connect(FScreen, &TWorkScreen::PreviewFrameShown, [&signalled](int index) { signalled.push_back(index); });
    // The argument counts from 0 and the info line from 1, so index 2 reads as frame 3 of 4.
    FScreen->StartAnimation(2);
    FScreen->AnimationTimerTimer();
    EXPECT_TRUE(FWindows->Info->InfoText().startsWith("Preview: frame 3 of 4, elapsed 0:00."))
        << FWindows->Info->InfoText().toStdString();
    // Short frames do not flood the info line; it catches up a while later.
    FScreen->AnimationTimerTimer();
    // The second tick has shown index 3, as the signal list confirms, yet the line still tells
    // frame 3 because it was written a moment ago.
    EXPECT_TRUE(FWindows->Info->InfoText().startsWith("Preview: frame 3 of 4"));
    // Without the event loop, whose timer would play frames of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    FScreen->AnimationTimerTimer();
    EXPECT_TRUE(FWindows->Info->InfoText().startsWith("Preview: frame 1 of 4, elapsed 0:00."))
        << FWindows->Info->InfoText().toStdString();
    FScreen->StopAnimation();
    // Index 3 is the last, so the third tick wraps to 0. The -1 comes from StopAnimation and
    // stands for no frame.
    EXPECT_EQ(signalled, (std::vector<int>{2, 3, 0, -1}));
    // A start beyond the last frame starts at the first.
    FScreen->StartAnimation(9);
    EXPECT_EQ(FScreen->FrameIndex(), 0);
    FScreen->StopAnimation();
}

TEST_F(WorkScreenTest, CtrlVMirrorsOnTheScreenAndPastesInTextFields)
{
    TProject* project = FScreen->Project();
    TPixel* first = project->Template().Pixels()[0];
    TPixel* second = project->Template().Pixels()[1];
    // The 30 points between the two give the mirroring a height to work on; pixels in a single row
    // would keep their Y.
    second->SetY(first->Y() + 30);
    project->SelectAll();
    Idle();
    QApplication::setActiveWindow(FScreen);
    const qint32 firstY = first->Y();

    // A click puts the keyboard on the screen; Ctrl+V then mirrors.
    QTest::mouseClick(FScreen->PB(), Qt::RightButton, {}, QPoint(5, 5));
    // The click above uses the right button because it gives the focus without clearing the
    // selection, which a left click on empty space would do.
    ASSERT_TRUE(FScreen->PB()->hasFocus());
    QTest::keyClick(FScreen->PB(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_NE(first->Y(), firstY) << "mirrored";
    const qint32 mirroredY = first->Y();

    // In a text field the same key pastes and leaves the pixels alone.
    QLineEdit edit;
    edit.show();
    // The field is a window of its own and has to be active and focused, so that the key reaches
    // it and not the screen.
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "pasted");
    EXPECT_EQ(first->Y(), mirroredY);
}

TEST_F(WorkScreenTest, GesturesOnTheDrawingControlSelectAndDrag)
{
    TProject* project = FScreen->Project();
    // The project starts with pixels of its own; removing them leaves a and b as the ones a click
    // or a band can meet.
    project->SelectAll();
    project->DeleteSelected();
    TPixel* a = project->AddPixel(0, 0);
    // 104 is 8 x 13 and 182 is 14 x 13, so a press on this pixel does not shift it by snapping.
    a->StorePosition(104, 182);
    TPixel* b = project->AddPixel(0, 0);
    // On grid points: the band's corners snap to the grid too.
    b->StorePosition(208, 182);
    QWidget* pb = FScreen->PB();
    TSelection& selection = project->Selection();
    auto at = [](const TPixel* p) { return QPoint(p->X(), p->Y()); };

    // Click, Ctrl+click, a click on empty space.
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(104, 182));
    EXPECT_EQ(selection.Count(), 1);
    QTest::mouseClick(pb, Qt::LeftButton, Qt::ControlModifier, QPoint(208, 182));
    EXPECT_EQ(selection.Count(), 2);
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_TRUE(selection.IsEmpty());

    // A rubber band whose right edge meets b's centre takes a only.
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(91, 169));
    // Both corners are multiples of 13 and stay put under snapping: the band holds a's centre at
    // 104 and ends at 208, where b's centre is not counted in.
    QTest::mouseMove(pb, QPoint(208, 208));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(208, 208));
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection[0], a);

    // A right click keeps the selection.
    QTest::mouseClick(pb, Qt::RightButton, {}, QPoint(208, 182));
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection[0], a);

    // Dragging snaps to the grid steps while snapping is on...
    ASSERT_TRUE(project->Grid().Enabled());
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(104, 182));
    QTest::mouseMove(pb, QPoint(124, 202));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(124, 202));
    EXPECT_EQ(at(a), QPoint(130, 208));

    // ...and follows the pointer without it, stopping at the border.
    Action("ActSnapGrid")->trigger();
    ASSERT_FALSE(project->Grid().Enabled());
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(130, 208));
    QTest::mouseMove(pb, QPoint(133, 213));
    EXPECT_EQ(at(a), QPoint(133, 213));
    // A centre at 3 would put the left edge at -10, so a stays where it was. The drag goes on, and
    // the next move reaches 20 from the same press.
    QTest::mouseMove(pb, QPoint(3, 213));
    EXPECT_EQ(at(a), QPoint(133, 213)) << "the left edge would fall below 0";
    QTest::mouseMove(pb, QPoint(20, 213));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(20, 213));
    EXPECT_EQ(at(a), QPoint(20, 213));
    EXPECT_EQ(at(b), QPoint(208, 182)) << "never selected, never moved";
}

TEST_F(WorkScreenTest, ADragIsFollowedByThePropertiesAndTheInfoLineAndUndoneAtOnce)
{
    TProject* project = FScreen->Project();
    project->SelectAll();
    project->DeleteSelected();
    TPixel* pixel = project->AddPixel(0, 0);
    pixel->StorePosition(104, 182);
    FWindows->LCW->ShowPanel(FWindows->PropForm);
    TDocument& document = FWindows->Document();
    const int steps = document.UndoStack().count();
    const TObjectInspector& properties = *FWindows->PropForm->ObjProp();
    QWidget* pb = FScreen->PB();
    // Reads the selection rectangle at the time of the call, so the info line is compared with the
    // current place at each stop of the drag.
    const auto region = [project] {
        const TRect& r = project->Selection().Rect();
        return QStringLiteral("selection region (%1:%2):(%3:%4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    };

    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(104, 182));
    ASSERT_TRUE(project->Selection().Includes(pixel));
    for (const QPoint& to : {QPoint(124, 202), QPoint(150, 202), QPoint(176, 228)}) {
        QTest::mouseMove(pb, to);
        // Before the release: the panels show where the lamp is now.
        EXPECT_EQ(properties.ValueText(QStringLiteral("X")), QString::number(pixel->X())) << to.x();
        EXPECT_EQ(properties.ValueText(QStringLiteral("Y")), QString::number(pixel->Y())) << to.x();
        EXPECT_TRUE(FWindows->Info->InfoText().endsWith(region())) << FWindows->Info->InfoText().toStdString();
    }
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(176, 228));
    EXPECT_EQ(QPoint(pixel->X(), pixel->Y()), QPoint(182, 234));
    EXPECT_EQ(document.UndoStack().count(), steps + 1) << "the whole drag is one step";
    EXPECT_EQ(Action("ActUndo")->text(), QStringLiteral("Undo Move"));

    Idle();
    Action("ActUndo")->trigger();
    EXPECT_EQ(QPoint(pixel->X(), pixel->Y()), QPoint(104, 182));
    EXPECT_EQ(properties.ValueText(QStringLiteral("X")), QStringLiteral("104"));
}

TEST_F(WorkScreenTest, TheScreenFollowsTheDocumentsZoomGridAndMode)
{
    TDocument& document = FWindows->Document();
    TProject* project = FScreen->Project();
    QWidget* pb = FScreen->PB();
    const QSize atFull = pb->size();
    document.SetZoom(200);
    EXPECT_EQ(FScreen->Zoom(), 200);
    EXPECT_EQ(pb->size(), atFull * 2);
    EXPECT_TRUE(FWindows->Info->InfoText().endsWith(QStringLiteral("zoom 200%"))) << FWindows->Info->InfoText().toStdString();
    FScreen->SetZoom(100);
    EXPECT_EQ(document.Zoom(), 100) << "the screen's own zoom goes through the document";
    EXPECT_EQ(pb->size(), atFull);

    // Changes made without the screen reach its picture.
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    };
    // The changes go to the document or the project and not to the screen, and they pile up: the
    // last case runs with the hexagon grid and the preview mode in force.
    const TCase cases[] = {
        {"the grid hidden", [&] { document.SetGridVisible(!project->Grid().Visibled()); }},
        {"another grid", [&] { document.SetGrid(std::make_unique<THexagonGrid>(PixelRadius)); }},
        {"the mode, set on the project", [&] { project->SetMode(modeAnimationShow); }},
        {"the screen resized", [&] { project->SetWidth(900); }},
    };
    for (const TCase& c : cases) {
        // Paints still due from the step before are let through first, so that the counter sees
        // those caused by Change.
        Idle();
        int paints = 0;
        TPaintCounter counter(paints);
        pb->installEventFilter(&counter);
        c.Change();
        Idle();
        pb->removeEventFilter(&counter);
        EXPECT_GT(paints, 0) << c.Name;
    }
    EXPECT_EQ(pb->width(), 900) << "the control takes the screen's new size";
}

TEST_F(WorkScreenTest, ArrowKeysMoveTheSelectionOneStepEachAndScrollWithoutOne)
{
    TProject* project = FScreen->Project();
    ASSERT_TRUE(project->Grid().Enabled());
    TPixel* pixel = project->Template().Pixels()[0];
    const QPoint start(pixel->X(), pixel->Y());
    QWidget* pb = FScreen->PB();
    QTest::mouseClick(pb, Qt::LeftButton, {}, start);
    ASSERT_TRUE(project->Selection().Includes(pixel));
    // The click can snap the pixel and leave a step of its own, so the position and the step count
    // are both taken after it.
    const QPoint snapped(pixel->X(), pixel->Y());
    TDocument& document = FWindows->Document();
    const int steps = document.UndoStack().count();

    const qint32 step = project->Grid().ColumnStep();
    QTest::keyClick(pb, Qt::Key_Right);
    QTest::keyClick(pb, Qt::Key_Down);
    EXPECT_EQ(QPoint(pixel->X(), pixel->Y()), snapped + QPoint(step, project->Grid().RowStep()));
    QTest::keyClick(pb, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(pixel->X(), snapped.x() + step - 1) << "Shift moves by one pixel";
    EXPECT_EQ(document.UndoStack().count(), steps + 3) << "one step per key press";
    document.UndoStack().undo();
    EXPECT_EQ(pixel->X(), snapped.x() + step);
    EXPECT_EQ(project->Selection().Rect().Left, pixel->X() - PixelRadius) << "the rectangle follows";

    // Without a selection the keys scroll the screen.
    project->Selection().Clear();
    FScreen->resize(300, 300);
    Idle();
    QScrollBar* bar = FScreen->ASB()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int scrolled = bar->value();
    QTest::keyClick(pb, Qt::Key_Right);
    EXPECT_GT(bar->value(), scrolled);
    // The undone step stays on the stack for a redo and is still counted, hence 3 and not 2.
    EXPECT_EQ(document.UndoStack().count(), steps + 3);
}

namespace {

// Where the pictures of the screen differ, as a readable message.
std::string Differences(const QImage& shown, const QImage& fresh)
{
    // Points outside an image have no valid pixel(), so unequal sizes end here. An empty result
    // means that the pictures are equal.
    if (shown.size() != fresh.size())
        return "sizes differ";
    // Starts empty and grows to the box around the differing points. Its right and bottom are
    // inclusive: a single difference at 5, 7 reads (5, 7) to (5, 7).
    QRect where;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ within (" + std::to_string(where.left()) + ", " +
           std::to_string(where.top()) + ") to (" + std::to_string(where.right()) + ", " +
           std::to_string(where.bottom()) + ")";
}

} // namespace

// A move repaints around the moved lamps only, and what the screen shows
// then is still the whole picture: no lamp stays behind where it was.
TEST_F(WorkScreenTest, ADragRepaintsWhereTheLampsWereAndAreAndNothingFarFromThem)
{
    struct TCase {
        const char* Name;
        int Zoom;
        int Columns, Rows; // of the layout, one lamp every 26 points
        int Dragged;       // lamps of the first row
    };
    // The layouts have 120 or 2400 lamps. Sixty columns have centres from 39 to 1573, wider than
    // the 1000 given to the screen; the last case drags such a row in full.
    const TCase cases[] = {
        {"a few lamps, in the bitmap", 100, 12, 10, 3},
        {"zoomed in", 400, 12, 10, 3},
        {"thousands, drawn in part", 100, 60, 40, 3},
        // Near both edges of the view: the view must not scroll to and fro.
        {"a row wider than the view", 100, 60, 40, 60},
    };
    // Room for a lamp far from the dragged ones also at 400%.
    FScreen->resize(1000, 900);
    QWidget* pb = FScreen->PB();
    QWidget* viewport = FScreen->ASB()->viewport();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProject* project = FScreen->Project();
        project->SelectAll();
        project->DeleteSelected();
        constexpr int first = 3 * PixelRadius; // on a grid point
        constexpr int step = 2 * PixelRadius;
        // Lamps are added row by row: with 12 columns, i = 14 is column 2 in row 1, at 91, 65. The
        // code below relies on this order when it takes the first pixels as the first row and row
        // * Columns as the first column.
        for (int i = 0; i < c.Columns * c.Rows; ++i)
            project->AddPixel(first + i % c.Columns * step, first + i / c.Columns * step);
        // The screen holds the layout already: a move that grows it repaints it all.
        project->FitScreenToLayout();
        for (int i = 0; i < c.Dragged; ++i)
            project->Selection().Add(project->Template().Pixels()[i]);
        FScreen->SetZoom(c.Zoom);
        FScreen->ASB()->horizontalScrollBar()->setValue(0);
        FScreen->ASB()->verticalScrollBar()->setValue(0);
        FWindows->Document().ViewPropertiesEdited();
        Idle();
        // The part of the control in view, in the control's own coordinates. The control can be
        // smaller than the viewport, hence the cut with its rectangle.
        const auto inView = [&] { return QRect(pb->mapFrom(viewport, QPoint(0, 0)), viewport->size()) & pb->rect(); };
        // What the screen shows of the drawing control, and a picture of it
        // drawn afresh.
        const auto shown = [&] {
            // Reads back what stands on the display, stale places included, whereas grab() in
            // fresh makes the control paint itself anew. A difference between the two is a place
            // the last change left without a repaint. Both are converted to one format without
            // alpha, so that the comparison is about colours.
            const QRect part = inView();
            const QPoint at = pb->mapTo(pb->window(), part.topLeft());
            return pb->screen()
                ->grabWindow(pb->window()->winId(), at.x(), at.y(), part.width(), part.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto fresh = [&] { return pb->grab(inView()).toImage().convertToFormat(QImage::Format_RGB32); };
        const QRect visible = inView();
        ASSERT_EQ(Differences(shown(), fresh()), "") << "the screen shows the picture before the drag";
        // The lowest lamp of the first column in full view, far below the
        // dragged row.
        const TClone* far = nullptr;
        QRect farCircle;
        // Later rows overwrite earlier ones, so the loop ends with the lowest lamp whose full
        // circle is visible.
        for (int row = 0; row < c.Rows; ++row) {
            const TClone* lamp = project->Template().Pixels()[row * c.Columns];
            const QRect circle(FScreen->ToControl(QPoint(lamp->X() - PixelRadius, lamp->Y() - PixelRadius)),
                               FScreen->ToControl(QPoint(lamp->X() + PixelRadius, lamp->Y() + PixelRadius)));
            if (visible.contains(circle)) {
                far = lamp;
                farCircle = circle;
            }
        }
        ASSERT_NE(far, nullptr);
        // Six rows down means a centre at 195 or lower, with the circle's top at 182. The lamps
        // dragged by 52 end at 91 + 13 = 104, so repaints close around them do not reach it.
        ASSERT_GE(far->Y(), first + 6 * step);

        const QPoint down(first, first);
        // Ctrl keeps the other selected lamps in the drag; the count is asserted after the press.
        QTest::mousePress(pb, Qt::LeftButton, Qt::ControlModifier, FScreen->ToControl(down));
        Idle();
        ASSERT_EQ(project->Selection().Count(), c.Dragged);
        const int scrolled = FScreen->ASB()->horizontalScrollBar()->value();
        for (const QPoint& by : {QPoint(13, 26), QPoint(13, 52)}) {
            TPaintRecorder paints;
            pb->installEventFilter(&paints);
            QTest::mouseMove(pb, FScreen->ToControl(down + by));
            Idle();
            // The filter goes before fresh() runs, because its grab() paints the control too.
            pb->removeEventFilter(&paints);
            EXPECT_EQ(project->Template().Pixels()[0]->Y(), first + by.y());
            ASSERT_FALSE(paints.Rects.empty());
            for (const QRect& painted : paints.Rects)
                EXPECT_FALSE(painted.intersects(farCircle)) << "the move by " << by.y() << " repainted the lamp at "
                                                            << far->Y();
            EXPECT_EQ(Differences(shown(), fresh()), "") << "after the move by " << by.y();
        }
        EXPECT_EQ(FScreen->ASB()->horizontalScrollBar()->value(), scrolled);
        // On, further than any lamp's picture reaches.
        const QPoint last = down + QPoint(13, 6 * step);
        // The first row now lands at 195, the height of the seventh, so the far lamp may be
        // repainted and just the pictures are compared.
        QTest::mouseMove(pb, FScreen->ToControl(last));
        Idle();
        ASSERT_EQ(project->Template().Pixels()[0]->Y(), last.y());
        EXPECT_EQ(Differences(shown(), fresh()), "") << "after the long move";
        QTest::mouseRelease(pb, Qt::LeftButton, {}, FScreen->ToControl(last));
        Idle();

        // Undone at once, the drag takes its lamps back from where it left
        // them, also when they are no longer selected.
        const QPoint between(first + 2 * step + PixelRadius, first + 3 * step + PixelRadius);
        // With first 39 and step 26 the point is 104, 130, midway between four lamps and about 18
        // from each centre, more than the radius of 13.
        ASSERT_EQ(project->FindAt(between.x(), between.y()), nullptr);
        QTest::mouseClick(pb, Qt::LeftButton, {}, FScreen->ToControl(between));
        Idle();
        ASSERT_TRUE(project->Selection().IsEmpty());
        // The click on empty space has left no step, so this takes back the drag.
        Action("ActUndo")->trigger();
        Idle();
        EXPECT_EQ(project->Template().Pixels()[0]->Y(), first);
        EXPECT_EQ(Differences(shown(), fresh()), "") << "after the undo";
    }
}
