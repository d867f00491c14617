// The "Outputs" dialog through its widgets: each field checked as typed, the
// summaries live, OK one undo step, Cancel nothing.

#include "app/controllerspanel.h"
#include "app/outputsdlg.h"
#include "document/document.h"
#include "project/controllers.h"
#include "support/windowsfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

namespace {

// Opens the dialog on a project whose two controllers differ in size: 256 lamps need 768 channels
// and so spill over one universe of 512 slots, while 44 lamps need 132 and fit in one.
class OutputsDialogTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        FWindows->LCW->ShowPanel(FWindows->Controllers);
        // 256 lamps on one controller, 44 on a second.
        for (int i = 0; i < 300; ++i)
            FProject->AddPixel(30 + 20 * (i % 30), 30 + 20 * (i / 30));
        // Works on a copy of the plan. Lamps 256 to 299 are given to controller 1 before that
        // controller is appended, which is fine because SetPlan receives the finished plan and
        // takes or refuses it as a whole.
        TControllerPlan plan = FProject->Controllers().Plan();
        for (int i = 256; i < 300; ++i)
            plan.Assignment[size_t(i)] = 1;
        plan.Controllers.emplace_back(QStringLiteral("Roof"));
        ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
        // An empty stack lets the tests count the steps the dialog makes. The plan was set on the
        // project directly, so the document has to announce it.
        Document().UndoStack().clear();
        Document().Announce(TDocument::chControllers);
        Idle();
    }
    TDocument& Document() const { return FWindows->Document(); }
    // Uses key events, so the field's checks run after each character as they do for a user. The
    // text passes through unfinished states on the way, and only the last one matters to the
    // caller.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Picks an entry of a combo box by keys, as a user does.
    static void Pick(QComboBox* box, int index)
    {
        // Moves one entry per key until the index is reached, so the index must be one the box has
        // and the keys can select.
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }
    static QString Summary(const TOutputsDlg& dialog, int row) { return dialog.List()->item(row)->text(); }
    // The dialog opened from the panel's own "Outputs..." button.
    void OpenFromPanel()
    {
        // The bar is found by its object name, which must stay in step with the panel.
        auto* bar = FWindows->Controllers->findChild<QToolBar*>(QStringLiteral("ControllersBar"));
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(FWindows->LCW->Actions()["ActOutputs"]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(FWindows->LCW->Actions()["ActOutputs"]->text(), QStringLiteral("Outputs..."));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    TProject* FProject = nullptr;
};

} // namespace

TEST_F(OutputsDialogTest, ABadFieldShowsItsMessageAndHoldsOkUntilItIsMended)
{
    // The checks live in a handler that runs while the dialog is open. Without this flag a dialog
    // that never opened would pass unnoticed.
    bool opened = false;
    FPrompter->OnDialog = [&](QDialog& base) {
        opened = true;
        // A cast to a reference throws if another dialog was opened, so the checks cannot run on
        // the wrong one.
        auto& dialog = dynamic_cast<TOutputsDlg&>(base);
        EXPECT_EQ(Summary(dialog, 0), QStringLiteral("Controller 1: no output"));
        EXPECT_EQ(Summary(dialog, 1), QStringLiteral("Roof: no output"));
        EXPECT_FALSE(dialog.UniverseEdit()->isEnabled()) << "nothing to set without a protocol";
        // Entry 1 is sACN; the summaries further on show 2 as Art-Net and 3 as DDP.
        Pick(dialog.ProtocolBox(), 1);
        EXPECT_TRUE(dialog.UniverseEdit()->isEnabled());
        Retype(dialog.DestinationEdit(), QStringLiteral("10.0.0.21"));
        Retype(dialog.UniverseEdit(), QStringLiteral("3"));
        // 256 lamps of three channels are 768 slots, more than the 512 of one universe, so the
        // range runs from 3 to 4.
        EXPECT_EQ(Summary(dialog, 0), QStringLiteral("Controller 1: sACN to 10.0.0.21, universes 3-4, 256 lamps"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());

        // Zero lies just below the lowest sACN universe. This value is left in place, so that it
        // can hold OK from the other page too.
        Retype(dialog.UniverseEdit(), QStringLiteral("0"));
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        EXPECT_TRUE(dialog.UniverseMessage()->isVisible());
        EXPECT_EQ(dialog.UniverseMessage()->text(), QStringLiteral("Universe 0 is outside 1 to 63999 for sACN"));
        EXPECT_FALSE(dialog.UniverseEdit()->styleSheet().isEmpty()) << "the field turns red";
        // OK does nothing while a field is bad.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());

        // Another controller's page: the bad field of the first still holds OK.
        dialog.List()->setCurrentRow(1);
        // Messages belong to the controller shown: the first one's fault is out of sight but still
        // counts.
        EXPECT_FALSE(dialog.UniverseMessage()->isVisible());
        Pick(dialog.ProtocolBox(), 2);
        Retype(dialog.DestinationEdit(), QStringLiteral("10.0.0.5"));
        Retype(dialog.UniverseEdit(), QStringLiteral("0:1:1"));
        // The three parts are net, subnet and universe: 0 * 256 + 1 * 16 + 1 = 17.
        EXPECT_EQ(Summary(dialog, 1), QStringLiteral("Roof: Art-Net to 10.0.0.5, universe 17 (0:1:1), 44 lamps"));
        EXPECT_EQ(dialog.ArtNetAddress()->text(), QStringLiteral("net 0, subnet 1, universe 1"));
        // 300 does not fit into one part of an IPv4 address, which ends at 255.
        Retype(dialog.DestinationEdit(), QStringLiteral("10.0.0.300"));
        EXPECT_TRUE(dialog.DestinationMessage()->text().contains(QStringLiteral("is not an IPv4 address")));
        Retype(dialog.DestinationEdit(), QStringLiteral("10.0.0.5"));
        // This page is in order again, so OK is now held by universe 0 of the first controller
        // alone.
        EXPECT_FALSE(dialog.OkButton()->isEnabled());

        dialog.List()->setCurrentRow(0);
        EXPECT_EQ(dialog.UniverseEdit()->text(), QStringLiteral("0")) << "the typed text is kept per controller";
        Retype(dialog.UniverseEdit(), QStringLiteral("3"));
        // The enum's value serves as the index in the box, so both must keep the same order.
        Pick(dialog.OrderBox(), int(TColourOrder::Grb));
        Retype(dialog.LimitEdit(), QStringLiteral("80"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // Hands the prompter the dialog's own result, which is accepted only if the click on OK
        // closed it.
        return dialog.result() == QDialog::Accepted;
    };
    OpenFromPanel();
    ASSERT_TRUE(opened);

    // One undo step for both controllers.
    ASSERT_EQ(Document().UndoStack().count(), 1);
    EXPECT_EQ(Document().UndoStack().undoText(), QStringLiteral("Set outputs"));
    const TOutputSettings first = FProject->Controllers().Controller(0).Output();
    EXPECT_EQ(first.Protocol, TOutputProtocol::Sacn);
    EXPECT_EQ(first.FirstUniverse, 3);
    EXPECT_EQ(first.Order, TColourOrder::Grb);
    EXPECT_EQ(first.BrightnessLimit, 80);
    // Typed as 0:1:1 and stored as the plain number.
    EXPECT_EQ(FProject->Controllers().Controller(1).Output().FirstUniverse, 17);
    // A single undo must take back the outputs of both controllers.
    Document().UndoStack().undo();
    EXPECT_FALSE(FProject->Controllers().HasOutputs());
}

TEST_F(OutputsDialogTest, CancelChangesNothing)
{
    TOutputSettings roof;
    roof.Protocol = TOutputProtocol::Sacn;
    roof.Destination = QStringLiteral("10.0.0.22");
    roof.FirstUniverse = 7;
    roof.Priority = 150;
    // Set on the project directly, so the undo stack stays empty and the count of 0 at the end
    // speaks for the dialog alone.
    FProject->Controllers().SetOutput(1, roof);
    FPrompter->OnDialog = [&](QDialog& base) {
        auto& dialog = dynamic_cast<TOutputsDlg&>(base);
        // The fields show the output the controller has.
        dialog.List()->setCurrentRow(1);
        EXPECT_EQ(dialog.DestinationEdit()->text(), QStringLiteral("10.0.0.22"));
        EXPECT_EQ(dialog.UniverseEdit()->text(), QStringLiteral("7"));
        EXPECT_EQ(dialog.PriorityEdit()->text(), QStringLiteral("150"));
        EXPECT_EQ(Summary(dialog, 1), QStringLiteral("Roof: sACN to 10.0.0.22, universe 7, 44 lamps"));
        dialog.List()->setCurrentRow(0);
        Pick(dialog.ProtocolBox(), 3);
        Retype(dialog.DestinationEdit(), QStringLiteral("10.0.0.9"));
        // DDP has no universes, so the summary leaves them out.
        EXPECT_EQ(Summary(dialog, 0), QStringLiteral("Controller 1: DDP to 10.0.0.9, 256 lamps"));
        // Escape rejects a QDialog. A valid change is pending at this point, so there is something
        // for Cancel to drop.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result() == QDialog::Accepted;
    };
    RunCommand("ActOutputs");
    EXPECT_EQ(FPrompter->Asked.back(), QStringLiteral("dialog OutputsDlg"));
    EXPECT_EQ(Document().UndoStack().count(), 0);
    EXPECT_EQ(FProject->Controllers().Controller(0).Output(), TOutputSettings());
    // The second controller must keep the output it had, not fall back to the defaults.
    EXPECT_EQ(FProject->Controllers().Controller(1).Output(), roof);
}
