/*
 * Checks how projects are opened, created, replaced, saved and closed through the main window. A
 * test starts the window with command line arguments or runs a command, while a prompter with
 * prepared answers and file names stands in for the user. The results are read from the project,
 * the window titles, the questions asked and the log. Log checks take the count of entries first
 * and compare what was added after it, so anything that logs must stay on the right side of that
 * count. Numbers in the expected entries are their levels: 0 for ordinary messages, 2 for things
 * that went wrong or were refused.
 */
#include "app/projectcommands.h"
#include "document/document.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QFile>
#include <QTabBar>
#include <algorithm>

namespace {

// Gives the tests a project file on disk and access to the project the window holds at the moment.
class ProjectCommandsTest : public WindowsFixture {
protected:
    // A saved project file with one pixel, under the given name.
    QString SavedProject(const QString& name)
    {
        const QString path = TempPath(name);
        // A project apart from the window's own, which stays as it is; the window's commands serve
        // just as its host.
        TProject project(FWindows->LCW->ProjectCommands());
        project.AddPixel(26, 26);
        project.SetFileName(path);
        // Save returns the error text, so an empty string means success.
        EXPECT_EQ(project.Save(project.FileName()), QString());
        return path;
    }
    // Asked anew at each use, because opening another file replaces the project and would leave a
    // kept pointer dangling.
    TProject* Project() const { return FWindows->WorkScreen->Project(); }
};

} // namespace

TEST_F(ProjectCommandsTest, FileOnTheCommandLineOpensAndNamesTheTitles)
{
    const QString path = SavedProject(QStringLiteral("hall.lcwbp"));
    // Taken after the file is made and before the start, so the comparison covers the start alone.
    const int before = LogCount();
    StartWith({path});
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->FileName(), path);
    EXPECT_EQ(Project()->PixelCount(), 1);
    EXPECT_EQ(FWindows->LCW->windowTitle(), "hall.lcwbp - Lumaweave Cuewright");
    EXPECT_EQ(FWindows->WorkScreen->Caption(), "hall.lcwbp - Virtual Screen");
    EXPECT_TRUE(FWindows->WorkScreen->isVisible());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isVisible());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), 0);
    EXPECT_EQ(Project()->Mode(), modeTemplateEdit);
    // The whole list is compared, so an extra entry or another order fails too.
    const std::vector<TEntry> expected = {
        {0, "Open project file \"" + path + "\""},
        {0, "Show Virtual Screen panel"},
        {0, "SET_TEXT hall.lcwbp - Lumaweave Cuewright"},
    };
    EXPECT_EQ(LogEntries(before), expected);
}

TEST_F(ProjectCommandsTest, UnreadableFileStartsUnnamedWithWhatWasRead)
{
    const QString path = WriteTempFile(QStringLiteral("broken.lcwbp"), "not a project");
    StartWith({path});
    // A file that cannot be read still leaves a project to work with. It must not take the broken
    // file's name.
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->FileName(), QString());
    EXPECT_EQ(FWindows->LCW->windowTitle(), "Lumaweave Cuewright");
    EXPECT_EQ(FWindows->WorkScreen->Caption(), "Virtual Screen");
}

TEST_F(ProjectCommandsTest, OptionNGeneratesTheDefaultLayoutAndLaterFilesAreNotOpened)
{
    const QString path = SavedProject(QStringLiteral("a.lcwbp"));
    const int before = LogCount();
    // The option stands before the file here, and it wins: the file is refused with a message
    // instead of replacing the new project.
    StartWith({QStringLiteral("-N"), path});
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(Project()->PixelCount(), 16);
    EXPECT_EQ(Project()->FileName(), QString());
    EXPECT_TRUE(Project()->Modyfied());
    EXPECT_TRUE(FWindows->WorkScreen->isVisible());
    // Unsaved from the start: the title says so.
    EXPECT_EQ(FWindows->LCW->windowTitle(), "noname* - Lumaweave Cuewright");
    const std::vector<TEntry> expected = {
        {0, "SET_TEXT noname* - Lumaweave Cuewright"},
        {0, "Show Virtual Screen panel"},
        {0, "Created new project"},
        {2, "File \"" + path + "\" not opened because specified option \"-N\""},
    };
    EXPECT_EQ(LogEntries(before), expected);
}

TEST_F(ProjectCommandsTest, ClosingAsksAboutTheProjectThenTheScript)
{
    // One way of closing: the answers are given in order, and the files feed the save dialogs. A
    // dialog without a file name left counts as cancelled, as the third case shows.
    struct Case {
        const char* name;
        bool scriptModified;
        std::deque<TPrompter::TAnswer> answers;
        std::deque<QString> files;
        bool closes;
        QStringList asked;
    };
    const QString question =
        QStringLiteral("Attention!|Current project not saved!\rDo you want to save it?");
    const QString scriptQuestion =
        QStringLiteral("Attention!|Current script not saved!\rDo you want to save it?");
    // In the expected questions "save dialog 1" is the project's and "save dialog 2" the script's.
    // The project comes first, and keeping the program there means that the script is not asked
    // about.
    const Case cases[] = {
        {"cancel keeps the program", false, {TPrompter::Cancel}, {}, false, {question}},
        {"no closes without saving", false, {TPrompter::No}, {}, true, {question}},
        {"yes, then cancelling the dialog keeps the program", false, {TPrompter::Yes}, {}, false,
         {question, "save dialog 1"}},
        {"yes, then a name saves and closes", false, {TPrompter::Yes}, {"saved.lcwbp"}, true,
         {question, "save dialog 1"}},
        {"the script is not asked about when the project keeps the program", true, {TPrompter::Cancel}, {}, false,
         {question}},
        {"cancel for the script keeps the program", true, {TPrompter::No, TPrompter::Cancel}, {}, false,
         {question, scriptQuestion}},
        {"no for both closes", true, {TPrompter::No, TPrompter::No}, {}, true, {question, scriptQuestion}},
        {"yes for the script saves it, then closes", true, {TPrompter::No, TPrompter::Yes}, {"saved.sc"}, true,
         {question, scriptQuestion, "save dialog 2"}},
    };
    for (const Case& c : cases) {
        // A case may close its windows, so the next one starts with new ones.
        CreateWindows();
        // A new project is modified from the start, so the question about it comes in all cases.
        StartWith({QStringLiteral("-N")});
        FWindows->LCW->show();
        if (c.scriptModified)
            FWindows->Script->Editor()->setText(QStringLiteral("PNT"));
        FPrompter->Answers = c.answers;
        for (const QString& f : c.files)
            FPrompter->FileNames.push_back(TempPath(f));
        // close() returns whether the window accepted it, which is how a cancelled question shows.
        EXPECT_EQ(FWindows->LCW->close(), c.closes) << c.name;
        EXPECT_EQ(FPrompter->Asked, c.asked) << c.name;
        // A case that supplies a name must end with that file written.
        if (!c.files.empty()) {
            EXPECT_TRUE(QFile::exists(TempPath(c.files.front()))) << c.name;
        }
    }
}

TEST_F(ProjectCommandsTest, QuestionNamesTheFileOfANamedProject)
{
    const QString path = SavedProject(QStringLiteral("hall.lcwbp"));
    StartWith({path});
    // Makes the saved project modified, without which there would be no question.
    Project()->SetDescription(QStringLiteral("changed"));
    FPrompter->Answers = {TPrompter::Cancel};
    // False tells the caller not to go on, here because of Cancel.
    EXPECT_FALSE(FWindows->LCW->ProjectCommands().QuerySaveProject());
    EXPECT_EQ(FPrompter->Asked,
              QStringList{"Attention!|Current project \"" + path + "\" not saved!\rDo you want to save it?"});
    // Not modified: no question at all.
    ASSERT_EQ(Project()->Save(Project()->FileName()), QString());
    // Forgets the first question, so the check below sees only the second call.
    FPrompter->Asked.clear();
    EXPECT_TRUE(FWindows->LCW->ProjectCommands().QuerySaveProject());
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
}

TEST_F(ProjectCommandsTest, ReplacingAProjectRestartsTheNumbering)
{
    StartWith({QStringLiteral("-N")});
    // The default layout has 16 lamps, numbered from 0, so the next is 16.
    EXPECT_EQ(Project()->NextPixelId(), 16);
    const QString path = SavedProject(QStringLiteral("one.lcwbp"));
    FWindows->LCW->ProjectCommands().OpenProjectFile(path);
    // The file holds one lamp, so the count starts over and gives 1; carried on from the old
    // project it would be 17 or more.
    EXPECT_EQ(Project()->NextPixelId(), 1);
}

TEST_F(ProjectCommandsTest, SavingAnUnnamedProjectAsksForTheNameAndTheWindowLogsTheSave)
{
    StartWith({QStringLiteral("-N")});
    ASSERT_TRUE(Project()->Modyfied());
    // The dialog cancelled: nothing written, nothing said, still modified.
    int log = LogCount();
    // No file name is prepared, so the dialog is cancelled.
    RunCommand("ActSave");
    EXPECT_EQ(FPrompter->Asked, QStringList{"save dialog 1"});
    EXPECT_TRUE(LogEntries(log).empty());
    EXPECT_TRUE(Project()->Modyfied());
    EXPECT_EQ(Project()->FileName(), QString());

    const QString path = TempPath(QStringLiteral("named.lcwbp"));
    FPrompter->FileNames.push_back(path);
    // Counted again, so the entries of this save stand apart from the cancelled one.
    log = LogCount();
    RunCommand("ActSave");
    EXPECT_EQ(Project()->FileName(), path);
    EXPECT_FALSE(Project()->Modyfied());
    EXPECT_TRUE(QFile::exists(path));
    const std::vector<TEntry> logged = LogEntries(log);
    // Searched for, not compared as a whole list, since the save may log other entries too, such
    // as the new title.
    EXPECT_NE(std::find(logged.begin(), logged.end(), TEntry(0, "Save project to \"" + path + "\"")), logged.end());

    // A write that fails is the window's error to tell.
    const QString nowhere = TempPath(QStringLiteral("no/such/folder/p.lcwbp"));
    FPrompter->FileNames.push_back(nowhere);
    // The save above cleared the modified state; this sets it again, so the check after the
    // failure can show that a failed save leaves it on.
    FWindows->Document().SetDescription(QStringLiteral("changed"));
    log = LogCount();
    // The folders on the path do not exist, so creating the file fails. The window must log this
    // as an error and must not take the project as saved.
    RunCommand("ActSaveAs");
    EXPECT_TRUE(Project()->Modyfied());
    const std::vector<TEntry> failed = LogEntries(log);
    EXPECT_NE(std::find(failed.begin(), failed.end(), TEntry(2, "Unable to create file \"" + nowhere + "\"")),
              failed.end());
}
