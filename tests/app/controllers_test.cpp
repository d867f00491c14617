/*
 * Drives the controllers feature through the real windows: commands split lamps among controllers
 * or assign a selection to one, and the panel lists, renames, moves and deletes them. The fixture
 * lays lamps out on an empty project, runs commands with the prompter's OnDialog standing in for
 * the user, then reads the outcome from the project, the panel's table and the undo stack. Lamps
 * are known by their index in the template, controllers by their place in the list, both counted
 * from zero. AddLamps must come before the commands, since it empties the undo stack that tests
 * count steps on.
 */
#include "app/assigncontrollerdlg.h"
#include "app/controllerspanel.h"
#include "app/splitcontrollersdlg.h"
#include "document/document.h"
#include "project/controllers.h"
#include "support/windowsfixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

namespace {

// A row of lamps in the window, the virtual screen and the Controllers
// panel shown.
class ControllersWindowTest : public WindowsFixture {
protected:
    // The base class goes first, because everything after it works on FWindows.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->Controllers);
        Idle();
    }
    // count lamps in rows of width, 30 pixels apart.
    void AddLamps(int count, int width)
    {
        // The remainder gives the column and the quotient the row: with a width of 4, lamp 5
        // stands in column 1 of row 1, at (60, 60).
        for (int i = 0; i < count; ++i)
            FProject->AddPixel(30 + 30 * (i % width), 30 + 30 * (i / width));
        // With the stack emptied here, a test can expect a count of exactly 1 after one command.
        // The lamps were added to the project directly, so the document has to announce them
        // itself.
        Document().UndoStack().clear();
        Document().Announce(TDocument::chItems);
    }
    TDocument& Document() const { return FWindows->Document(); }
    TControllersPanel& Panel() const { return *FWindows->Controllers; }
    QTableWidget& List() const { return *Panel().List(); }
    QString Cell(int row, int column) const
    {
        // A cell that holds no item reads as empty text instead of crashing the test.
        const QTableWidgetItem* item = List().item(row, column);
        return item ? item->text() : QString();
    }
    // Each row: name, lamps, first, last.
    QList<QStringList> Rows() const
    {
        QList<QStringList> rows;
        for (int row = 0; row < List().rowCount(); ++row)
            rows << QStringList{Cell(row, 0), Cell(row, 1), Cell(row, 2), Cell(row, 3)};
        return rows;
    }
    // The controller of every lamp, in template order.
    std::vector<int> Assignment() const
    {
        std::vector<int> result;
        for (int i = 0; i < FProject->PixelCount(); ++i)
            result.push_back(FProject->Controllers().ControllerOf(i));
        return result;
    }
    void ClickRow(int row)
    {
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the table around it.
        const QRect cell = List().visualItemRect(List().item(row, 1));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A button of the panel's bar, clicked.
    void Click(QAction* command)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // and is reported as failed at its end.
        auto* bar = Panel().findChild<QToolBar*>(QStringLiteral("ControllersBar"));
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(command);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // On its round mark: a radio button takes clicks only there and on its text.
    static void ClickRadio(QWidget& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, button.height() / 2)); }
    // Splits by the dialog as the user does: N lamps each in wiring order.
    void SplitByCount(int n)
    {
        // The callback's result closes the dialog: true accepts it, false cancels. No radio button
        // is clicked first, as the dialog opens with the split by count chosen.
        FPrompter->OnDialog = [n](QDialog& dialog) {
            auto& split = dynamic_cast<TSplitControllersDlg&>(dialog);
            split.CountSpin()->setValue(n);
            return true;
        };
        RunCommand("ActSplitControllers");
        // Taken away again, so that a later command's dialog isn't answered as a split; the cast
        // to a reference would throw on a dialog of another type.
        FPrompter->OnDialog = {};
    }

    // Set once in SetUp and not refreshed: after StartWith opens another project, ask WorkScreen
    // for the current one.
    TProject* FProject = nullptr;
};

} // namespace

TEST_F(ControllersWindowTest, SplitByCountIsPreviewedWhileTheDialogIsOpenAndMadeAsOneStep)
{
    AddLamps(10, 10);
    std::vector<qint32> previewed;
    int tintedWhileOpen = 0;
    FPrompter->OnDialog = [&](QDialog& dialog) {
        auto& split = dynamic_cast<TSplitControllersDlg&>(dialog);
        EXPECT_EQ(split.CountSpin()->value(), 256) << "a pixel map's worth by default";
        // Selects the 256 already there, so that the typed 4 replaces it instead of joining its
        // digits.
        QTest::keyClick(split.CountSpin(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(split.CountSpin(), QStringLiteral("4"));
        // Copied while the dialog is open, because the preview is gone by the time the command
        // returns.
        previewed = FProject->ControllerLook().Preview;
        // The preview is on the screen, not in the project.
        EXPECT_EQ(FProject->Controllers().Count(), 1);
        // Ten lamps at four each fill two controllers and leave two lamps for a third, hence
        // three.
        EXPECT_EQ(split.Summary()->text(), QStringLiteral("3 controllers, at most 4 lamps on one"));
        tintedWhileOpen = FProject->ControllerLook().Preview.empty() ? 0 : 1;
        return true;
    };
    RunCommand("ActSplitControllers");
    EXPECT_EQ(previewed, (std::vector<qint32>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(tintedWhileOpen, 1);
    EXPECT_TRUE(FProject->ControllerLook().Preview.empty()) << "the preview ends with the dialog";
    EXPECT_EQ(Assignment(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(Document().UndoStack().count(), 1);
    Document().UndoStack().undo();
    EXPECT_EQ(FProject->Controllers().Count(), 1);
    EXPECT_EQ(Assignment(), std::vector<int>(10, 0));
}

TEST_F(ControllersWindowTest, ACancelledSplitChangesNothingAndLeavesNoPreview)
{
    AddLamps(6, 3);
    // Both the way and the number of blocks are changed before cancelling, so that the dialog has
    // been worked in and not merely opened and closed.
    FPrompter->OnDialog = [](QDialog& dialog) {
        auto& split = dynamic_cast<TSplitControllersDlg&>(dialog);
        ClickRadio(*split.WayButton(TSplitControllersDlg::ByColumns));
        split.BlocksSpin()->setValue(3);
        return false;
    };
    RunCommand("ActSplitControllers");
    EXPECT_EQ(FProject->Controllers().Count(), 1);
    EXPECT_TRUE(FProject->ControllerLook().Preview.empty());
    EXPECT_EQ(Document().UndoStack().count(), 0);
}

TEST_F(ControllersWindowTest, SplitByColumnsAndRowsGivesCompactBlocks)
{
    // Two rows of four: columns cut left from right, rows top from bottom.
    AddLamps(8, 4);
    struct Case {
        TSplitControllersDlg::TWay Way;
        int Blocks;
        std::vector<int> Expected;
    };
    // Lamps 0 to 3 form the upper row and 4 to 7 the lower. Two blocks by rows split them after
    // lamp 3; by columns, lamps 0, 1, 4 and 5 make the left block, so the numbers alternate in
    // pairs.
    const Case cases[] = {
        {TSplitControllersDlg::ByRows, 2, {0, 0, 0, 0, 1, 1, 1, 1}},
        {TSplitControllersDlg::ByColumns, 2, {0, 0, 1, 1, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        FPrompter->OnDialog = [&c](QDialog& dialog) {
            auto& split = dynamic_cast<TSplitControllersDlg&>(dialog);
            ClickRadio(*split.WayButton(c.Way));
            // Only the number that belongs to the chosen way can be edited.
            EXPECT_TRUE(split.BlocksSpin()->isEnabled());
            EXPECT_FALSE(split.CountSpin()->isEnabled());
            split.BlocksSpin()->setValue(c.Blocks);
            return true;
        };
        RunCommand("ActSplitControllers");
        EXPECT_EQ(Assignment(), c.Expected) << int(c.Way);
        // Puts all lamps back on one controller, so that the next case starts from the same state.
        Document().UndoStack().undo();
    }
}

TEST_F(ControllersWindowTest, ThePanelListsEachControllerAndWarnsInRedBeyond256Lamps)
{
    AddLamps(300, 20);
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Controller 1", "300", "0", "299"}}));
    EXPECT_TRUE(Panel().Warning()->isVisible());
    EXPECT_EQ(List().item(0, 1)->foreground().color(), QColor(Qt::red));
    SplitByCount(256);
    // Fatal on purpose: the lines below index the second row, which has to exist.
    ASSERT_EQ(List().rowCount(), 2);
    // The name is cut off and only the numbers are compared. A controller with exactly 256 lamps
    // is still within the limit: the warning goes and the count is no longer red.
    EXPECT_EQ(Rows()[0].mid(1), (QStringList{"256", "0", "255"}));
    EXPECT_EQ(Rows()[1].mid(1), (QStringList{"44", "256", "299"}));
    EXPECT_FALSE(Panel().Warning()->isVisible()) << "the panel follows the document's signals";
    EXPECT_NE(List().item(0, 1)->foreground().color(), QColor(Qt::red));
    Document().UndoStack().undo();
    EXPECT_EQ(List().rowCount(), 1);
    EXPECT_TRUE(Panel().Warning()->isVisible());
}

TEST_F(ControllersWindowTest, AClickOnAControllerSelectsItsLampsOnTheScreen)
{
    AddLamps(10, 10);
    SplitByCount(4);
    // Ten lamps split by four give 4, 4 and 2, so row 1 holds lamps 4 to 7 and row 2 holds 8 and
    // 9.
    ClickRow(1);
    ASSERT_EQ(FProject->Selection().Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FProject->Selection()[i], FProject->Template().Pixels()[4 + i]);
    ClickRow(2);
    // Two and not six: a click on another controller replaces the selection instead of adding to
    // it.
    EXPECT_EQ(FProject->Selection().Count(), 2);
    EXPECT_EQ(FProject->Selection()[0], FProject->Template().Pixels()[8]);
}

TEST_F(ControllersWindowTest, AssigningTheSelectionToANewControllerIsOneStep)
{
    AddLamps(6, 6);
    FProject->Selection().Add(FProject->Template().Pixels()[1]);
    FProject->Selection().Add(FProject->Template().Pixels()[4]);
    // The selection was filled on the project directly, so the document is told of it before the
    // command runs.
    Document().SelectionEdited();
    FPrompter->OnDialog = [](QDialog& dialog) {
        auto& assign = dynamic_cast<TAssignControllerDlg&>(dialog);
        EXPECT_EQ(assign.ControllerBox()->count(), 2) << "the one controller and a new one";
        EXPECT_EQ(assign.ControllerBox()->currentIndex(), 0);
        EXPECT_FALSE(assign.NameEdit()->isEnabled());
        // The last entry stands for a new controller; choosing it opens the name for editing and
        // proposes the next number.
        assign.ControllerBox()->setCurrentIndex(1);
        EXPECT_TRUE(assign.NameEdit()->isEnabled());
        EXPECT_EQ(assign.NameEdit()->text(), QStringLiteral("Controller 2"));
        assign.NameEdit()->selectAll();
        QTest::keyClicks(assign.NameEdit(), QStringLiteral("Facade left"));
        return true;
    };
    RunCommand("ActAssignController");
    EXPECT_EQ(Assignment(), (std::vector<int>{0, 1, 0, 0, 1, 0}));
    // First and last are the outermost lamps, not an unbroken run: Controller 1 still spans 0 to 5
    // although lamps 1 and 4 have left it.
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Controller 1", "4", "0", "5"}, {"Facade left", "2", "1", "4"}}));
    EXPECT_EQ(Document().UndoStack().count(), 1);
    Document().UndoStack().undo();
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Controller 1", "6", "0", "5"}}));

    // Back onto an existing one.
    Document().UndoStack().redo();
    FPrompter->OnDialog = [](QDialog& dialog) {
        auto& assign = dynamic_cast<TAssignControllerDlg&>(dialog);
        EXPECT_EQ(assign.ControllerBox()->currentIndex(), 1) << "starts at the first lamp's controller";
        assign.ControllerBox()->setCurrentIndex(0);
        return true;
    };
    RunCommand("ActAssignController");
    EXPECT_EQ(Assignment(), std::vector<int>(6, 0));
}

TEST_F(ControllersWindowTest, ANewControllerNeedsAName)
{
    AddLamps(2, 2);
    FProject->Selection().Add(FProject->Template().Pixels()[0]);
    Document().SelectionEdited();
    // Starts as true, so that the test also fails if the dialog never came up.
    bool okEnabled = true;
    FPrompter->OnDialog = [&okEnabled](QDialog& dialog) {
        auto& assign = dynamic_cast<TAssignControllerDlg&>(dialog);
        assign.ControllerBox()->setCurrentIndex(1);
        assign.NameEdit()->clear();
        // Blanks alone count as no name.
        QTest::keyClicks(assign.NameEdit(), QStringLiteral("   "));
        okEnabled = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Accepts the dialog although its OK button is disabled, so the count below shows that the
        // command itself makes no nameless controller either.
        return true;
    };
    RunCommand("ActAssignController");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(FProject->Controllers().Count(), 1) << "no nameless controller";
}

TEST_F(ControllersWindowTest, ThePanelRenamesMovesAndDeletesControllersAsSteps)
{
    AddLamps(9, 9);
    SplitByCount(3);
    ASSERT_EQ(List().rowCount(), 3);
    // The split is a step of its own, so the steps below are counted from here.
    const int before = Document().UndoStack().count();

    // Rename in place: the name's cell is edited as the user types.
    ClickRow(1);
    Click(Panel().RenameCommand());
    // The line edit exists only while a cell is being edited, as a child of the table's viewport.
    auto* editor = List().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Middle"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the event loop runs.
    QApplication::processEvents();
    EXPECT_EQ(FProject->Controllers().Controller(1).Name(), QStringLiteral("Middle"));
    EXPECT_EQ(Document().UndoStack().count(), before + 1);

    // Up: the lamps keep their controller, which changes place.
    ClickRow(1);
    Click(Panel().UpCommand());
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Middle"));
    // Middle moved from place 1 to 0 and Controller 1 took its place, so the numbers of lamps 0 to
    // 5 swap while each lamp stays with the same controller.
    EXPECT_EQ(Assignment(), (std::vector<int>{1, 1, 1, 0, 0, 0, 2, 2, 2}));
    EXPECT_EQ(List().currentRow(), 0) << "the moved controller stays chosen";
    EXPECT_FALSE(Panel().UpCommand()->isEnabled());

    // Delete: the lamps go to the controller before.
    ClickRow(2);
    Click(Panel().DeleteCommand());
    EXPECT_EQ(List().rowCount(), 2);
    // Lamps 6 to 8 fall to place 1, which is Controller 1 since the move; it now has its own three
    // and these three, six in all.
    EXPECT_EQ(Assignment(), (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("6"));

    // Takes back the deletion, the move and the renaming in one go, down to the state right after
    // the split.
    Document().UndoStack().setIndex(before);
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Controller 1", "3", "0", "2"},
                                          {"Controller 2", "3", "3", "5"},
                                          {"Controller 3", "3", "6", "8"}}));
}

TEST_F(ControllersWindowTest, AnEmptyNameKeepsTheOldOne)
{
    AddLamps(4, 4);
    SplitByCount(2);
    const int before = Document().UndoStack().count();
    // Sets the text on the item itself, without an editor, so the refusal has to come from the
    // panel's handling of the changed cell.
    List().item(0, 0)->setText(QStringLiteral("  "));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Controller 1"));
    EXPECT_EQ(Document().UndoStack().count(), before);
}

TEST_F(ControllersWindowTest, TheCommandsAreOfferedInTemplateDesignOnly)
{
    AddLamps(4, 4);
    Idle();
    QAction* split = FWindows->LCW->Actions()["ActSplitControllers"];
    QAction* assign = FWindows->LCW->Actions()["ActAssignController"];
    EXPECT_TRUE(split->isVisible());
    EXPECT_TRUE(split->isEnabled());
    EXPECT_FALSE(assign->isEnabled()) << "nothing selected";
    FWindows->WorkScreen->Tabs()->setCurrentIndex(modeAnimationEdit);
    Idle();
    // Outside template design the commands are hidden, not just greyed out.
    EXPECT_FALSE(split->isVisible());
    EXPECT_FALSE(FWindows->LCW->Actions()["ActShowControllers"]->isVisible());
}

TEST_F(ControllersWindowTest, TheTintFollowsItsCommandAcrossProjects)
{
    AddLamps(2, 2);
    QAction* tint = FWindows->LCW->Actions()["ActShowControllers"];
    EXPECT_FALSE(tint->isChecked()) << "off by default";
    EXPECT_FALSE(FProject->ControllerLook().Tint);
    RunCommand("ActShowControllers");
    EXPECT_TRUE(FProject->ControllerLook().Tint);
    // Opens a new project, which must take over the tint from the command's state; FProject still
    // points to the earlier one and isn't used from here on.
    StartWith({QStringLiteral("-N")});
    EXPECT_TRUE(FWindows->WorkScreen->Project()->ControllerLook().Tint);
}

TEST_F(ControllersWindowTest, TheLayoutKeepsThePanel)
{
    const QString layout = TempPath(QStringLiteral("controllers.layout"));
    StartWith({QStringLiteral("-L"), layout});
    FWindows->LCW->show();
    FWindows->LCW->addDockWidget(Qt::RightDockWidgetArea, &Panel());
    Panel().setFloating(false);
    Panel().show();
    FWindows->LCW->SaveLayout();

    // Builds new windows, so what is checked below can only come from the layout file. Panel()
    // looks the panel up through FWindows at each call and so finds the new one.
    RestartWindows();
    StartWith({QStringLiteral("-L"), layout});
    FWindows->LCW->show();
    Idle();
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_FALSE(Panel().isFloating());
    EXPECT_EQ(FWindows->LCW->dockWidgetArea(&Panel()), Qt::RightDockWidgetArea);
}
