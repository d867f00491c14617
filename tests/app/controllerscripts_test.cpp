/*
 * Checks how a project split into several controllers behaves in the script panel: choosing a
 * controller, exporting and linting its script, debugging it on its own lamps, and exporting every
 * controller's script to a folder. The window tests share a fixture that builds the project; each
 * calls Split first and, where it needs one controller, Choose, because export, lint and debugger
 * work on the panel's current controller. Expected scripts come from calling the exporter directly
 * with a controller index. Prompts are answered from lists the test fills beforehand, except in
 * the last test, which drives a real folder dialog.
 */
#include "app/lcw.h"
#include "app/windows.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/core/scriptfile.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "scriptgen/exportcheck.h"
#include "scriptgen/exporter.h"
#include "support/scriptedprompter.h"
#include "support/windowsfixture.h"
#include "ui/prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The 40 x 30 facade of five controllers in the window, two frames.
class ControllerScriptsWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        TProject* project = StartWithEmptyProject();
        // Pixels are added row by row, 12 apart, so the last of the 1200 stands at (488, 368).
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                project->AddPixel(0, 0)->StorePosition(20 + 12 * x, 20 + 12 * y);
        for (int f = 0; f < 2; ++f) {
            // No two pixels of a frame share a colour, and green tells the frames apart, so a lamp
            // that shows its neighbour's colour or the wrong frame is noticed. Pixel 300 gets red
            // 49 and blue 60, with green 0 in the first frame and 90 in the second. Blue ends at
            // 239, so it does not wrap in a quint8.
            for (int i = 0; i < project->PixelCount(); ++i)
                project->Template().Pixels()[i]->SetColor(RGBToColor(quint8(i % 251), quint8(f * 90), quint8(i / 5)));
            project->AddFrame();
        }
        // This has to follow the loop, which builds each frame's colours in the template. From
        // here on the colours are in the frames alone, so a debug run must bring them back through
        // the script.
        project->Template().SetAllColors(nullptr);
        FWindows->LCW->ShowPanel(&Script());
        Idle();
    }
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
    TScript& Script() const { return *FWindows->Script; }
    void Split()
    {
        // 1200 pixels at 256 each make four full controllers and a fifth with the remaining 176.
        FWindows->Document().SetControllerPlan(QStringLiteral("Split into controllers"),
                                               TControllers::SplitByCount(Project()->Template(), 256));
        ASSERT_EQ(Project()->Controllers().Count(), 5);
        Idle();
    }
    // Whether the tool bar offers the chooser (a full tool bar may still fold
    // it into its extension menu, so its widget's own visibility says less).
    bool ChooserOffered() const
    {
        // A tool bar holds a widget through an action, and the action's visibility is what tells
        // whether the chooser is offered. A box that is not in the tool bar counts as not offered.
        for (QAction* action : Script().ToolBar()->actions())
            if (Script().ToolBar()->widgetForAction(action) == Script().ControllerBox())
                return action->isVisible();
        return false;
    }
    // Picks the controller in the tool bar's chooser with the keyboard.
    void Choose(int index)
    {
        // The index must exist in the box: at either end a further key press changes nothing, and
        // the loop would not finish. Controllers on the way are chosen too, so going from 0 to 4
        // passes through 1, 2 and 3.
        QComboBox* box = Script().ControllerBox();
        GiveKeyboard(*box);
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
        Idle();
    }
};

} // namespace

TEST_F(ControllerScriptsWindowTest, TheChooserAppearsWithControllersAndTheTitleNamesTheChosenOne)
{
    QComboBox* box = Script().ControllerBox();
    EXPECT_FALSE(ChooserOffered()) << "one controller: nothing to choose";
    EXPECT_EQ(Script().windowTitle(), QStringLiteral("Script [noname]"));

    Split();
    EXPECT_TRUE(ChooserOffered());
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(4), QStringLiteral("Controller 5"));
    EXPECT_EQ(Script().windowTitle(), QStringLiteral("Script [noname] - Controller 1"));
    Choose(2);
    EXPECT_EQ(Script().Controller(), 2);
    EXPECT_EQ(Script().windowTitle(), QStringLiteral("Script [noname] - Controller 3"));

    FWindows->Document().RenameController(2, QStringLiteral("Left wing"));
    Idle();
    EXPECT_EQ(box->itemText(2), QStringLiteral("Left wing"));
    EXPECT_EQ(Script().windowTitle(), QStringLiteral("Script [noname] - Left wing"));

    // Back to one controller: the chooser goes and so does the name.
    FWindows->Document().UndoStack().undo();
    // Rename and split are separate undo steps: the first undo takes back the name, this one the
    // split. The chosen index 2 no longer exists then, so the panel must fall back to controller
    // 0.
    FWindows->Document().UndoStack().undo();
    Idle();
    EXPECT_EQ(Project()->Controllers().Count(), 1);
    EXPECT_EQ(Script().Controller(), 0);
    EXPECT_FALSE(ChooserOffered());
    EXPECT_EQ(Script().windowTitle(), QStringLiteral("Script [noname]"));
}

TEST_F(ControllerScriptsWindowTest, ImportWritesTheChosenControllersLampsAndLintCountsThem)
{
    Split();
    Choose(4);
    RunCommand("ActExportToScript");
    QStringList want;
    ASSERT_TRUE(ExportToScript(*Project(), want, 4));
    QStringList lines = Script().Editor()->Lines();
    // The editor's text has one empty line more than the exporter's. Debugging ends at a script's
    // last line without running it, so that line keeps the last exported one from being skipped.
    EXPECT_EQ(lines, want + QStringList{QString()});
    lines.removeLast();
    EXPECT_TRUE(CheckExport(*Project(), 4, lines, TExportedFrames{0, 1}).Passed());

    // The last controller has 176 lamps: B0 is beyond them, AF is not.
    Script().Editor()->SetLines({QStringLiteral("PM=AFB0"), QString()});
    // Places count from 0 in hexadecimal, so 176 lamps are 00 to AF (175), and B0 (176) is the
    // first one outside. Exactly one finding shows that AF was accepted.
    Script().LintNow();
    ASSERT_EQ(Script().Editor()->Findings().size(), 1u);
    EXPECT_TRUE(Script().Editor()->Findings()[0].Message.endsWith(
        QStringLiteral("is beyond the 176 pixels of controller \"Controller 5\"")))
        << Script().Editor()->Findings()[0].Message.toStdString();
    // A new name is named at once.
    FWindows->Document().RenameController(4, QStringLiteral("Roof"));
    Script().LintNow();
    ASSERT_EQ(Script().Editor()->Findings().size(), 1u);
    EXPECT_TRUE(Script().Editor()->Findings()[0].Message.endsWith(QStringLiteral("controller \"Roof\"")));
    Choose(0);
    // The text is unchanged, but the first controller has 256 lamps, so both AF and B0 now exist.
    Script().LintNow();
    EXPECT_TRUE(Script().Editor()->Findings().empty());
}

TEST_F(ControllerScriptsWindowTest, TheDebuggerRunsTheScriptOnTheChosenControllersLamps)
{
    Split();
    Choose(1);
    RunCommand("ActExportToScript");
    RunCommand("ActDebug");
    ASSERT_TRUE(Script().Interpreter().Debug());
    EXPECT_FALSE(Script().ControllerBox()->isEnabled()) << "a run keeps its controller";
    ASSERT_NE(Script().Interpreter().DebugPixels(), nullptr);
    EXPECT_EQ(Script().Interpreter().DebugPixels()->Count(), 256);
    // Step by step (the command stays enabled) to the first frame's wait.
    RunCommand("ActDebugStep");
    QAction* step = FWindows->LCW->Actions()["ActDebugStep"];
    while (Script().Interpreter().Debug() && !Script().Editor()->Lines().value(Script().CaretLine() - 2).startsWith("WT"))
        step->trigger();
    Idle();
    // The loop also ends when the script runs out, so this makes sure that it stopped at a wait.
    ASSERT_TRUE(Script().Interpreter().Debug());
    const TProject* project = Project();
    const TFrame& frame = *project->Frame(0);
    // Maps a place in the controller to the pixel's index in the project, which is valid for the
    // template and the frame alike.
    const std::vector<qint32>& lamps = project->Controllers().PixelsOf(1);
    for (size_t place = 0; place < lamps.size(); ++place) {
        const TPixel& shown = *project->Template().Pixels()[lamps[place]];
        ASSERT_EQ(shown.PlainColor(), frame.Pixels()[size_t(lamps[place])].PlainColor()) << "lamp " << place;
    }
    // Another controller's lamps keep what they showed at the start.
    EXPECT_EQ(project->Template().Pixels()[0]->PlainColor(), TColor(0));
    RunCommand("ActDebug");
    EXPECT_TRUE(Script().ControllerBox()->isEnabled());
}

TEST_F(ControllerScriptsWindowTest, ExportAllWritesOneFilePerControllerAndAsksBeforeReplacing)
{
    Split();
    FWindows->Document().RenameController(0, QStringLiteral("North/East"));
    const QString folder = TempPath(QStringLiteral("show"));
    ASSERT_TRUE(QDir().mkpath(folder));
    FPrompter->FileNames = {folder};
    RunCommand("ActExportAllControllers");
    // Sorted by name, so the renamed first controller comes last; the slash in its name has become
    // an underscore.
    const QStringList files = {"Controller 2.sc", "Controller 3.sc", "Controller 4.sc", "Controller 5.sc",
                               "North_East.sc"};
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
    // In an empty folder there is nothing to replace, so the folder dialog is the only prompt.
    EXPECT_EQ(FPrompter->Asked, QStringList{"folder dialog 2"});
    for (int c = 0; c < 5; ++c) {
        ScriptFile::TContent content;
        const QString name = c == 0 ? QStringLiteral("North_East.sc") : QStringLiteral("Controller %1.sc").arg(c + 1);
        ASSERT_EQ(ScriptFile::Read(QDir(folder).filePath(name), content), QString());
        QStringList want;
        ExportToScript(*Project(), want, c);
        EXPECT_EQ(content.Lines, want + QStringList{QString()}) << name.toStdString();
    }

    // A second export finds them: No keeps every file as it is.
    QFile kept(QDir(folder).filePath(QStringLiteral("Controller 3.sc")));
    // Text that no export writes, so that reading the file back tells whether it was replaced.
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write("mine\r\n");
    kept.close();
    // Cleared so that the count below covers the second export alone: the folder dialog, then one
    // question for all five files.
    FPrompter->Asked.clear();
    FPrompter->FileNames = {folder};
    FPrompter->Answers = {TPrompter::No};
    RunCommand("ActExportAllControllers");
    ASSERT_EQ(FPrompter->Asked.size(), 2);
    EXPECT_TRUE(FPrompter->Asked[1].startsWith(QStringLiteral("Export all controllers|Replace 5 existing script files")))
        << FPrompter->Asked[1].toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine\r\n"));
    kept.close();
    // Yes replaces them.
    FPrompter->FileNames = {folder};
    FPrompter->Answers = {TPrompter::Yes};
    RunCommand("ActExportAllControllers");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_NE(kept.readAll(), QByteArray("mine\r\n"));
    // Replacing leaves the same five names, with no extra files beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
}

TEST(ControllerScriptsFolderDialogTest, TheRealFolderDialogChoosesAFolderForScripts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget parent;
    TDialogPrompter prompter(&parent);
    bool folderMode = false;
    // Queued before the call because FolderName blocks until the dialog closes; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // A script folder is chosen as a folder, not as one of its files.
        folderMode = dialog->fileMode() == QFileDialog::Directory;
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.path());
        // QFileDialog makes accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Should the dialog not show up as expected, the run must not hang in it.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    const QString chosen = prompter.FolderName(TFileKind::Script);
    EXPECT_TRUE(folderMode);
    // Compared in canonical form, since the temporary folder may be reached through a symbolic
    // link and the dialog may spell the path differently.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}
