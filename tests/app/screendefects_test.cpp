#include "app/filldlg.h"
#include "app/opt.h"
#include "app/lcw.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The virtual screen of a generated project, shown, as the user works on it.
class ScreenDefectsTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        StartWith({QStringLiteral("-N")});
        FScreen = FWindows->WorkScreen;
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(FScreen);
        FScreen->resize(500, 400);
        Idle();
    }
    TProject& Project() const { return *FScreen->Project(); }
    // Closes the fill dialog as soon as it is shown, noting where it was.
    void CancelFillDialogWhenShown()
    {
        QTimer::singleShot(0, FWindows->FillDlg, [this] {
            FDialogFrame = FWindows->FillDlg->frameGeometry();
            FWindows->FillDlg->reject();
        });
    }

    TWorkScreen* FScreen = nullptr;
    QRect FDialogFrame;
};

TEST_F(ScreenDefectsTest, KeypadPlusAddsAPixelButTypesAPlusInAField)
{
    QWidget* pb = FScreen->PB();
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(700, 700));
    ASSERT_TRUE(pb->hasFocus());
    const int before = Project().PixelCount();
    QTest::keyClick(pb, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(Project().PixelCount(), before + 1);
    EXPECT_EQ(Project().Template().Pixels().Last()->X(), 700);
    // The menus name the key as the keypad prints it.
    EXPECT_TRUE(FWindows->LCW->Actions()["ActAddPix"]->text().endsWith(QStringLiteral("\tNum +")));

    // In a text field the same key is a plus sign.
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("+"));
    EXPECT_EQ(Project().PixelCount(), before + 1);
}

TEST_F(ScreenDefectsTest, ARightClickInAnimationDesignOpensTheFillDialogOnly)
{
    FScreen->Tabs()->setCurrentIndex(1);
    QWidget* pb = FScreen->PB();
    CancelFillDialogWhenShown();
    QTest::mouseClick(pb, Qt::RightButton, {}, QPoint(100, 100));
    // The system's context menu request follows the press; it must not
    // open the tool's pop-up menu after the dialog.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(100, 100), pb->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(pb, &request);
    Idle();
    EXPECT_FALSE(FDialogFrame.isNull()) << "the dialog was shown";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(FScreen->CurrentPopupMenu()->isVisible());

    // In template design the right button still opens the pop-up menu.
    FScreen->Tabs()->setCurrentIndex(0);
    QApplication::sendEvent(pb, &request);
    Idle();
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_NE(popup, nullptr);
    if (popup)
        popup->close();
}

TEST_F(ScreenDefectsTest, TheFillDialogStaysOnTheScreenNearItsEdge)
{
    const QRect area = FScreen->screen()->availableGeometry();
    FScreen->Tabs()->setCurrentIndex(1);
    for (const QPoint corner : {area.topLeft(), area.bottomRight()}) {
        // A press at the screen's corner: the dialog is centred on it.
        const QPoint at = FScreen->PB()->mapFromGlobal(corner);
        FDialogFrame = {};
        CancelFillDialogWhenShown();
        FScreen->PBMouseDown(Qt::RightButton, Qt::NoModifier, at.x(), at.y());
        ASSERT_FALSE(FDialogFrame.isNull());
        EXPECT_TRUE(area.contains(FDialogFrame)) << FDialogFrame.x() << "," << FDialogFrame.y();
    }
}

TEST_F(ScreenDefectsTest, ClonesPastTheRightEdgeWidenTheScreenSoTheyCanBeReached)
{
    // Two pixels at the right edge of the 800 wide screen, on grid points so
    // that clicking them moves nothing: their clones go to 806 and 832.
    TProject& project = Project();
    project.SelectAll();
    project.DeleteSelected();
    for (const qint32 x : {754, 780})
        project.AddPixel(0, 0)->StorePosition(x, 299);
    TOptionValues options;
    options.CloneToFreeSpace = false;
    options.CloneToRight = true;
    FWindows->Opt->SetValues(options);
    QWidget* pb = FScreen->PB();
    QTest::mouseClick(pb, Qt::LeftButton, {}, QPoint(754, 299));
    QTest::mouseClick(pb, Qt::LeftButton, Qt::ControlModifier, QPoint(780, 299));
    ASSERT_EQ(project.Selection().Count(), 2);

    Idle();
    QAction* clone = FWindows->LCW->Actions()["ActClone"];
    ASSERT_TRUE(clone->isEnabled());
    QTest::mouseClick(FScreen->ToolBar()->widgetForAction(clone), Qt::LeftButton);
    ASSERT_EQ(project.CloneCount(), 2);
    const TClone* last = project.Template().Clones()[1];
    ASSERT_EQ(QPoint(last->X(), last->Y()), QPoint(832, 299));
    EXPECT_EQ(project.Width(), 832 + PixelRadius + 2 * PixelRadius) << "as an opened layout's screen";
    EXPECT_EQ(pb->width(), project.Width());

    // Scrolled to the end, the last clone is in view and a click takes it.
    QScrollBar* bar = FScreen->ASB()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    Idle();
    QWidget* viewport = FScreen->ASB()->viewport();
    const QPoint shown = pb->mapTo(viewport, QPoint(832, 299));
    ASSERT_TRUE(viewport->rect().contains(shown)) << shown.x() << " in a view " << viewport->width() << " wide";
    EXPECT_EQ(viewport->childAt(shown), pb);
    QTest::mouseClick(pb, Qt::LeftButton, {}, pb->mapFrom(viewport, shown));
    ASSERT_EQ(project.Selection().Count(), 1);
    EXPECT_EQ(project.Selection()[0], last);

    // Undo takes the clones away but not the room they had.
    QTest::keyClick(pb, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project.CloneCount(), 0);
    EXPECT_EQ(pb->width(), 871);
}

} // namespace
