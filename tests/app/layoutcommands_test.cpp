/*
 * Triggers layout actions in a running window, answers their modal dialogs and then clicks or
 * types on the work screen, comparing the lamps' positions and order with literal coordinates.
 * Strips, matrices and a drawn wire take two stages: the dialog's OK leaves a pick pending on the
 * work screen, and a later click or key finishes or drops it. The tests share the project made in
 * SetUp and the document's undo stack, whose count shows whether a command made one step or none.
 * The order of the project's pixels is itself a result, because wiring changes it.
 */
#include "app/layoutcommands.h"
#include "app/layoutdlgs.h"
#include "app/controls.h"
#include "project/lampclipboard.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class LayoutCommandsTest : public WindowsFixture {
protected:
    // The base set-up has to run first, since the project and the panel shown here belong to the
    // windows it prepares. Focus goes to the screen's widget so that a command depending on the
    // focus starts from there.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        PB()->setFocus();
    }
    QWidget* PB() const { return FWindows->WorkScreen->PB(); }
    QUndoStack& History() const { return FWindows->Document().UndoStack(); }

    // Runs the command; its dialog, once open, is set by fill and answered
    // with OK (or Cancel) as the user clicks it.
    template <class Dialog>
    void RunWithDialog(const char* command, const std::function<void(Dialog&)>& fill, bool ok = true)
    {
        Idle();
        QAction* action = FWindows->LCW->Actions()[command];
        // A failed ASSERT leaves this helper only, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(action->isEnabled()) << command;
        bool seen = false;
        // Queued before trigger(), because a modal dialog keeps trigger() from returning until it
        // is answered. The dialog's own event loop runs this timer, while the locals captured by
        // reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            fill(*dialog);
            // The word template is required because the type of dialog depends on the template
            // parameter.
            QDialogButtonBox* buttons = dialog->template findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        action->trigger();
        EXPECT_TRUE(seen) << command << ": its dialog opened modally";
    }

    // The result follows the project's pixel order, not the position on screen, so an index here
    // is also the lamp's place in the wiring.
    std::vector<QPoint> Places() const
    {
        std::vector<QPoint> result;
        for (const TPixel* p : FProject->Template().Pixels())
            result.emplace_back(p->X(), p->Y());
        return result;
    }
    // Uses EXPECT rather than ASSERT because the function returns a value, and ASSERT works only
    // in functions returning void.
    TPixel* Pixel(qint32 x, qint32 y)
    {
        TPixel* p = FProject->AddPixel(x, y);
        EXPECT_NE(p, nullptr);
        return p;
    }
    void SelectAllLamps()
    {
        FProject->SelectAll();
        Idle();
    }

    TProject* FProject = nullptr;
};

} // namespace

TEST_F(LayoutCommandsTest, StripsAndMatricesWaitForTheClickThatPlacesThemAsOneStep)
{
    const int before = History().count();
    RunWithDialog<TStripDlg>("ActAddStrip", [](TStripDlg& d) {
        d.Count()->setValue(4);
        d.Spacing()->setValue(30);
        d.Direction()->setCurrentIndex(LayoutPlan::dirDown);
    });
    EXPECT_EQ(FProject->PixelCount(), 0) << "nothing until the click";
    // The pending pick is what turns the next click into a placement, so without it the rest of
    // the test would mean nothing.
    ASSERT_NE(FWindows->WorkScreen->Pick(), nullptr);
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(200, 100));
    // The click is the first lamp's centre and the others follow 30 apart: y = 100, 130, 160, 190.
    EXPECT_EQ(Places(), (std::vector<QPoint>{{200, 100}, {200, 130}, {200, 160}, {200, 190}}));
    EXPECT_EQ(FWindows->WorkScreen->Pick(), nullptr);
    EXPECT_EQ(History().count(), before + 1);
    EXPECT_EQ(FProject->Selection().Count(), 4) << "the new lamps are selected, ready to move";
    // A second click is the selection tool's again.
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(FProject->PixelCount(), 4);

    // Escape gives up; nothing is placed by a later click.
    RunWithDialog<TMatrixDlg>("ActAddMatrix", [](TMatrixDlg& d) {
        d.Columns()->setValue(3);
        d.Rows()->setValue(2);
    });
    QTest::keyClick(PB(), Qt::Key_Escape);
    EXPECT_EQ(FWindows->WorkScreen->Pick(), nullptr);
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(FProject->PixelCount(), 4);
    EXPECT_EQ(History().count(), before + 1);

    // A strip running left from near the edge is pushed onto the screen whole.
    RunWithDialog<TStripDlg>("ActAddStrip", [](TStripDlg& d) {
        d.Count()->setValue(3);
        d.Spacing()->setValue(26);
        d.Direction()->setCurrentIndex(LayoutPlan::dirLeft);
    });
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(20, 300));
    ASSERT_EQ(FProject->PixelCount(), 7);
    // Unshifted, the strip would lie at x = 20, -6 and -32. Moving it right by 45 puts the last
    // lamp at 13, half the step of 26, and the first at 65. Index 4 is its first lamp because the
    // earlier strip holds 0 to 3.
    EXPECT_EQ(Places()[4], QPoint(65, 300));
    EXPECT_EQ(Places()[6], QPoint(13, 300));

    RunWithDialog<TMatrixDlg>("ActAddMatrix", [](TMatrixDlg& d) {
        d.Columns()->setValue(3);
        d.Rows()->setValue(2);
        d.Spacing()->setValue(40);
    });
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(400, 50));
    ASSERT_EQ(FProject->PixelCount(), 13);
    const std::vector<QPoint> all = Places();
    const std::vector<QPoint> grid(all.begin() + 7, all.end());
    // Lamps are added row by row from the clicked corner: x = 400, 440, 480 at y = 50, then the
    // same at y = 90.
    EXPECT_EQ(grid, (std::vector<QPoint>{{400, 50}, {440, 50}, {480, 50}, {400, 90}, {440, 90}, {480, 90}}));
    // Ids must stay equal to the positions in the list, also after several commands have appended
    // lamps.
    for (int i = 0; i < FProject->PixelCount(); ++i)
        EXPECT_EQ(FProject->Template().Pixels()[i]->Id(), i);

    History().undo();
    EXPECT_EQ(FProject->PixelCount(), 7) << "the grid was one step";
    History().redo();
    EXPECT_EQ(FProject->PixelCount(), 13);

    // The grid offers no more rows than the largest layout holds.
    TMatrixDlg& dialog = FWindows->LayoutCommands().MatrixDialog();
    dialog.Columns()->setValue(200);
    // 200 columns by 100 rows makes 20,000 lamps; the limit on rows has to follow the column count
    // as it changes.
    EXPECT_EQ(dialog.Rows()->maximum(), 100);
}

TEST_F(LayoutCommandsTest, CopyAndPasteOnTheScreenAddLampsWithTheirClonesAsOneStep)
{
    TPixel* a = Pixel(100, 100);
    // The five values all differ, so a copy that swapped two of them would be noticed below.
    a->StoreColor(200, 10, 20, 128, -2);
    // This lamp stays unselected. The count of 3 after the first paste shows that it was not
    // copied along.
    Pixel(300, 100);
    auto clone = std::make_unique<TClone>(FProject, a);
    clone->StorePosition(100, 200);
    FProject->Template().Clones().Add(std::move(clone));
    FProject->Selection().Add(a);
    FProject->Selection().UpdateRect();
    GiveKeyboard(*PB());
    // Parks the pointer away from the spot used later, so that the first pastes take the stepped
    // offset instead of the pointer's position.
    QCursor::setPos(QPoint(0, 0));

    RunCommand("ActEditCopy");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(LampClipboard::MimeType)) << "the screen's copy is lamps";
    const int before = History().count();
    RunCommand("ActEditPaste");
    ASSERT_EQ(FProject->PixelCount(), 3);
    const TPixel* pasted = FProject->Template().Pixels()[2];
    EXPECT_EQ(QPoint(pasted->X(), pasted->Y()), QPoint(126, 126)) << "a lamp's width down and right";
    EXPECT_EQ(std::tuple(pasted->R(), pasted->G(), pasted->B(), pasted->Bright(), pasted->Fade()),
              std::tuple(quint8(200), quint8(10), quint8(20), quint8(128), qint8(-2)));
    EXPECT_EQ(pasted->Id(), 2);
    ASSERT_EQ(FProject->CloneCount(), 2);
    const TClone* copy = FProject->Template().Clones()[1];
    // The copied clone must hang on the pasted lamp, not on the original. It keeps its distance of
    // 100 below its parent, hence (126, 226).
    EXPECT_EQ(copy->Parent(), pasted);
    EXPECT_EQ(QPoint(copy->X(), copy->Y()), QPoint(126, 226));
    EXPECT_EQ(History().count(), before + 1);
    // Pasted again, the copies go on stepping.
    RunCommand("ActEditPaste");
    EXPECT_EQ(QPoint(FProject->Template().Pixels()[3]->X(), FProject->Template().Pixels()[3]->Y()), QPoint(152, 152));

    // Over the screen the copy goes to the pointer.
    QCursor::setPos(PB()->mapToGlobal(QPoint(230, 150)));
    // Some platforms ignore setPos, so the pointer's real position is confirmed before the paste
    // relies on it.
    ASSERT_EQ(PB()->mapFromGlobal(QCursor::pos()), QPoint(230, 150));
    RunCommand("ActEditPaste");
    const TPixel* atPointer = FProject->Template().Pixels()[4];
    EXPECT_EQ(QPoint(atPointer->X(), atPointer->Y()), QPoint(230, 150));
    // Takes back the paste at the pointer; the two undos below take back the stepped ones, leaving
    // two lamps and the original clone.
    History().undo();

    History().undo();
    History().undo();
    EXPECT_EQ(FProject->PixelCount(), 2);
    EXPECT_EQ(FProject->CloneCount(), 1);

    // Damaged lamps on the clipboard are told, and nothing is pasted.
    auto* damaged = new QMimeData;
    // The length is given because the data contain zero bytes: eight characters and four bytes
    // make 12, while a plain C string would end at the first zero. The clipboard takes ownership
    // of the object.
    damaged->setData(LampClipboard::MimeType, QByteArray("CWLAMPS1\x05\x00\x00\x00", 12));
    QApplication::clipboard()->setMimeData(damaged);
    const int logged = LogCount();
    RunCommand("ActEditPaste");
    EXPECT_EQ(FProject->PixelCount(), 2);
    EXPECT_EQ(LogEntries(logged), (std::vector<TEntry>{{2, "Cannot paste lamps: the clipboard's data are damaged"}}));
}

TEST_F(LayoutCommandsTest, AMatrixWiringIsPreviewedWithItsWireAndAppliedAsOneStep)
{
    // A 3 x 2 matrix placed in a scrambled order.
    const QPoint grid[] = {{100, 100}, {160, 100}, {220, 100}, {100, 160}, {160, 160}, {220, 160}};
    for (const int i : {4, 0, 5, 2, 1, 3})
        Pixel(grid[i].x(), grid[i].y());
    // Keeps the pointers, not the positions, so that undo is shown to bring back the same objects
    // in the same order.
    const std::vector<TPixel*> placed(FProject->Template().Pixels().begin(), FProject->Template().Pixels().end());
    SelectAllLamps();
    const int before = History().count();

    QImage preview;
    RunWithDialog<TWiringDlg>("ActWiringOrder", [&](TWiringDlg& d) {
        d.Lines()->setCurrentIndex(LayoutPlan::lnRows);
        d.Turn()->setCurrentIndex(LayoutPlan::trSerpentine);
        d.Start()->setCurrentIndex(LayoutPlan::cnTopLeft);
        // Grabbed while the dialog is still open, since the preview is gone once it closes.
        preview = PB()->grab().toImage();
    });
    // Serpentine from the top left: the wire runs right along the top and
    // turns down at the right, so it passes between the right-hand lamps
    // and never between the left-hand ones.
    const auto orange = [&preview](QPoint at) {
        const QColor c = preview.pixelColor(at);
        return c.red() > 200 && c.green() > 100 && c.green() < 180 && c.blue() < 60;
    };
    // The two points lie halfway between the rows, at y = 130 between 100 and 160, where no lamp's
    // centre is.
    EXPECT_TRUE(orange({220, 130})) << "the wire turns down on the right";
    EXPECT_FALSE(orange({100, 130})) << "no wire back on the left";
    EXPECT_EQ(FWindows->WorkScreen->Pick(), nullptr) << "the preview ends with the dialog";

    std::vector<QPoint> order;
    for (const TPixel* p : FProject->Template().Pixels())
        order.emplace_back(p->X(), p->Y());
    EXPECT_EQ(order, (std::vector<QPoint>{grid[0], grid[1], grid[2], grid[5], grid[4], grid[3]}));
    EXPECT_EQ(History().count(), before + 1);
    for (int i = 0; i < FProject->PixelCount(); ++i)
        EXPECT_EQ(FProject->Template().Pixels()[i]->Id(), i);
    History().undo();
    EXPECT_EQ(std::vector<TPixel*>(FProject->Template().Pixels().begin(), FProject->Template().Pixels().end()),
              placed);

    // Cancelled, the order stays.
    const int at = History().index();
    RunWithDialog<TWiringDlg>("ActWiringOrder", [](TWiringDlg&) {}, false);
    EXPECT_EQ(History().index(), at);
    EXPECT_EQ(std::vector<TPixel*>(FProject->Template().Pixels().begin(), FProject->Template().Pixels().end()),
              placed);
}

TEST_F(LayoutCommandsTest, ADrawnWireNumbersTheLampsAlongItOnEnter)
{
    // Two rows; the wire is clicked right along the top and back along the bottom.
    for (const QPoint at : {QPoint(100, 100), QPoint(100, 200), QPoint(200, 100), QPoint(200, 200)})
        Pixel(at.x(), at.y());
    TPixel* outside = Pixel(600, 600);
    FProject->Selection().Clear();
    for (int i = 0; i < 4; ++i)
        FProject->Selection().Add(FProject->Template().Pixels()[i]);
    FProject->Selection().UpdateRect();
    Idle();
    RunWithDialog<TWiringDlg>("ActWiringOrder",
                              [](TWiringDlg& d) { d.WayGroup()->Buttons()->button(TWiringDlg::wyPath)->click(); });
    ASSERT_NE(FWindows->WorkScreen->Pick(), nullptr) << "waiting for the wire";
    for (const QPoint at : {QPoint(80, 100), QPoint(220, 100), QPoint(220, 200), QPoint(80, 200)})
        QTest::mouseClick(PB(), Qt::LeftButton, {}, at);
    // Index 1 is still the lower left lamp; after renumbering it would be the upper right one,
    // with y = 100.
    EXPECT_EQ(FProject->Template().Pixels()[1]->Y(), 200) << "nothing changes before Enter";
    QTest::keyClick(PB(), Qt::Key_Return);
    EXPECT_EQ(FWindows->WorkScreen->Pick(), nullptr);
    std::vector<QPoint> order;
    for (const TPixel* p : FProject->Template().Pixels())
        order.emplace_back(p->X(), p->Y());
    EXPECT_EQ(order, (std::vector<QPoint>{{100, 100}, {200, 100}, {200, 200}, {100, 200}, {600, 600}}));
    EXPECT_EQ(FProject->Template().Pixels()[4], outside) << "an unselected lamp keeps its place";

    // An undo while the wire is drawn ends it: the lamps it was drawn for
    // may be gone.
    RunWithDialog<TWiringDlg>("ActWiringOrder", [](TWiringDlg&) {});
    // The fill was empty, so this also relies on the dialog still having the drawn way chosen from
    // the run before.
    ASSERT_NE(FWindows->WorkScreen->Pick(), nullptr);
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(80, 100));
    History().undo();
    EXPECT_EQ(FWindows->WorkScreen->Pick(), nullptr);
    // With the pick gone, Enter must not apply the half-drawn wire. A step pushed here would
    // discard the one that the redo needs.
    QTest::keyClick(PB(), Qt::Key_Return);
    History().redo();

    // Escape leaves the order as it was.
    const int steps = History().count();
    RunWithDialog<TWiringDlg>("ActWiringOrder", [](TWiringDlg&) {});
    // Two points make a real stretch of wire, so Escape has something to throw away.
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(220, 200));
    QTest::mouseClick(PB(), Qt::LeftButton, {}, QPoint(80, 100));
    QTest::keyClick(PB(), Qt::Key_Escape);
    EXPECT_EQ(History().count(), steps);
}
