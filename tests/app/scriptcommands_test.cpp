/*
 * Checks how a script is opened at start-up and by the New, Open and Save As commands, and when
 * the user is asked about unsaved text. The prompter takes the place of the user: a test sets its
 * answers and file names before running a command, and afterwards reads from its list what was
 * asked and in which order.
 */
#include "ui/actiontable.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QFile>

namespace {

class ScriptCommandsTest : public WindowsFixture {
protected:
    // Looked up at each call, so it also fits after CreateWindows has made new windows.
    TScript& Script() const { return *FWindows->Script; }
    void Run(const char* name) { FWindows->LCW->Actions()[name]->trigger(); }
    // Leaves the script modified, which is what makes Open ask its question.
    void Modify() { Script().Editor()->setText(QStringLiteral("PNT\r\nEND\r\n")); }
};

} // namespace

TEST_F(ScriptCommandsTest, StartUpOpensTheNamedScriptOrLogsAndGoesOn)
{
    const QString path = WriteTempFile(QStringLiteral("show.sc"), "PNT\r\nEND\r\n");
    StartWith({QStringLiteral("-S"), path});
    EXPECT_EQ(Script().FileName(), path);
    EXPECT_EQ(Script().Editor()->LineText(0), "PNT");

    // New windows, so the script opened above cannot pass for the result of the second start.
    CreateWindows();
    const QString missing = TempPath(QStringLiteral("missing.sc"));
    const int before = LogCount();
    // The missing script comes before -N, so a new project in the log shows that the failure did
    // not end the reading of arguments.
    StartWith({QStringLiteral("-S"), missing, QStringLiteral("-N")});
    EXPECT_TRUE(Script().FileName().isEmpty());
    EXPECT_EQ(Script().windowTitle(), "Script [noname]");
    bool errorLogged = false;
    for (const auto& [kind, text] : LogEntries(before))
        errorLogged = errorLogged || (kind == 2 && text.contains(QStringLiteral("missing.sc")));
    EXPECT_TRUE(errorLogged);
    EXPECT_NE(FWindows->LCW->Actions()["ActNew"], nullptr);
    EXPECT_TRUE(LogEntries(before).back().second.contains(QStringLiteral("Created new project")))
        << "the start went on with the next argument";
}

TEST_F(ScriptCommandsTest, NewAndOpenAskFirstAndStopOnCancel)
{
    StartWith({});
    const QString path = WriteTempFile(QStringLiteral("a.sc"), "WT=01\r\n");
    Modify();
    FPrompter->Answers = {TPrompter::Cancel};
    Run("ActScriptOpen");
    // The list holds the question alone; a file dialog would have added a second entry.
    EXPECT_EQ(FPrompter->Asked, (QStringList{"Attention!|Current script not saved!\rDo you want to save it?"}))
        << "the question comes before the dialog";
    EXPECT_EQ(Script().Editor()->LineText(0), "PNT");

    FPrompter->Asked.clear();
    // No gives up the changed text, and the command goes on to the file dialog.
    FPrompter->Answers = {TPrompter::No};
    FPrompter->FileNames = {path};
    Run("ActScriptOpen");
    EXPECT_EQ(FPrompter->Asked.size(), 2);
    // value() gives an empty string when there is no second entry, so a failed count above does
    // not end in a bad access.
    EXPECT_EQ(FPrompter->Asked.value(1), "open dialog 2");
    EXPECT_EQ(Script().FileName(), path);

    // An unmodified script is renewed without a question.
    FPrompter->Asked.clear();
    Run("ActScriptNew");
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    EXPECT_TRUE(Script().FileName().isEmpty());
}

TEST_F(ScriptCommandsTest, SaveAsWritesTheChosenFileAndACancelledDialogWritesNothing)
{
    StartWith({});
    Modify();
    // An empty name is what a cancelled dialog returns; the text has to stay marked as unsaved.
    FPrompter->FileNames = {QString()};
    Run("ActScriptSaveAs");
    EXPECT_TRUE(Script().Modified());

    const QString path = TempPath(QStringLiteral("saved.sc"));
    FPrompter->FileNames = {path};
    Run("ActScriptSaveAs");
    EXPECT_FALSE(Script().Modified());
    EXPECT_EQ(Script().FileName(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the start only, so more text may follow; the line ends have to reach the file as CR
    // LF.
    EXPECT_TRUE(file.readAll().startsWith("PNT\r\nEND\r\n"));
}
