/*
 * Checks the panels as one workspace: docked, floating, tabbed, minimised, stored in a layout and
 * brought back by commands, and also the file dialogs with the folders they keep. The panel tests
 * run window commands, let the program go idle and then compare dock areas, sizes, visibility and
 * whether a command is offered. A command is on offer while its panel is out of sight, which is
 * more than being hidden: a panel behind a tab or minimised counts too. The dialog tests call a
 * prompter that blocks until its dialog closes, so each answer is set on a timer before the call.
 */
#include "app/workspace.h"
#include "app/historypanel.h"
#include "app/info.h"
#include "app/propform.h"
#include "screen/animform.h"
#include "script/core/interpreter.h"
#include "script/ui/problemspanel.h"
#include "script/ui/scriptpanel.h"
#include "script/ui/watchpanel.h"
#include "project/nativename.h"
#include "support/nativefiles.h"
#include "support/projectbuilder.h"
#include "app/controllerspanel.h"
#include "support/windowsfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

class WorkspaceTest : public WindowsFixture {
protected:
    // The panels come from the main window's own list of workspace panels, so a loop over them
    // also covers one added later.
    QList<TPanel*> Panels() const { return TLCW::WorkspacePanels(*FWindows).All(); }
    Qt::DockWidgetArea Area(TPanel* panel) const { return FWindows->LCW->dockWidgetArea(panel); }
    QString Layout() const { return TempPath(QStringLiteral("w.layout")); }
    // Whether the Window menu offers the command, as the last idle moment set it.
    bool Offered(const char* name) const
    {
        // The enabled state is set in idle moments, so without this the answer could be out of
        // date.
        Idle();
        return FWindows->LCW->Actions()[name]->isEnabled();
    }
    // A key of the main window's commands, pressed as the user does.
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        // A key press reaches the commands of the main window when that window has the keyboard,
        // which a floating panel may hold instead.
        GiveKeyboard(*FWindows->LCW);
        QTest::keyClick(FWindows->LCW, Qt::Key(key), modifiers);
        Idle();
    }
};

// Counts the times a widget is shown and hidden. A floating panel shown,
// hidden and shown again in one go reaches the window manager as map, unmap,
// map, which it may end with the window unmapped.
class TShowCounter : public QObject {
public:
    // Counting starts here, so the counter has to be made before the step it watches.
    explicit TShowCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Shows = 0;
    int Hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++Shows;
        else if (event->type() == QEvent::Hide)
            ++Hides;
        // Watches without taking part: the event goes on to the widget.
        return false;
    }
};

} // namespace

TEST_F(WorkspaceTest, DockAllMakesOneWorkspaceAndFloatAllGivesEachPanelItsWindowAgain)
{
    StartWith({QStringLiteral("-N")});
    FWindows->LCW->show();
    ASSERT_EQ(Panels().size(), 10) << "every panel of the program takes part";
    RunCommand("ActDockAll");
    Idle();
    for (TPanel* panel : Panels()) {
        EXPECT_FALSE(panel->isFloating()) << panel->objectName().toStdString();
        // A panel behind another tab may count as not visible, so belonging to a tab group is
        // accepted as well.
        EXPECT_TRUE(panel->isVisibleTo(FWindows->LCW) || !FWindows->LCW->tabifiedDockWidgets(panel).isEmpty())
            << panel->objectName().toStdString();
    }
    EXPECT_EQ(Area(FWindows->WorkScreen), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Area(FWindows->AnimForm), Qt::RightDockWidgetArea);
    EXPECT_EQ(Area(FWindows->PropForm), Qt::RightDockWidgetArea);
    EXPECT_EQ(Area(FWindows->Script), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Area(FWindows->Log), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(FWindows->LCW->tabifiedDockWidgets(FWindows->PropForm).contains(FWindows->History));
    EXPECT_TRUE(FWindows->LCW->tabifiedDockWidgets(FWindows->PropForm).contains(FWindows->Controllers));
    EXPECT_TRUE(FWindows->LCW->tabifiedDockWidgets(FWindows->Log).contains(FWindows->Problems));
    // The screen has the most room; the main window fills the free screen.
    // Its frame as well: the title bar stays on the screen.
    EXPECT_EQ(FWindows->LCW->frameGeometry(), FWindows->LCW->screen()->availableGeometry());
    // On this small screen the side keeps the width its panels need.
    EXPECT_GT(FWindows->WorkScreen->width(), FWindows->AnimForm->width());
    // Compares panels by the area they cover, so a wide but low panel does not pass for a large
    // one.
    const auto area = [](const QWidget* w) { return w->width() * w->height(); };
    for (TPanel* panel : Panels()) {
        // The screen is the measure for the others and cannot be larger than itself.
        if (panel == FWindows->WorkScreen)
            continue;
        EXPECT_GT(area(FWindows->WorkScreen), area(panel)) << panel->objectName().toStdString();
    }
    EXPECT_GT(FWindows->WorkScreen->height(), FWindows->Script->height());
    EXPECT_GT(FWindows->Script->height(), 100);

    RunCommand("ActFloatAll");
    Idle();
    for (TPanel* panel : Panels())
        EXPECT_TRUE(panel->isFloating()) << panel->objectName().toStdString();
    // With no panel docked the main window needs room for none and shrinks back to its least
    // height.
    EXPECT_EQ(FWindows->LCW->height(), FWindows->LCW->minimumHeight());
}

TEST_F(WorkspaceTest, TheLayoutFileKeepsTheDockedWorkspace)
{
    StartWith({QStringLiteral("-L"), Layout()});
    FWindows->LCW->show();
    RunCommand("ActDockAll");
    Idle();
    // Writes the layout directly; the window need not be closed for it.
    FWindows->LCW->SaveLayout();

    // New windows know nothing of the docking above, so the places checked below come from the
    // layout file.
    RestartWindows();
    StartWith({QStringLiteral("-L"), Layout()});
    FWindows->LCW->show();
    Idle();
    EXPECT_FALSE(FWindows->WorkScreen->isFloating());
    EXPECT_EQ(Area(FWindows->WorkScreen), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Area(FWindows->Script), Qt::BottomDockWidgetArea);
    // The areas alone would also fit a screen squeezed to a strip, so its height is checked too.
    EXPECT_GT(FWindows->WorkScreen->height(), 200);
}

TEST_F(WorkspaceTest, APanelDockedByHandGetsRoomInTheMainWindow)
{
    StartWith({});
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Log);
    Idle();
    // The height with the log still floating, as the base for the growth checked below.
    const int before = FWindows->LCW->height();
    // As its float button does.
    FWindows->Log->setFloating(false);
    Idle();
    // The window has to grow by more than 150 for the docked panel instead of squeezing it into
    // its former height.
    EXPECT_GT(FWindows->LCW->height(), before + 150);
    EXPECT_GT(FWindows->Log->height(), 100);
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActLog"]->isEnabled()) << "the panel is in sight";
}

// Each case stores a layout with the panel shown or hidden, restarts with that layout and a file
// or -N, and expects the panel to be shown exactly once. Both the layout and the command line may
// ask for it.
TEST_F(WorkspaceTest, APanelTheCommandLineShowedIsShownOnceWhateverTheLayoutHad)
{
    const QString project = TProjectBuilder().Pixel(26, 26, 0).WriteTo(TempPath(QStringLiteral("p.lcwbp")));
    const QString script = WriteTempFile(QStringLiteral("s.sc"), "PC=FF0000\nWT=10\n");
    using TPanelOf = TPanel* (*)(const TWindows&);
    // The cases name their panel by a function and not by a pointer, because the windows are made
    // anew in each round and an old pointer would no longer be valid.
    const TPanelOf screen = [](const TWindows& w) -> TPanel* { return w.WorkScreen; };
    const TPanelOf scriptPanel = [](const TWindows& w) -> TPanel* { return w.Script; };
    struct Case {
        const char* Name;
        QStringList Arguments;
        TPanelOf Panel;
        const char* Command;
        bool ShownInLayout;
        QString Logged;
    };
    const Case cases[] = {
        {"a project, the layout hid the screen", {project}, screen, "ActScreen", false, "Show Virtual Screen panel"},
        {"a project, the layout showed the screen", {project}, screen, "ActScreen", true, "Show Virtual Screen panel"},
        {"a new project, the layout hid the screen", {"-N"}, screen, "ActScreen", false, "Show Virtual Screen panel"},
        {"a script by its name, the layout hid its panel", {script}, scriptPanel, "ActScriptEditor", false,
         "Show Script [" + script + "] panel"},
        {"a script by -S, the layout showed its panel", {"-S", script}, scriptPanel, "ActScriptEditor", true,
         "Show Script [" + script + "] panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh set of windows, so that a panel shown in one case does not carry over into the
        // next.
        CreateWindows();
        StartWith({QStringLiteral("-L"), Layout()});
        FWindows->LCW->show();
        TPanel* panel = c.Panel(*FWindows);
        if (c.ShownInLayout)
            FWindows->LCW->ShowPanel(panel);
        Idle();
        // Stores the panel's state, shown or hidden as the case asks, for the restart to read.
        FWindows->LCW->SaveLayout();

        RestartWindows();
        // Looked up again, since the restart replaced the panel found above.
        panel = c.Panel(*FWindows);
        // Installed before StartWith(), so that a showing by the layout and one by the command
        // line would both be counted.
        TShowCounter counter(*panel);
        StartWith(QStringList{QStringLiteral("-L"), Layout()} + c.Arguments);
        FWindows->LCW->show();
        Idle();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->InSight());
        // Two would mean that the layout and the command line had each shown it.
        EXPECT_EQ(counter.Shows, 1);
        EXPECT_EQ(counter.Hides, 0) << "never hidden on the way";
        const std::vector<TEntry> entries = LogEntries();
        // Other messages, such as the one about loading the layout, stand in the log too, so the
        // line is searched for and not expected at a fixed place.
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&c](const TEntry& e) { return e.second == c.Logged; }));
        EXPECT_FALSE(Offered(c.Command));
    }
}

TEST_F(WorkspaceTest, APanelBehindATabIsOfferedAndItsCommandBringsItToTheFront)
{
    const QString script = WriteTempFile(QStringLiteral("run.sc"), "PC=FF0000\nWT=10\nPC=00FF00\nWT=10\n");
    StartWith({QStringLiteral("-N"), QStringLiteral("-S"), script});
    FWindows->LCW->show();
    RunCommand("ActDebug");
    ASSERT_TRUE(FWindows->Script->Interpreter().Debug());
    // Docked again after floating, while debugging.
    RunCommand("ActDockAll");
    RunCommand("ActFloatAll");
    RunCommand("ActDockAll");
    Idle();
    // These panels lead their tab group or stand alone after docking; those in the next list lie
    // behind them. Together the lists name the ten panels of the workspace.
    const std::pair<const char*, TPanel*> front[] = {
        {"ActScreen", FWindows->WorkScreen}, {"ActAnimation", FWindows->AnimForm}, {"ActProp", FWindows->PropForm},
        {"ActScriptEditor", FWindows->Script}, {"ActLog", FWindows->Log}};
    const std::pair<const char*, TPanel*> behind[] = {{"ActHistory", FWindows->History},
                                                      {"ActWatch", FWindows->Watch},
                                                      {"ActInfo", FWindows->Info},
                                                      {"ActProblems", FWindows->Problems},
                                                      {"ActControllers", FWindows->Controllers}};
    for (const auto& [command, panel] : front) {
        EXPECT_TRUE(panel->InSight()) << command;
        EXPECT_FALSE(Offered(command)) << command;
    }
    for (const auto& [command, panel] : behind) {
        // Visible and yet not in sight: isVisible() alone would not tell that the user cannot see
        // the panel.
        EXPECT_TRUE(panel->isVisible()) << command << ": shown, as a tab";
        EXPECT_FALSE(panel->InSight()) << command;
        EXPECT_TRUE(Offered(command)) << command;
    }

    // The watch panel shares its tabs with the properties, so bringing one forward puts the other
    // behind and turns the offer of both commands around.
    Press(Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(FWindows->Watch->InSight());
    EXPECT_FALSE(FWindows->PropForm->InSight());
    EXPECT_FALSE(Offered("ActWatch"));
    EXPECT_TRUE(Offered("ActProp"));
    // The history is a third tab of the same group and now covers the watch panel.
    Press(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(FWindows->History->InSight());
    EXPECT_FALSE(FWindows->Watch->InSight());
    EXPECT_TRUE(Offered("ActWatch"));
    // And through the menu, as a click on its entry does.
    RunCommand("ActInfo");
    Idle();
    EXPECT_TRUE(FWindows->Info->InSight());
    // The info panel belongs to the log's tabs, so here it is the log that goes behind.
    EXPECT_FALSE(FWindows->Log->InSight());
    EXPECT_TRUE(Offered("ActLog"));
}

// A file reaches the running program as if a second start had passed it on. The project has to
// raise the screen and the script its editor, each from behind another tab.
TEST_F(WorkspaceTest, AFileHandedOverBringsItsPanelToTheFrontOfItsTabs)
{
    const QString first = TProjectBuilder().Pixel(26, 26, 0).WriteTo(TempPath(QStringLiteral("first.lcwbp")));
    const QString project = TProjectBuilder().Pixel(52, 26, 0).WriteTo(TempPath(QStringLiteral("p.lcwbp")));
    const QString script = WriteTempFile(QStringLiteral("s.sc"), "PC=FF0000\nWT=10\n");
    StartWith({first});
    FWindows->LCW->show();
    RunCommand("ActDockAll");
    Idle();
    // The user made the screen a tab behind the frame list, the script one behind the log.
    const std::tuple<QString, TPanel*, TPanel*> cases[] = {{project, FWindows->WorkScreen, FWindows->AnimForm},
                                                           {script, FWindows->Script, FWindows->Log}};
    for (const auto& [file, panel, front] : cases) {
        // Puts the panel into the tab group of the other one, and raise() then brings that other
        // one to the front, so the panel starts out covered.
        FWindows->LCW->tabifyDockWidget(front, panel);
        front->raise();
        Idle();
        // Without a covered panel at the start, the check after the hand-over would say nothing.
        ASSERT_FALSE(panel->InSight()) << file.toStdString();
        FWindows->LCW->UniqueInstanceOtherInstance(1, {file});
        Idle();
        EXPECT_TRUE(panel->InSight()) << file.toStdString();
        EXPECT_FALSE(front->InSight()) << file.toStdString();
    }
}

TEST_F(WorkspaceTest, AMinimisedPanelIsOfferedAndItsCommandRestoresIt)
{
    StartWith({});
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Log);
    Idle();
    ASSERT_FALSE(Offered("ActLog"));
    // A minimised window still counts as visible in Qt, so the command's offer has to depend on
    // more than isVisible().
    FWindows->Log->showMinimized();
    Idle();
    EXPECT_TRUE(FWindows->Log->isVisible());
    EXPECT_TRUE(Offered("ActLog"));
    Press(Qt::Key_L, Qt::AltModifier);
    EXPECT_FALSE(FWindows->Log->isMinimized());
    // The same key that shows a hidden panel has to restore a minimised one, and its command is
    // then no longer offered.
    EXPECT_TRUE(FWindows->Log->InSight());
    EXPECT_FALSE(Offered("ActLog"));
}

TEST_F(WorkspaceTest, ClosingTheProgramLogsNoHiddenPanels)
{
    StartWith({});
    FWindows->LCW->show();
    // Every panel is shown first, so that each of them could log a "Hide" line on its way out.
    for (TPanel* panel : Panels())
        FWindows->LCW->ShowPanel(panel);
    Idle();
    const int before = LogCount();
    ASSERT_TRUE(FWindows->LCW->close());
    // The panels are closed after the main window, as happens at the end of the program. In normal
    // use such a close is logged.
    for (TPanel* panel : Panels())
        panel->close();
    for (const TEntry& entry : LogEntries(before))
        EXPECT_FALSE(entry.second.startsWith(QLatin1String("Hide "))) << entry.second.toStdString();
}

TEST_F(WorkspaceTest, FileDialogsOpenWhereTheLastOfTheirKindChoseAFile)
{
    TDialogPrompter prompter(nullptr);
    const QString folder = TempPath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = folder + QStringLiteral("/hall.lcwbp");
    // An empty file is enough, but it has to exist, because a dialog for opening accepts existing
    // files.
    QFile(chosen).open(QIODevice::WriteOnly);
    QStringList seen;
    // Answers the dialog as a user would, noting where it opened.
    const auto answer = [&seen](const QString& file) {
        QTimer::singleShot(0, [&seen, file] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    seen << dialog->directory().absolutePath();
                    // An empty name stands for the user cancelling.
                    if (file.isEmpty())
                        dialog->reject();
                    else {
                        dialog->selectFile(file);
                        // Accepting is the dialog's own, as its Open button does.
                        static_cast<QDialog*>(dialog)->accept();
                    }
                }
        });
    };
    answer(chosen);
    EXPECT_EQ(prompter.OpenFileName(TFileKind::Project), chosen);
    EXPECT_EQ(prompter.Folder(TFileKind::Project), folder);
    answer({});
    // A cancelled dialog gives an empty name. It was opened to note its folder, which is checked
    // below.
    EXPECT_EQ(prompter.OpenFileName(TFileKind::Project), QString());
    answer({});
    prompter.OpenFileName(TFileKind::Script);
    // One entry for each of the three dialogs, in the order they opened.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1], folder) << "the next project dialog opens there";
    EXPECT_NE(seen[2], folder) << "script dialogs keep their own folder";
}

// Qt lists a name with a byte that is not UTF-8 as one it cannot open; the
// dialog's Open button still opens that file.
TEST_F(WorkspaceTest, AFileDialogOpensANameThatIsNotUtf8)
{
    TDialogPrompter prompter(nullptr);
    const QByteArray folder = QFile::encodeName(TempPath(QStringLiteral("shows")));
    const TNativeCleanup cleanup(folder);
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
    // The byte E9 on its own is not valid UTF-8, so no ordinary text encodes to this name. It is
    // written as raw bytes throughout.
    const QByteArray file = folder + "/caf\xe9.lcwbp";
    // Created by the system call, which takes the bytes as they are, without a conversion from a
    // QString.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    bool refused = false;
    // Clicks Open on the name as the dialog lists it; a dialog still open a
    // moment later (behind its "File not found" box) is cancelled.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                // U+FFFD, the replacement character, stands where the unreadable byte is, as in
                // the list the user sees.
                dialog->selectFile(QFile::decodeName(folder) + QStringLiteral("/caf\ufffd.lcwbp"));
                // Set before the dialog is accepted, because a message box would hold things up.
                // If the dialog is still open after the box is closed, it is cancelled; otherwise
                // OpenFileName() would not return and the test would hang.
                QTimer::singleShot(500, [&refused, dialog] {
                    for (QWidget* other : QApplication::topLevelWidgets())
                        if (auto* box = qobject_cast<QMessageBox*>(other); box && box->isVisible())
                            box->reject();
                    QTimer::singleShot(100, [&refused, dialog] {
                        if (dialog->isVisible()) {
                            refused = true;
                            dialog->reject();
                        }
                    });
                });
                // Called by name because accept() is protected in QFileDialog, and queued so that
                // it runs once this function has returned.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
    });
    const QString chosen = prompter.OpenFileName(TFileKind::Project);
    EXPECT_FALSE(refused) << "the dialog did not take the file";
    // Encoded back to bytes, the result has to be the file on disk, not one whose name really
    // contains U+FFFD.
    EXPECT_EQ(NativeName::Encode(chosen), file);
}

// Saving through the dialog under names Qt lists with U+FFFD: over such a
// file (after the question Qt asks of any file that is there), into such a
// folder, and a picture sequence into such a folder.
TEST_F(WorkspaceTest, FileDialogsSaveUnderNamesThatAreNotUtf8)
{
    TDialogPrompter prompter(nullptr);
    const QString shows = TempPath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    const QByteArray folder = QFile::encodeName(shows);
    const TNativeCleanup cleanup(folder);
    // The file has to be there already, so that saving over it brings up the question about
    // replacing it.
    WriteNative(folder + "/caf\xe9.lcwbp", "old");
    ASSERT_EQ(::mkdir((folder + "/f\xe9").constData(), 0700), 0);
    QStringList boxes;
    bool refused = false;
    // Puts the name as the dialog lists it in the name field, presses Enter
    // and clicks Yes on any box that asks; a dialog still open a moment
    // later is cancelled.
    const auto answer = [&](const QString& listed) {
        // Runs inside the dialog's event loop, so answer() has to come before the prompter's call.
        QTimer::singleShot(0, [&, listed] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    // The name under which Qt's own file dialog keeps its input field.
                    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(field, nullptr);
                    field->setFocus();
                    field->setText(listed);
                    // Started before Enter is pressed, since the question box opens within that
                    // key press and nothing after it would run until the box is closed.
                    QTimer::singleShot(300, [&, dialog] {
                        for (QWidget* other : QApplication::topLevelWidgets())
                            if (auto* box = qobject_cast<QMessageBox*>(other); box && box->isVisible()) {
                                boxes << box->text();
                                // Null when the box has no such button, as with a plain error
                                // message; the box is then dismissed instead.
                                QAbstractButton* yes = box->button(QMessageBox::Yes);
                                if (yes)
                                    QTest::mouseClick(yes, Qt::LeftButton);
                                else
                                    box->reject();
                            }
                        QTimer::singleShot(100, [&refused, dialog] {
                            if (dialog->isVisible()) {
                                refused = true;
                                dialog->reject();
                            }
                        });
                    });
                    QTest::keyClick(field, Qt::Key_Return);
                }
        });
    };

    answer(shows + QStringLiteral("/caf\ufffd.lcwbp"));
    EXPECT_EQ(NativeName::Encode(prompter.SaveFileName(TFileKind::Project)), folder + "/caf\xe9.lcwbp");
    // Exactly one question, naming the file as it is listed. This shows that the existing file was
    // recognised in spite of its name.
    EXPECT_EQ(boxes, QStringList{"caf\ufffd.lcwbp already exists.\nDo you want to replace it?"});
    EXPECT_FALSE(refused);

    // Clears the question from the first save, so that the next check sees new boxes only.
    boxes.clear();
    answer(shows + QStringLiteral("/f\ufffd/hall.gif"));
    EXPECT_EQ(NativeName::Encode(prompter.SaveFileName(TFileKind::Gif)), folder + "/f\xe9/hall.gif");
    // hall.gif does not exist in that folder yet, so there is nothing to ask; a box here would be
    // an error message.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_FALSE(refused);

    answer(shows + QStringLiteral("/f\ufffd"));
    // Now the folder itself is the choice, and its raw byte has to survive just as it did inside a
    // file's path.
    EXPECT_EQ(NativeName::Encode(prompter.FolderName(TFileKind::PngSequence)), folder + "/f\xe9");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_FALSE(refused) << "the dialog did not take the folder";
}

TEST_F(WorkspaceTest, ExportDialogsOfferTheirKindAndKeepTheirFolders)
{
    TDialogPrompter prompter(nullptr);
    const QString shows = TempPath(QStringLiteral("shows"));
    const QString frames = TempPath(QStringLiteral("renders/frames"));
    ASSERT_TRUE(QDir().mkpath(shows));
    ASSERT_TRUE(QDir().mkpath(frames));
    // What a dialog offered, noted before it is accepted, as it cannot be asked once the prompter
    // has returned.
    struct TSeen {
        QStringList Filters;
        QString Suffix;
        QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    };
    TSeen seen;
    // Answers the dialog with a name as a user types it, noting what it offered.
    const auto answer = [&seen](const QString& typed) {
        QTimer::singleShot(0, [&seen, typed] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    seen = {dialog->nameFilters(), dialog->defaultSuffix(), dialog->fileMode()};
                    // The name is given without an extension for the GIF, so the dialog has to add
                    // its default one: "hall" becomes "hall.gif".
                    dialog->selectFile(typed);
                    static_cast<QDialog*>(dialog)->accept();
                }
        });
    };
    answer(shows + QStringLiteral("/hall"));
    EXPECT_EQ(prompter.SaveFileName(TFileKind::Gif), shows + QStringLiteral("/hall.gif"));
    EXPECT_EQ(seen.Filters, QStringList{"GIF animation (*.gif)"});
    EXPECT_EQ(seen.Suffix, "gif");
    EXPECT_EQ(prompter.Folder(TFileKind::Gif), shows);

    answer(frames);
    EXPECT_EQ(prompter.FolderName(TFileKind::PngSequence), frames);
    EXPECT_EQ(seen.Mode, QFileDialog::Directory);
    // For a folder the parent is kept: choosing renders/frames leaves renders, so the next dialog
    // lists the chosen folder among its neighbours.
    EXPECT_EQ(prompter.Folder(TFileKind::PngSequence), TempPath(QStringLiteral("renders")))
        << "the next folder dialog opens where this folder lies";
    EXPECT_EQ(prompter.Folder(TFileKind::Project), QString()) << "the other kinds keep theirs";

    // A folder of scripts (the show run's) is chosen as a folder too, not
    // as a script file.
    answer(shows);
    // The same file kind as for single scripts, but asked through FolderName(); the mode noted
    // below tells that the dialog follows the call and not the kind.
    EXPECT_EQ(prompter.FolderName(TFileKind::Script), shows);
    EXPECT_EQ(seen.Mode, QFileDialog::Directory);

    // The settings keep them for the next start.
    FWindows.reset();
    {
        // A window set of its own on the fixture's settings file, made after the fixture's set is
        // gone. The block ends its life before the file is read below, so that its settings are
        // written by then.
        TWindows windows(SettingsFile());
        auto& dialogs = dynamic_cast<TDialogPrompter&>(windows.Prompter());
        dialogs.SetFolder(TFileKind::Gif, shows);
        dialogs.SetFolder(TFileKind::PngSequence, frames);
    }
    // Reads the stored values directly, which pins the key names: settings kept by users depend on
    // them.
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("FileDialogs/GifFolder")).toString(), shows);
    EXPECT_EQ(stored.value(QStringLiteral("FileDialogs/PngSequenceFolder")).toString(), frames);
    // A further start on the same file has to hand both folders back to its prompter.
    TWindows again(SettingsFile());
    const auto& restored = dynamic_cast<const TDialogPrompter&>(again.Prompter());
    EXPECT_EQ(restored.Folder(TFileKind::Gif), shows);
    EXPECT_EQ(restored.Folder(TFileKind::PngSequence), frames);
}
