// "Show run" as the user drives it: the Debug menu's command, its dialog
// (a folder, a file per controller, the script panel's unsaved text), every
// controller's lamps on the virtual screen, Stop.

#include "app/appsettings.h"
#include "app/showruncommands.h"
#include "app/showrundlg.h"
#include "app/windows.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/projectbuilder.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QSlider>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

namespace {

// Four lamps on two controllers, interleaved: 0 and 2 on the first, 1 and 3
// on the second; a folder for the exported scripts.
class ShowRunWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        // The pixels come before the plan, because the plan's assignment has one entry for each of
        // them, in the order they were added.
        for (const QPoint& at : Lamps)
            FProject->AddPixel(0, 0)->StorePosition(at.x(), at.y());
        TControllerPlan plan;
        plan.Controllers = {TController("Front"), TController("Back")};
        // The entry at a lamp's index is the index of its controller: lamp 2 has 0 and belongs to
        // Front, lamp 3 has 1 and belongs to Back.
        plan.Assignment = {0, 1, 0, 1};
        ASSERT_TRUE(FProject->Controllers().SetPlan(plan));
        // Saved, so that the test sees whether the run modifies it.
        FProject->SetFileName(TempPath(QStringLiteral("show.lcwbp")));
        // Save returns an empty string on success and a message otherwise.
        ASSERT_EQ(FProject->Save(FProject->FileName()), QString());
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(FWindows->Script);
        FWindows->Script->resize(500, 400);
        // The debugger's top speed.
        FWindows->Script->RunSpeed()->setValue(4);
        // WriteScript puts its files in this folder, so it has to exist before a test writes one.
        ASSERT_TRUE(QDir(FDir.path()).mkdir("show"));
        // Kept because the run may change the tab, and Stop has to bring this one back.
        FTabBefore = FWindows->WorkScreen->Tabs()->currentIndex();
    }

    void WriteScript(const QString& name, const QByteArray& text)
    {
        WriteTestFile(TempPath("show/" + name), text);
    }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }
    // Paints the screen into an image at once and reads one point of it, so the colour is the one
    // the user would see, not a value from the project.
    QColor Screen(QPoint at) const { return FWindows->WorkScreen->PB()->grab().toImage().pixelColor(at); }
    const TShowRunCommands& ShowRun() const { return FWindows->ShowRun(); }

    // Opens the dialog and lets the test work it; whether it was accepted.
    bool WorkDialog(const std::function<bool(TShowRunDlg&)>& work)
    {
        bool shown = false;
        bool accepted = false;
        // The prompter hands the command's dialog to this function while RunCommand is still
        // running, so the locals captured by reference are alive when it is called.
        FPrompter->OnDialog = [&](QDialog& dialog) {
            auto* show = qobject_cast<TShowRunDlg*>(&dialog);
            // An ASSERT cannot be used in a function that returns a value, hence the check
            // followed by a plain return.
            EXPECT_NE(show, nullptr);
            if (!show)
                return false;
            shown = true;
            // The mouse clicks of the test need a window that is really on the screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(show));
            const bool clicked = work(*show);
            // Both are needed: the test's work returned true and the dialog itself was accepted. A
            // test that presses Cancel or Escape may therefore return true and still get false
            // from WorkDialog.
            accepted = clicked && show->result() == QDialog::Accepted;
            return accepted;
        };
        RunCommand("ActShowRun");
        // The function refers to locals of this call, so it must not stay behind for a later
        // dialog.
        FPrompter->OnDialog = nullptr;
        // Fails when the command opened no dialog, in which case none of the checks in the test's
        // work were made.
        EXPECT_TRUE(shown);
        return accepted;
    }
    // Tells whether the button could be clicked, not whether the dialog accepted it. A disabled
    // button would swallow the click, so that case is reported as false.
    static bool ClickRun(TShowRunDlg& dialog)
    {
        if (!dialog.RunButton()->isEnabled())
            return false;
        QTest::mouseClick(dialog.RunButton(), Qt::LeftButton);
        return true;
    }
    static QString ScriptCell(const TShowRunDlg& dialog, int row)
    {
        return dialog.Table()->item(row, TShowRunDlg::ColScript)->text();
    }

    // The folder of the test's scripts, taken through "Folder...", and Run.
    void StartShow()
    {
        // The result is not passed on; the tests that call this check that the show is running
        // instead.
        WorkDialog([&](TShowRunDlg& dialog) {
            // Queued before the click, since the folder question is answered while the click is
            // being handled.
            FPrompter->FileNames.push_back(TempPath("show"));
            QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
            EXPECT_TRUE(FPrompter->Asked.contains("folder dialog 2")) << FPrompter->Asked.join(", ").toStdString();
            return ClickRun(dialog);
        });
    }

    // The index here is also the index in the plan's assignment, as SetUp adds the pixels in this
    // order. Lamps[1], at (100, 40), is thus the first lamp of Back.
    static constexpr QPoint Lamps[] = {{40, 40}, {100, 40}, {160, 40}, {220, 40}};
    TProject* FProject = nullptr;
    int FTabBefore = 0;
};

TEST_F(ShowRunWindowTest, EveryLampShowsItsControllersPictureUntilStop)
{
    // Each controller has a colour of its own, red for Front and blue for Back, so a lamp fed from
    // the wrong script shows at once.
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=FF\nRST\n\n");
    WriteScript("Back.sc", "GC=0000FF GB=FF WT=FF\nRST\n\n");
    // Taken before the run, to compare with the lamp after Stop.
    const QColor before = Screen(Lamps[0]);
    StartShow();
    ASSERT_TRUE(ShowRun().Running());
    // The first picture takes a moment to come. The other lamps are read without a further wait,
    // so both controllers have to appear together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[0]) == QColor(255, 0, 0); }, 3000));
    EXPECT_EQ(Screen(Lamps[1]), QColor(0, 0, 255));
    EXPECT_EQ(Screen(Lamps[2]), QColor(255, 0, 0));
    EXPECT_EQ(Screen(Lamps[3]), QColor(0, 0, 255));

    // Locked as while debugging; only Stop ends it.
    Idle();
    EXPECT_TRUE(FProject->DebugMode());
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_FALSE(Action("ActShowRun")->isEnabled());
    EXPECT_FALSE(Action("ActDebug")->isEnabled());
    EXPECT_FALSE(Action("ActDebugStep")->isEnabled());
    EXPECT_FALSE(Action("ActDebugRunTo")->isEnabled());
    EXPECT_FALSE(Action("ActDebugRun")->isEnabled());
    // The pace can be chosen while it runs.
    EXPECT_TRUE(FWindows->Script->RunSpeed()->isVisible());
    EXPECT_FALSE(Action("ActSaveAs")->isEnabled());
    // The one command of this group that has to be available during the run.
    EXPECT_TRUE(Action("ActDebugStop")->isEnabled());

    RunCommand("ActDebugStop");
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), FTabBefore);
    // Time for anything the run left pending to fire; it must not bring the run back.
    QTest::qWait(50);
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_EQ(Screen(Lamps[0]), before);
    // SetUp saved the project, so a modified mark could only come from the run.
    EXPECT_FALSE(FProject->Modyfied());
    Idle();
    // Read after Idle, as the action follows the end of the run with a delay.
    EXPECT_TRUE(Action("ActShowRun")->isEnabled());
}

TEST_F(ShowRunWindowTest, TheRunEndsWhenEveryScriptHasEnded)
{
    // Front ends at once and keeps its red while Back still runs.
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=00\n\n");
    // Back holds its blue for a while, long enough to see Front ended and the show still running.
    WriteScript("Back.sc", "GC=0000FF GB=FF WT=30\n\n");
    StartShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[1]) == QColor(0, 0, 255); }, 3000));
    EXPECT_EQ(Screen(Lamps[0]), QColor(255, 0, 0));
    // Also guards the next line, which reaches into the run.
    ASSERT_TRUE(ShowRun().Running());
    // Asked by controller index: Front is done, although its lamp was still red just above.
    EXPECT_FALSE(ShowRun().Run()->Running(0));
    // Nobody presses Stop here; the run has to end by itself once Back is through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShowRun().Running(); }, 3000));
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
}

TEST_F(ShowRunWindowTest, TheDialogOpensOnTheFolderTheExportWrote)
{
    const QString folder = TempPath("show");
    FProject->AddFrame();
    // Answers the export's question for a folder.
    FPrompter->FileNames.push_back(folder);
    RunCommand("ActExportAllControllers");
    ASSERT_TRUE(QFile::exists(folder + "/Front.sc"));
    ASSERT_TRUE(QFile::exists(folder + "/Back.sc"));
    // The export leaves its folder in the settings, and this is where the dialog finds it.
    EXPECT_EQ(FWindows->Settings().ControllersFolder(), folder);
    // The export's own questions are in the list already; counting them lets the check in the
    // dialog look at the later ones only.
    const int asked = int(FPrompter->Asked.size());

    const bool accepted = WorkDialog([&](TShowRunDlg& dialog) {
        // No folder question: the rows are filled already.
        EXPECT_EQ(FPrompter->Asked.mid(asked), QStringList{"dialog ShowRunDlg"});
        EXPECT_EQ(dialog.windowTitle(), "Show run");
        EXPECT_EQ(dialog.RunButton()->text(), "Run");
        const QTableWidget* table = dialog.Table();
        EXPECT_EQ(table->rowCount(), 2);
        // The rows follow the order of the plan's controllers, and each file is named after its
        // controller.
        const char* names[] = {"Front", "Back"};
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(table->item(row, TShowRunDlg::ColController)->text(), names[row]);
            // Two each, from the assignment 0, 1, 0, 1.
            EXPECT_EQ(table->item(row, TShowRunDlg::ColLamps)->text(), "2");
            EXPECT_EQ(dialog.Source(row), TShowRunDlg::TSource::File);
            const QString path = QDir::toNativeSeparators(folder + "/" + names[row] + ".sc");
            EXPECT_EQ(ScriptCell(dialog, row), path);
            EXPECT_EQ(table->item(row, TShowRunDlg::ColScript)->toolTip(), path);
            EXPECT_EQ(dialog.ChooseButton(row)->text(), "Choose...");
        }
        EXPECT_TRUE(dialog.RunButton()->isEnabled());
        // Centred on the main window, here a bar of menus and tools, and
        // below it rather than over its menus.
        const QRect main = FWindows->LCW->frameGeometry();
        const QRect placed = dialog.frameGeometry();
        // Centres are whole numbers, so an odd and an even width may differ by one.
        EXPECT_LE(std::abs(placed.center().x() - main.center().x()), 1);
        EXPECT_GT(placed.top(), main.bottom());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // The work is done, but Escape has rejected the dialog, so WorkDialog still returns false.
        return true;
    });
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ShowRun().Running());

    // The program started again still knows it.
    RestartWindows();
    // Read from the new windows' settings, so the folder must have been stored outside the old
    // ones.
    EXPECT_EQ(FWindows->Settings().ControllersFolder(), folder);
}

TEST_F(ShowRunWindowTest, ThePanelsUnsavedScriptRunsOnItsController)
{
    // Three colours tell the sources apart: blue is Front's file, green is Back's file and red is
    // the panel's text. Green on a lamp of Back would mean that the file had been taken instead of
    // the panel.
    WriteScript("Front.sc", "GC=0000FF GB=FF WT=FF\nRST\n\n");
    WriteScript("Back.sc", "GC=00FF00 GB=FF WT=FF\nRST\n\n");
    // Set directly, so the dialog fills its rows without the folder button.
    FWindows->Settings().SetControllersFolder(TempPath("show"));
    // Ties the panel's script to the controller with index 1, Back; its row then shows the panel
    // as the source although Back.sc exists.
    FWindows->Script->SetController(1);
    FWindows->Script->Editor()->ReplaceAll("GC=FF0000 GB=FF WT=FF\nRST\n");
    ASSERT_TRUE(FWindows->Script->Modified());
    // Compared after the run, to see that no file was added for the panel's text.
    const QStringList before = QDir(TempPath("show")).entryList(QDir::Files);

    ASSERT_TRUE(WorkDialog([&](TShowRunDlg& dialog) {
        EXPECT_EQ(dialog.Source(0), TShowRunDlg::TSource::File);
        EXPECT_EQ(dialog.Source(1), TShowRunDlg::TSource::Panel);
        EXPECT_EQ(ScriptCell(dialog, 1), "(the script panel's script)");
        return ClickRun(dialog);
    }));
    ASSERT_TRUE(ShowRun().Running());
    // Red on a lamp of Back can only have come from the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[1]) == QColor(255, 0, 0); }, 3000));
    EXPECT_EQ(Screen(Lamps[3]), QColor(255, 0, 0));
    EXPECT_EQ(Screen(Lamps[0]), QColor(0, 0, 255));
    EXPECT_EQ(Screen(Lamps[2]), QColor(0, 0, 255));
    RunCommand("ActDebugStop");
    // The panel's text stays the user's, unsaved; nothing was written.
    EXPECT_TRUE(FWindows->Script->Modified());
    EXPECT_EQ(FWindows->Script->Editor()->Lines().first(), "GC=FF0000 GB=FF WT=FF");
    EXPECT_EQ(QDir(TempPath("show")).entryList(QDir::Files), before);
}

TEST_F(ShowRunWindowTest, AControllerWithoutAFileStaysDarkAndTheOthersRun)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=FF\nRST\n\n");
    ASSERT_TRUE(WorkDialog([&](TShowRunDlg& dialog) {
        FPrompter->FileNames.push_back(TempPath("show"));
        QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.Source(0), TShowRunDlg::TSource::File);
        // Back has no file in the folder, but Front's script is enough for Run to be enabled.
        EXPECT_EQ(dialog.Source(1), TShowRunDlg::TSource::Missing);
        EXPECT_EQ(ScriptCell(dialog, 1), "(no Back.sc in the folder: its lamps stay dark)");
        return ClickRun(dialog);
    }));
    ASSERT_TRUE(ShowRun().Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[0]) == QColor(255, 0, 0); }, 3000));
    // Back has nothing to run from the start, and that does not end the run of Front.
    EXPECT_FALSE(ShowRun().Run()->Running(1));
    EXPECT_TRUE(ShowRun().Run()->Running(0));
    // Checks only that Front's red does not reach a lamp of Back.
    EXPECT_NE(Screen(Lamps[1]), QColor(255, 0, 0));
    RunCommand("ActDebugStop");
}

TEST_F(ShowRunWindowTest, RunNeedsAScriptAndChooseTakesAnyFile)
{
    // Outside the show folder and named after no controller, so only the choice by hand can bring
    // it in.
    const QString other = WriteTempFile("elsewhere.sc", "GC=00FF00 GB=FF WT=FF\nRST\n\n");
    ASSERT_TRUE(WorkDialog([&](TShowRunDlg& dialog) {
        // No export yet and an empty script panel: nothing to run.
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(ScriptCell(dialog, row), "(none: its lamps stay dark)");
        // With no script in either row there is nothing to start.
        EXPECT_FALSE(dialog.RunButton()->isEnabled());
        FPrompter->FileNames.push_back(other);
        // The button belongs to one row: Back gets the file, and the row of Front stays as it was.
        QTest::mouseClick(dialog.ChooseButton(1), Qt::LeftButton);
        EXPECT_TRUE(FPrompter->Asked.contains("open dialog 2"));
        EXPECT_EQ(dialog.Source(1), TShowRunDlg::TSource::File);
        EXPECT_EQ(ScriptCell(dialog, 1), QDir::toNativeSeparators(other));
        EXPECT_EQ(ScriptCell(dialog, 0), "(none: its lamps stay dark)");
        return ClickRun(dialog);
    }));
    ASSERT_TRUE(ShowRun().Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen(Lamps[1]) == QColor(0, 255, 0); }, 3000));
    EXPECT_EQ(Screen(Lamps[3]), QColor(0, 255, 0));
    RunCommand("ActDebugStop");
}

TEST_F(ShowRunWindowTest, AFileThatCannotBeReadIsToldInTheDialogAndNothingRuns)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=FF\nRST\n\n");
    // A folder under the script's name: there, but no file to read.
    ASSERT_TRUE(QDir(TempPath("show")).mkdir("Back.sc"));
    const bool accepted = WorkDialog([&](TShowRunDlg& dialog) {
        FPrompter->FileNames.push_back(TempPath("show"));
        QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
        // The dialog finds something under the expected name and lists it as a file; that it
        // cannot be read comes out only when Run is pressed.
        EXPECT_EQ(dialog.Source(1), TShowRunDlg::TSource::File);
        EXPECT_FALSE(dialog.Message()->isVisible());
        // The result is left aside: the click goes through, but the dialog does not close.
        ClickRun(dialog);
        // Still open, saying which one.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Message()->isVisible());
        EXPECT_TRUE(dialog.Message()->text().startsWith("Back: ")) << dialog.Message()->text().toStdString();
        EXPECT_TRUE(dialog.Message()->text().contains("Back.sc")) << dialog.Message()->text().toStdString();
        // Front's script could be read, yet it is not started on its own.
        EXPECT_FALSE(ShowRun().Running());
        // Closes the dialog that Run left open.
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_FALSE(FProject->DebugMode());
}

TEST_F(ShowRunWindowTest, CancelStartsNothing)
{
    WriteScript("Front.sc", "GC=FF0000 GB=FF WT=FF\nRST\n\n");
    WriteScript("Back.sc", "GC=0000FF GB=FF WT=FF\nRST\n\n");
    FWindows->Settings().SetControllersFolder(TempPath("show"));
    // Where the log stands before the dialog, so that the last check reads only what came after.
    const int from = int(LogEntries().size());
    const bool accepted = WorkDialog([&](TShowRunDlg& dialog) {
        // Run was possible, so it is Cancel alone that keeps the show from starting.
        EXPECT_TRUE(dialog.RunButton()->isEnabled());
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(accepted);
    // A start that was merely delayed would show within this time.
    QTest::qWait(50);
    EXPECT_FALSE(ShowRun().Running());
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
    // Not even a run that ended at once.
    for (const TEntry& entry : LogEntries(from))
        EXPECT_FALSE(entry.second.contains("show run")) << entry.second.toStdString();
}

} // namespace
