#include "app/info.h"
#include "document/document.h"
#include "grid/grid.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTest>

namespace {

// Offers helpers for a scrolled, zoomed screen on top of the window fixture.
class ZoomTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Start();
    }
    // Separate from SetUp because a test that restarts the windows has to run it again: the old
    // screen pointer is no longer valid by then.
    void Start()
    {
        StartWith({QStringLiteral("-N")});
        FScreen = FWindows->WorkScreen;
        FWindows->LCW->show();
        FScreen->show();
        FScreen->resize(500, 400);
        Idle();
    }
    QWidget* Viewport() const { return FScreen->ASB()->viewport(); }
    QScrollBar* HBar() const { return FScreen->ASB()->horizontalScrollBar(); }
    QScrollBar* VBar() const { return FScreen->ASB()->verticalScrollBar(); }
    // The bitmap point under a point of the viewport.
    QPoint BitmapUnder(QPoint viewportPoint) const
    {
        // The control moves inside the viewport when it is scrolled, so mapping through it takes
        // the scroll position into account. The zoom is taken out last.
        return FScreen->ToBitmap(FScreen->PB()->mapFrom(Viewport(), QPointF(viewportPoint)));
    }
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers keys)
    {
        // The delta is vertical and 120 is one notch; positive values zoom in when the keys ask
        // for a zoom. The position is part of the event, so the real pointer does not matter.
        QWheelEvent wheel(at, Viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &wheel);
    }
    // Pixels of a fresh layout on grid points, well apart.
    std::pair<TPixel*, TPixel*> TwoPixels()
    {
        TProject* project = FScreen->Project();
        project->SelectAll();
        project->DeleteSelected();
        TPixel* a = project->AddPixel(0, 0);
        a->StorePosition(104, 182);
        TPixel* b = project->AddPixel(0, 0);
        b->StorePosition(208, 182);
        return {a, b};
    }
    TWorkScreen* FScreen = nullptr;
};

} // namespace

TEST_F(ZoomTest, KeysAndCommandsStepThroughTheZoomsWithinTheirLimits)
{
    QWidget* pb = FScreen->PB();
    pb->setFocus();
    EXPECT_EQ(FScreen->Zoom(), 100);
    // The size at 100 percent is the base for the sizes expected below.
    const QSize size = pb->size();
    struct TCase {
        QKeyCombination Key;
        int Zoom;
    };
    // The rows build on one another, each starting from the zoom the one before has left. The
    // second 25 shows that the lower limit holds, and the last row goes straight back to 100.
    const TCase cases[] = {
        {Qt::CTRL | Qt::Key_Equal, 150},
        {Qt::CTRL | Qt::Key_Plus, 200},
        {Qt::CTRL | Qt::Key_Minus, 150},
        {Qt::CTRL | Qt::Key_Minus, 100},
        {Qt::CTRL | Qt::Key_Minus, 67},
        {Qt::CTRL | Qt::Key_Minus, 50},
        {Qt::CTRL | Qt::Key_Minus, 33},
        {Qt::CTRL | Qt::Key_Minus, 25},
        {Qt::CTRL | Qt::Key_Minus, 25},
        {Qt::CTRL | Qt::ALT | Qt::Key_0, 100},
    };
    for (const TCase& c : cases) {
        QTest::keyClick(pb, c.Key.key(), c.Key.keyboardModifiers());
        EXPECT_EQ(FScreen->Zoom(), c.Zoom) << QKeySequence(c.Key).toString().toStdString();
        // The drawing control is the bitmap at the zoom.
        EXPECT_EQ(pb->width(), (size.width() * c.Zoom + 99) / 100);
    }
    for (int i = 0; i < 12; ++i)
        FWindows->LCW->Actions()["ActZoomIn"]->trigger();
    // Further triggers at the upper limit change nothing. The limit is 800 percent, hence the
    // factor of 8.
    EXPECT_EQ(FScreen->Zoom(), TWorkScreen::MaxZoom);
    EXPECT_EQ(pb->size(), size * 8);
}

TEST_F(ZoomTest, InTheScriptEditorTheMinusAndPlusKeysStillZoomItsText)
{
    TScriptEditor& editor = *FWindows->Script->Editor();
    FWindows->Script->show();
    editor.setFocus();
    const long start = editor.SendScintilla(QsciScintilla::SCI_GETZOOM);
    // The same keys zoom the screen when the drawing control has the focus. Here they must reach
    // the editor and leave the screen at 100.
    QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(editor.SendScintilla(QsciScintilla::SCI_GETZOOM), start - 1);
    QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Plus, Qt::ControlModifier);
    // One step down and two steps up end one above the start, so both Equal and Plus have worked.
    EXPECT_EQ(editor.SendScintilla(QsciScintilla::SCI_GETZOOM), start + 1);
    EXPECT_EQ(FScreen->Zoom(), 100);
    EXPECT_TRUE(editor.text().isEmpty()) << "the keys typed nothing";
    // The screen's own keys still reach the screen from the editor.
    QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NE(FScreen->Zoom(), 100);
}

TEST_F(ZoomTest, CtrlShiftWheelZoomsAroundThePointerAndCtrlWheelStillScrollsSideways)
{
    const QPoint at(300, 200);
    // Taken before zooming, as the point that has to stay under the pointer.
    const QPoint under = BitmapUnder(at);
    Wheel(at, 120, Qt::ControlModifier | Qt::ShiftModifier);
    Wheel(at, 120, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(FScreen->Zoom(), 200);
    // The point under the pointer stays there, to the pixel at the zoom.
    EXPECT_LE((BitmapUnder(at) - under).manhattanLength(), 1);
    const int scrolled = HBar()->value();
    // Keeping the point in place needs scrolling: bitmap column 300 lies at 600 when doubled, so
    // to appear at 300 in the viewport the bar has to stand near 300.
    EXPECT_GT(scrolled, 0);
    Wheel(at, -120, Qt::ControlModifier);
    EXPECT_EQ(FScreen->Zoom(), 200);
    // The sideways step is 8 here as well; it does not grow with the zoom.
    EXPECT_EQ(HBar()->value(), scrolled + 8);
    Wheel(at, -120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FScreen->Zoom(), 150);
}

TEST_F(ZoomTest, FitShowsTheWholeScreenAndTheInfoLineTellsTheZoom)
{
    // Wide enough that the width, not the height, decides the zoom.
    FScreen->Project()->SetWidth(1600);
    FWindows->LCW->Actions()["ActZoomFit"]->trigger();
    // The area inside the frame, not the viewport, because scroll bars that are about to vanish
    // would still reduce the latter.
    const QSize room = FScreen->ASB()->contentsRect().size();
    ASSERT_LT(FScreen->Zoom(), 100);
    EXPECT_LE(FScreen->PB()->width(), room.width());
    EXPECT_LE(FScreen->PB()->height(), room.height());
    // The next percent would not fit any more.
    EXPECT_GT(1600 * (FScreen->Zoom() + 1), room.width() * 100);
    EXPECT_EQ(HBar()->maximum(), 0);
    QTest::mouseMove(FScreen->PB(), QPoint(10, 10));
    EXPECT_TRUE(FWindows->Info->InfoText().endsWith(QStringLiteral(", zoom %1%").arg(FScreen->Zoom())))
        << FWindows->Info->InfoText().toStdString();
    FScreen->SetZoom(100);
    // The info line is written on a mouse move, so the pointer moves again after the change. At
    // 100 percent the zoom is left out of the text.
    QTest::mouseMove(FScreen->PB(), QPoint(12, 10));
    EXPECT_FALSE(FWindows->Info->InfoText().contains(QStringLiteral("zoom")));
}

TEST_F(ZoomTest, MiddleButtonDragPansWithoutTouchingTheTool)
{
    // Enlarges the control so that the bars can take the values set below, which would otherwise
    // be cut to their range.
    FScreen->SetZoom(400);
    QWidget* pb = FScreen->PB();
    HBar()->setValue(1000);
    VBar()->setValue(800);
    // Worked out after scrolling, because the mapping depends on the position of the bars.
    const QPoint start = pb->mapFrom(Viewport(), QPoint(250, 200));
    const qint32 lastX = FScreen->LastDownX();
    QTest::mousePress(pb, Qt::MiddleButton, {}, start);
    // Built by hand to state the held button: a move has no button of its own, but the middle one
    // is down.
    QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(100, 60)),
                     QPointF(pb->mapToGlobal(start - QPoint(100, 60))), Qt::NoButton, Qt::MiddleButton, {});
    QApplication::sendEvent(pb, &move);
    QTest::mouseRelease(pb, Qt::MiddleButton, {}, start - QPoint(100, 60));
    // The picture follows the pointer, so moving 100 left and 60 up raises the bars by 100 and 60.
    // The release adds nothing.
    EXPECT_EQ(HBar()->value(), 1100);
    EXPECT_EQ(VBar()->value(), 860);
    EXPECT_EQ(FScreen->LastDownX(), lastX);
    EXPECT_TRUE(FScreen->Project()->Selection().IsEmpty());
}

TEST_F(ZoomTest, TheZoomIsKeptInTheSettings)
{
    FScreen->SetZoom(300);
    // From here until Start has run, FScreen must not be used.
    RestartWindows();
    Start();
    EXPECT_EQ(FScreen->Zoom(), 300);
    EXPECT_EQ(FScreen->PB()->width(), FScreen->Project()->Width() * 3);
}

TEST_F(ZoomTest, ADragScrollsTheViewOnlyWhenThePointerComesNearItsEdge)
{
    TwoPixels();
    FScreen->Project()->SetWidth(1600);
    FScreen->Project()->SetHeight(1200);
    FScreen->resize(1000, 800);
    QWidget* pb = FScreen->PB();
    // The margin is the same on the screen at every zoom.
    for (const int zoom : {200, 400, 800}) {
        SCOPED_TRACE(zoom);
        FScreen->SetZoom(zoom);
        Idle();
        const QSize view = Viewport()->size();
        const QPoint centre(view.width() / 2, view.height() / 2);
        struct TCase {
            int X;         // where the rubber band's corner goes in the view
            int Scrolled;  // -1 left, 0 not, 1 right
        };
        const TCase cases[] = {{view.width() - 20, 1}, {view.width() - 150, 0}, {150, 0}, {20, -1}};
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.X);
            HBar()->setValue(HBar()->maximum() / 2);
            VBar()->setValue(VBar()->maximum() / 2);
            const int h = HBar()->value();
            const int v = VBar()->value();
            const QPoint press = BitmapUnder(centre);
            ASSERT_EQ(FScreen->Project()->FindAt(press.x(), press.y()), nullptr) << "a rubber band starts on empty space";
            QTest::mousePress(pb, Qt::LeftButton, {}, pb->mapFrom(Viewport(), centre));
            const QPoint corner = pb->mapFrom(Viewport(), QPoint(c.X, centre.y()));
            QTest::mouseMove(pb, corner);
            QTest::mouseRelease(pb, Qt::LeftButton, {}, corner);
            EXPECT_EQ((HBar()->value() > h) - (HBar()->value() < h), c.Scrolled);
            EXPECT_EQ(VBar()->value(), v);
        }
    }
}

// The selection tool's gestures at a zoom: every position the user points at
// is the bitmap point under the pointer.
class ZoomedToolTest : public ZoomTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZoomedToolTest, SelectionGesturesHitSnapAndDragInBitmapCoordinates)
{
    auto [a, b] = TwoPixels();
    FScreen->SetZoom(GetParam());
    QWidget* pb = FScreen->PB();
    TSelection& selection = FScreen->Project()->Selection();
    // Turns a bitmap point into the mouse position for it at the current zoom, so the gestures
    // below can be written in bitmap coordinates.
    const auto on = [this](int x, int y) { return FScreen->ToControl(QPoint(x, y)); };
    auto at = [](const TPixel* p) { return QPoint(p->X(), p->Y()); };

    // A click at the edge of a's circle still hits it.
    QTest::mouseClick(pb, Qt::LeftButton, {}, on(104 + PixelRadius - 1, 182));
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection[0], a);
    QTest::mouseClick(pb, Qt::LeftButton, {}, on(400, 400));
    EXPECT_TRUE(selection.IsEmpty());

    // A rubber band whose right edge meets b's centre takes a only.
    QTest::mousePress(pb, Qt::LeftButton, {}, on(91, 169));
    QTest::mouseMove(pb, on(208, 208));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, on(208, 208));
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection[0], a);

    // A drag snaps to the grid in bitmap steps (the pointer well inside a
    // snap cell: at 25% a screen pixel spans four bitmap pixels).
    ASSERT_TRUE(FScreen->Project()->Grid().Enabled());
    QTest::mousePress(pb, Qt::LeftButton, {}, on(104, 182));
    // 128 and 206 snap to 130 and 208. A column of 124 would do so too, but it lies just past the
    // boundary at 123.5, where rounding to a screen pixel could tip it into the next cell.
    QTest::mouseMove(pb, on(128, 206));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, on(128, 206));
    EXPECT_EQ(at(a), QPoint(130, 208));
    EXPECT_EQ(at(b), QPoint(208, 182));

    // The colour tool paints the pixel under the pointer, and the picture
    // shows its colour at the pixel's place on the screen.
    FScreen->Tabs()->setCurrentIndex(1);
    QTest::mouseClick(pb, Qt::LeftButton, {}, on(208, 182));
    EXPECT_NE(b->PlainColor(), a->PlainColor());
    // A 5 x 5 cut around the centre, so the pixel at (2, 2) of the image is the centre itself.
    const QImage shot = pb->grab(QRect(on(208, 182) - QPoint(2, 2), QSize(5, 5))).toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 2)), ToQColor(b->Color()));
}

// The values cover reduction, the plain size and enlargement; 67 and 150 are not whole factors, so
// rounding is involved. The names read Zoom25 and so on instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedToolTest, ::testing::Values(25, 67, 100, 150, 400, 800),
                         [](const auto& zoom) { return "Zoom" + std::to_string(zoom.param); });
