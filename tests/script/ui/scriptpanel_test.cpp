/*
 * Drives the script panel and its editor as a user would, with key strokes, clicks and files, and
 * checks what comes out. Files are written to a temporary directory, opened, edited and saved,
 * then read back byte by byte. The prompter stands in for dialogs: a test first queues file names
 * or answers and afterwards reads in Asked what was asked. Log entries are compared from a count
 * taken before the action, so earlier ones do not matter. Other tests cover the tool bar,
 * completion list, bookmarks and change bar. LineText and CaretLine count lines from 1, the
 * editor's own calls from 0.
 */
#include "script/ui/scriptpanel.h"
#include "ui/actiontable.h"
#include "project/error.h"
#include "script/ui/scripteditor.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <csignal>
#include <sys/resource.h>

namespace {

class ScriptPanelTest : public WindowsFixture {
protected:
    TScript& Script() const { return *FWindows->Script; }
    TScriptEditor& Editor() const { return *Script().Editor(); }

    // A file that cannot be opened gives a text of its own, so a comparison does not mistake it
    // for an empty file.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Typed as a user types, so the editor's modified flag and change bar
    // follow as they do in the program.
    void Type(const QString& text) const { QTest::keyClicks(&Editor(), text); }
    // The Return leaves the caret on a new line, so text typed next does not join this one.
    void TypeLine(const QString& text) const
    {
        Type(text);
        QTest::keyClick(&Editor(), Qt::Key_Return);
    }
    void CtrlSpace() const { QTest::keyClick(&Editor(), Qt::Key_Space, Qt::ControlModifier); }
    // Scintilla's completion list is a pop-up list widget of its own.
    static QListWidget* CompletionList()
    {
        // A pop-up is a window of its own and therefore sought among the top-level widgets. Hidden
        // lists are passed over, and without an open one the result is null.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<QListWidget*>(widget); list && list->isVisible())
                return list;
        return nullptr;
    }
    static QStringList Items(const QListWidget& list)
    {
        QStringList result;
        for (int row = 0; row < list.count(); ++row)
            result << list.item(row)->text();
        return result;
    }
};

} // namespace

TEST_F(ScriptPanelTest, StartsAsAnEmptyNewScript)
{
    EXPECT_EQ(Script().objectName(), "Script");
    EXPECT_EQ(Script().Caption(), "Script [noname]");
    EXPECT_EQ(Editor().statusTip(), "Script commands");
    EXPECT_EQ(Script().LineCount(), 1);
    // An empty script still has one line, whose text is empty. A line beyond the end has no text
    // at all, which nullopt tells apart from an empty one.
    EXPECT_EQ(Script().LineText(1), QString());
    EXPECT_EQ(Script().LineText(2), std::nullopt);
    EXPECT_FALSE(Script().Modified());
    EXPECT_EQ(Editor().tabWidth(), 3);
}

TEST_F(ScriptPanelTest, ToolBarHoldsTheScriptAndDebuggerCommandsThenTheSpeed)
{
    Script().SetActions(FWindows->LCW->Actions());
    // Wiring twice must not double the buttons.
    Script().SetActions(FWindows->LCW->Actions());
    const TActions& actions = FWindows->LCW->Actions();
    const QList<QAction*> shown = Script().ToolBar()->actions();
    // Stops the test if the count is wrong, as the indices 0 to 9 are used below without further
    // checks.
    ASSERT_EQ(shown.size(), 10);
    // The expected order of the first eight entries; nullptr stands for the separator between the
    // script and the debugger commands.
    const char* names[] = {"ActScriptNew", "ActScriptOpen", "ActScriptSave", nullptr, "ActDebugStep",
                           "ActDebugRunTo", "ActDebugStop", "ActDebugRun"};
    for (int i = 0; i < 8; ++i) {
        if (names[i])
            EXPECT_EQ(shown[i], actions[names[i]]) << names[i];
        else
            EXPECT_TRUE(shown[i]->isSeparator());
    }
    // A widget in a tool bar has an action of its own, so slider and chooser are found through the
    // entries 8 and 9.
    EXPECT_EQ(Script().ToolBar()->widgetForAction(shown[8]), Script().RunSpeed());
    // The controller chooser comes last, offered only for several controllers.
    EXPECT_EQ(Script().ToolBar()->widgetForAction(shown[9]), static_cast<QWidget*>(Script().ControllerBox()));
    EXPECT_FALSE(shown[9]->isVisible());
    EXPECT_EQ(Script().ToolBar()->widgetForAction(shown[0])->size(), QSize(40, 40));

    QSlider& speed = *Script().RunSpeed();
    EXPECT_EQ(speed.statusTip(), "Auto-execute speed");
    EXPECT_EQ(speed.focusPolicy(), Qt::NoFocus);
    // Moving the slider must both pass the speed on to the run and change the hint in the status
    // bar.
    speed.setValue(4);
    EXPECT_EQ(Script().Run().RunSpeed(), 4);
    EXPECT_EQ(speed.statusTip(), "Auto-execute on maximum speed, CPU limited");
}

TEST_F(ScriptPanelTest, CaptionShortensNamesLongerThan25Characters)
{
    // Relative names keep the lengths under the test's control.
    const QString oldCurrent = QDir::currentPath();
    // The current directory belongs to the whole process, so the old one is kept and set again in
    // the last line.
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    // Saving does not have to create directories here; the two that the names below lead through
    // are made first.
    QDir(FDir.path()).mkpath(QStringLiteral("a23456789/b234567"));
    QDir(FDir.path()).mkpath(QStringLiteral("a23456789/b2345678"));
    struct Case {
        QString name;
        QString caption;
    };
    // The first name has 9 + 1 + 7 + 1 + 7 = 25 characters and is shown whole. The second has 26,
    // so its first 10 and last 12 characters remain with " ... " between them: "a23456789/" and
    // "5678/abcd.sc".
    const Case cases[] = {
        {"a23456789/b234567/abcd.sc", "Script [a23456789/b234567/abcd.sc]"},
        {"a23456789/b2345678/abcd.sc", "Script [a23456789/ ... 5678/abcd.sc]"},
        // A backslash separates directories as well; on this system it is
        // part of a plain file name.
        {"C:\\Users\\demo\\Documents\\scripts\\show.sc", "Script [C:\\Users\\d ... ipts\\show.sc]"},
        {"short.sc", "Script [short.sc]"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Script().SaveScript(c.name)) << c.name.toStdString();
        EXPECT_EQ(Script().FileName(), c.name);
        EXPECT_EQ(Script().Caption(), c.caption) << c.name.toStdString();
    }
    Script().NewScript();
    EXPECT_EQ(Script().Caption(), "Script [noname]");
    QDir::setCurrent(oldCurrent);
}

TEST_F(ScriptPanelTest, NewScriptForgetsTextUndoFileAndModifiedFlag)
{
    const QString path = WriteTempFile("old.sc", "CLR\r\n");
    Script().OpenScript(path);
    TypeLine("PNT");
    // Without a modified text and an undo step the checks after NewScript would pass for no
    // reason.
    ASSERT_TRUE(Script().Modified());
    ASSERT_TRUE(Editor().isUndoAvailable());
    // An entry is a pair of a number and a text. In these tests 0 goes with what succeeded and 2
    // with what failed.
    const int before = LogCount();

    Script().NewScript();
    EXPECT_EQ(Script().LineCount(), 1);
    EXPECT_EQ(Editor().text(), QString());
    EXPECT_FALSE(Editor().isUndoAvailable());
    EXPECT_FALSE(Script().Modified());
    EXPECT_EQ(Script().FileName(), QString());
    EXPECT_EQ(Script().Caption(), "Script [noname]");
    EXPECT_EQ(LogEntries(before), (std::vector<TEntry>{{0, "New script created"}}));
    // NewScript drops a modified text without a question. Asking is left to CanCloseScript, which
    // a caller has to use first if the text matters.
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
}

TEST_F(ScriptPanelTest, NewScriptIsSavedWithCrLfAfterEveryLine)
{
    TypeLine("CLR");
    Type("WT=01");
    const QString path = TempPath("new.sc");
    // Queues the name that the save dialog will return. The new script has no name yet, so the
    // first save has to ask for one.
    FPrompter->FileNames.push_back(path);
    const int before = LogCount();

    ASSERT_TRUE(Script().SaveScript());
    EXPECT_EQ(FPrompter->Asked, QStringList{"save dialog 2"});
    // The second line was typed without Return, yet it gets its line end in the file as well.
    EXPECT_EQ(ReadFile(path), "CLR\r\nWT=01\r\n");
    EXPECT_EQ(Script().FileName(), path);
    EXPECT_FALSE(Script().Modified());
    EXPECT_EQ(LogEntries(before), (std::vector<TEntry>{{0, "Script saved to file \"" + path + "\""}}));

    // Saved again without a name: no dialog, same file.
    Type("X");
    ASSERT_TRUE(Script().SaveScript());
    EXPECT_EQ(FPrompter->Asked.size(), 1);
    EXPECT_EQ(ReadFile(path), "CLR\r\nWT=01X\r\n");
}

TEST_F(ScriptPanelTest, OpenAndSaveKeepTheFileLineEnds)
{
    struct Case {
        QByteArray data;
        QStringList lines;
        QByteArray saved;
    };
    // A line end closes its line and opens no further one, so "CLR\n" alone would be one line and
    // only a second line end gives the empty last line. Where the last line has no end, saving
    // adds the one the file uses elsewhere.
    const Case cases[] = {
        {"CLR\rWT=01\r", {"CLR", "WT=01"}, "NEG CLR\rWT=01\r"},
        {"CLR\nWT=01\n", {"CLR", "WT=01"}, "NEG CLR\nWT=01\n"},
        // The empty last line the debugger needs survives the round trip.
        {"CLR\r\n\r\n", {"CLR", ""}, "NEG CLR\r\n\r\n"},
        {"CLR\nWT=01", {"CLR", "WT=01"}, "NEG CLR\nWT=01\n"},
    };
    for (const Case& c : cases) {
        const QString path = WriteTempFile("ends.sc", c.data);
        const int before = LogCount();
        Script().OpenScript(path);
        EXPECT_EQ(Editor().Lines(), c.lines) << c.data.toStdString();
        EXPECT_FALSE(Script().Modified());
        EXPECT_EQ(LogEntries(before), (std::vector<TEntry>{{0, "Open script file \"" + path + "\""}}));
        // The edit goes into the first line, so the expected file is the old one with "NEG "
        // before it, apart from an added last line end.
        Editor().setCursorPosition(0, 0);
        Type("NEG ");
        ASSERT_TRUE(Script().SaveScript());
        EXPECT_EQ(ReadFile(path), c.saved) << c.data.toStdString();
    }
}

TEST_F(ScriptPanelTest, OpenAndSaveKeepEveryByte)
{
    QByteArray all;
    // Gives 254 different bytes, beginning with zero. CR and LF are left out because they would
    // split the line. The counter is an int since 256, where the loop ends, does not fit a byte.
    for (int value = 0; value < 256; ++value) {
        if (value != '\r' && value != '\n')
            all += char(value);
    }
    struct Case {
        const char* name;
        QByteArray data;
        QString shown; // line 2 as the editor shows it
    };
    // Bytes that are not valid UTF-8 are shown as Latin-1, one character for each byte, so none is
    // lost on the way back. The second text is valid UTF-8, and there \xC3\xA9 shows as one
    // letter.
    const Case cases[] = {
        {"every byte value, not UTF-8", "CLR\r\n" + all + "\r\nPC=FF0000 caf\xE9\r\n", QString::fromLatin1(all)},
        {"UTF-8", "CLR\n\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\nPC=0000FF\n", QStringLiteral("\u00E9t\u00E9 \u20AC")},
    };
    for (const Case& c : cases) {
        const QString path = WriteTempFile("bytes.sc", c.data);
        Script().OpenScript(path);
        EXPECT_EQ(Script().LineText(2), c.shown) << c.name;
        // Another line is edited; every byte of the others comes back.
        Editor().setCursorPosition(0, 0);
        Type("NEG ");
        ASSERT_TRUE(Script().SaveScript());
        EXPECT_EQ(ReadFile(path), "NEG " + c.data) << c.name;
    }
}

TEST_F(ScriptPanelTest, FailedOpenLeavesTheEditorAsItWas)
{
    const QString path = WriteTempFile("kept.sc", "CLR\n");
    Script().OpenScript(path);
    Type("X");
    const QString missing = TempPath("missing.sc");
    EXPECT_FALSE(Script().OpenScript(missing));
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(LogEntries().empty());
    EXPECT_EQ(LogEntries().back(), TEntry(2, "Unable to open file \"" + missing + "\""));
    // The X went in at the start of the line. Text, modified flag and file name must all still be
    // those of the script opened first.
    EXPECT_EQ(Editor().Lines(), QStringList{"XCLR"});
    EXPECT_TRUE(Script().Modified());
    EXPECT_EQ(Script().FileName(), path);
}

TEST_F(ScriptPanelTest, FailedSaveKeepsTheOldFileAndTheScriptModified)
{
    const QString path = WriteTempFile("old.sc", "CLR\r\n");
    Script().OpenScript(path);
    Editor().setCursorPosition(0, 3);
    // Makes the text 55 characters long, 57 bytes with its line end, so that it cannot fit the
    // limit of 16 bytes set below.
    Type(" PC=FF0000 PM=000102030405060708090A0B0C0D0E0F WT=0A");
    const int before = LogCount();

    // A file size limit makes the write fail halfway, even for root.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored
    // the write itself fails and the program can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. Raising it again up to the hard limit needs no privileges,
    // while a lowered hard limit could not be undone by an ordinary user.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process and
    // could also cut off test output that goes to a file. The limit is lifted first and the signal
    // handler restored after it, so no write can meet the limit with the default action in force.
    const bool saved = Script().SaveScript();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The old content must be there in full: a save that began by emptying the file would leave at
    // most 16 bytes of the new text.
    EXPECT_EQ(ReadFile(path), "CLR\r\n");
    EXPECT_TRUE(Script().Modified());
    EXPECT_EQ(Script().FileName(), path);
    const auto entries = LogEntries(before);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 2);

    // No name chosen in the dialog is a failure too.
    Script().NewScript();
    // NewScript has dropped the old file name and no name is queued, so the dialog returns none.
    Type("CLR");
    const int later = LogCount();
    EXPECT_FALSE(Script().SaveScript());
    EXPECT_TRUE(Script().Modified());
    ASSERT_EQ(LogCount(), later + 1);
    EXPECT_EQ(LogEntries(later)[0].first, 2);
}

TEST_F(ScriptPanelTest, CloseQuestionAnswersDecideWhetherTheCallerGoesOn)
{
    struct Case {
        TPrompter::TAnswer answer;
        bool result;
        bool written;
    };
    // Yes saves and lets the caller go on, No goes on without saving, and Cancel stops the caller
    // and leaves the script as it is.
    const Case cases[] = {
        {TPrompter::Yes, true, true},
        {TPrompter::No, true, false},
        {TPrompter::Cancel, false, false},
    };
    for (const Case& c : cases) {
        // Needed in each round, since No and Cancel leave the script modified. An unmodified
        // script may be closed at once, as the next line checks.
        Script().NewScript();
        EXPECT_TRUE(Script().CanCloseScript());
        Type("CLR");
        FPrompter->Asked.clear();
        FPrompter->Answers = {c.answer};
        // A file name for each answer, so that a file written for Yes is not taken for one written
        // in a later round.
        const QString path = TempPath(QStringLiteral("answer%1.sc").arg(int(c.answer)));
        FPrompter->FileNames = {path};

        EXPECT_EQ(Script().CanCloseScript(), c.result) << c.answer;
        QStringList asked{"Attention!|Current script not saved!\rDo you want to save it?"};
        if (c.answer == TPrompter::Yes)
            asked << "save dialog 2";
        EXPECT_EQ(FPrompter->Asked, asked);
        EXPECT_EQ(QFile::exists(path), c.written);
        // Only a real save clears the flag. After No the text still counts as modified, although
        // the caller may go on.
        EXPECT_EQ(Script().Modified(), !c.written);
    }

    // A script with a file is named in the question.
    const QString path = WriteTempFile("named.sc", "CLR\n");
    Script().OpenScript(path);
    Type("X");
    FPrompter->Asked.clear();
    FPrompter->Answers = {TPrompter::Cancel};
    EXPECT_FALSE(Script().CanCloseScript());
    EXPECT_EQ(FPrompter->Asked,
              QStringList{"Attention!|Current script \"" + path + "\" not saved!\rDo you want to save it?"});
}

TEST_F(ScriptPanelTest, CtrlSpaceOffersTheKeywordsInTheirOrder)
{
    Script().show();
    CtrlSpace();
    QListWidget* list = CompletionList();
    ASSERT_NE(list, nullptr);
    // The order is that of the characters: digits come before letters, so LV9 is followed by LVA,
    // and LVF by NEG.
    const QStringList all{"CLR", "END", "GB=", "GC=", "GF=", "INF", "LV0", "LV1", "LV2", "LV3", "LV4",
                          "LV5", "LV6", "LV7", "LV8", "LV9", "LVA", "LVB", "LVC", "LVD", "LVE", "LVF",
                          "NEG", "PB=", "PC=", "PF=", "PNT", "RD",  "RP",  "RPT", "RST", "TP",  "V0",
                          "V1",  "V2",  "V3",  "V4",  "V5",  "V6",  "V7",  "V8",  "V9",  "VA",  "VB",
                          "VC",  "VD",  "VE",  "VF",  "WT="};
    EXPECT_EQ(Items(*list), all);
    QTest::keyClick(&Editor(), Qt::Key_Escape);
    // The closed list is deleted later; it must not be taken for the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(CompletionList(), nullptr);

    // Lower case matches; only the words that begin with the prefix remain.
    Type("r");
    CtrlSpace();
    list = CompletionList();
    ASSERT_NE(list, nullptr);
    // The typed r is enough to leave four words; with more than one match the list opens and
    // nothing is inserted yet.
    EXPECT_EQ(Items(*list), (QStringList{"RD", "RP", "RPT", "RST"}));
    QTest::keyClick(&Editor(), Qt::Key_Escape);
}

TEST_F(ScriptPanelTest, CompletionListHasItsSizeAndDoubleClickDoesNotChoose)
{
    Script().show();
    // The letter v matches the sixteen words V0 to VF, so the list has more rows than it shows at
    // once and its second row is V1.
    Type("v");
    CtrlSpace();
    QListWidget* list = CompletionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width(), TScriptEditor::CompletionWidth);
    // Measured from the list itself, so the height check does not depend on the font of the
    // machine.
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    ASSERT_GT(rowHeight, 0);
    // Six rows show; the frame adds a little.
    EXPECT_GE(list->viewport()->height(), 6 * rowHeight - 1);
    EXPECT_LT(list->viewport()->height(), 7 * rowHeight);

    // The clicks go to the second row, not the one selected at first. That way Return below also
    // shows that the single click had moved the selection.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    // Lets queued events run, so a list that closes late is noticed by the check that follows.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Editor().Lines(), QStringList{"v"}) << "a double click chose a word";
    // The key goes to the editor, not to the list, as it does while the user types. The chosen
    // word V1 replaces the v already there.
    QTest::keyClick(&Editor(), Qt::Key_Return);
    EXPECT_EQ(Editor().Lines().value(0), "V1") << "Return still chooses the selected word";
}

TEST_F(ScriptPanelTest, BookmarkKeysSetMoveClearAndGoToNumberedLines)
{
    const QString path = WriteTempFile("marks.sc", "CLR\nPNT\nWT=01\nEND\n");
    Script().OpenScript(path);
    Script().show();
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The editor counts lines from 0, so this is the third line, WT=01. BookmarkLine counts the
    // same way, but CaretLine gives 3 for it further down.
    Editor().setCursorPosition(2, 0);
    QTest::keyClick(&Editor(), Qt::Key_3, ctrlShift);
    EXPECT_EQ(Editor().BookmarkLine(3), 2);
    // Bookmark n has a marker of its own, numbered mkFirstBookmark + n, so the bit for 3 can be
    // tested alone.
    EXPECT_TRUE(Editor().markersAtLine(2) & (1u << (TScriptEditor::mkFirstBookmark + 3)));

    // A US keyboard reports Ctrl+Shift+1 as Ctrl+Shift+!.
    Editor().setCursorPosition(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_Exclam, ctrlShift);
    EXPECT_EQ(Editor().BookmarkLine(1), 0);

    QTest::keyClick(&Editor(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Script().CaretLine(), 3);
    // Setting a number elsewhere moves it; on its own line it clears it.
    Editor().setCursorPosition(3, 0);
    QTest::keyClick(&Editor(), Qt::Key_3, ctrlShift);
    EXPECT_EQ(Editor().BookmarkLine(3), 3);
    EXPECT_FALSE(Editor().markersAtLine(2) & (1u << (TScriptEditor::mkFirstBookmark + 3)));
    QTest::keyClick(&Editor(), Qt::Key_3, ctrlShift);
    // The result is -1 for a number that is not set, as 0 is the first line.
    EXPECT_EQ(Editor().BookmarkLine(3), -1);
    // Going to an unset number leaves the caret where it is.
    QTest::keyClick(&Editor(), Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(Script().CaretLine(), 4);
    EXPECT_EQ(Editor().Lines(), (QStringList{"CLR", "PNT", "WT=01", "END"})) << "the keys typed nothing";
    EXPECT_FALSE(Script().Modified());
}

TEST_F(ScriptPanelTest, BookmarksShowTheirNumbersInTheGutter)
{
    Script().OpenScript(WriteTempFile("marks.sc", "CLR\nPNT\nWT=01\nEND\n"));
    Script().show();
    Editor().resize(300, 200);
    // Lets the window be laid out and painted before positions are taken from it.
    QApplication::processEvents();
    // The gutter's part beside line 3.
    const auto gutter = [this] {
        const int top = int(Editor().SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0,
                                                   Editor().SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 2)));
        const int height = int(Editor().SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 2));
        return Editor().grab(QRect(0, top, Editor().marginWidth(0), height)).toImage();
    };
    // Counts dark pixels, which the digit leaves, and yellow to orange ones, which the tab leaves.
    // The bounds are wide because smoothed edges mix the colours with the background.
    const auto marked = [](const QImage& image) {
        int dark = 0;
        int tab = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                dark += c.lightness() < 60;
                tab += c.red() > 200 && c.green() > 150 && c.blue() < 100;
            }
        return std::pair{dark, tab};
    };
    const QImage empty = gutter();
    // An unmarked line must have neither kind of pixel, otherwise the counts below would prove
    // nothing about the bookmark.
    EXPECT_EQ(marked(empty), (std::pair{0, 0}));
    Editor().setCursorPosition(2, 0);
    QTest::keyClick(&Editor(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    const QImage three = gutter();
    const auto [digit, tab] = marked(three);
    EXPECT_GT(tab, 20) << "the bookmark's tab";
    EXPECT_GT(digit, 5) << "its number";
    // Another number draws another picture.
    QTest::keyClick(&Editor(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    // Pressing 3 again on its own line has just cleared that bookmark, so the gutter now holds 7
    // alone and the pictures differ by the digit.
    QTest::keyClick(&Editor(), Qt::Key_7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(gutter(), three);
}

TEST_F(ScriptPanelTest, SingleCompletionMatchIsInsertedAtOnce)
{
    Script().show();
    struct Case {
        QString typed;
        QString line;
    };
    // The typed letters are replaced, not added to: wt becomes WT= and the text before the word
    // stays. The words come in upper case with their equals sign.
    const Case cases[] = {
        {"pc", "PC="},
        {"CLR wt", "CLR WT="},
        // Brackets and dots end a word, so only what follows them counts.
        {"x(gc", "x(GC="},
        {"a.ne", "a.NEG"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty text, so the line found at the end holds nothing from the
        // case before.
        Script().NewScript();
        Type(c.typed);
        CtrlSpace();
        EXPECT_EQ(CompletionList(), nullptr) << c.typed.toStdString();
        EXPECT_EQ(Editor().Lines(), QStringList{c.line}) << c.typed.toStdString();
    }
}

TEST_F(ScriptPanelTest, ChangeBarMarksEditedLinesAndTurnsThemSavedOnSave)
{
    const QString path = WriteTempFile("bar.sc", "CLR\nPNT\nWT=01\n");
    Script().OpenScript(path);
    // These two bits are masked out of the line's markers below, so bookmarks or lint markers on
    // the same line do not disturb the comparison.
    const unsigned modified = 1u << TScriptEditor::mkModified;
    const unsigned saved = 1u << TScriptEditor::mkSaved;
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(Editor().markersAtLine(line) & (modified | saved), 0u) << line;
    Editor().setCursorPosition(1, 3);
    Type(" NEG");
    EXPECT_EQ(Editor().markersAtLine(0) & (modified | saved), 0u);
    EXPECT_EQ(Editor().markersAtLine(1) & (modified | saved), modified);
    ASSERT_TRUE(Script().SaveScript());
    EXPECT_EQ(Editor().markersAtLine(1) & (modified | saved), saved);
    // An edit after saving turns the mark back. Comparing with the single bit also shows that a
    // line is not marked as saved and modified at once.
    Type("X");
    EXPECT_EQ(Editor().markersAtLine(1) & (modified | saved), modified);
}

TEST_F(ScriptPanelTest, EditorServesTheInterpreterCaretAndReadOnlyState)
{
    const QString path = WriteTempFile("host.sc", "CLR\nPNT\nWT=01\n");
    Script().OpenScript(path);
    Script().SetCaretLine(2);
    EXPECT_EQ(Script().CaretLine(), 2);
    // Outside the lines the caret goes to the nearest one.
    Script().SetCaretLine(0);
    EXPECT_EQ(Script().CaretLine(), 1);
    Script().SetCaretLine(99);
    EXPECT_EQ(Script().CaretLine(), 3);
    EXPECT_EQ(Script().LineText(2), "PNT");

    Script().SetReadOnly(true);
    Type("X");
    EXPECT_EQ(Script().LineText(3), "WT=01");
    EXPECT_FALSE(Script().Modified());
    Script().SetReadOnly(false);
    Type("X");
    EXPECT_EQ(Script().LineText(3), "XWT=01");
}
