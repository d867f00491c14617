// The Help menu's windows as the user opens them: the keys of every command
// and the keys beyond them, narrowed by typing; the script language's
// reference; the version and licence.

#include "app/aboutbox.h"
#include "app/actionstates.h"
#include "app/helpkeys.h"
#include "app/keyswindow.h"
#include "app/languagewindow.h"
#include "script/core/language.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"
#include "ui/actiontable.h"
#include "ui/fonts.h"
#include "version.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciglobal.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <map>

namespace {

// Opens the help windows through their commands and compares what they show with the tables they
// are meant to present. Open runs a command and finds its window below the main window. For the
// keys window, Rows flattens the tree into rows filed under command names, and ShownCommands and
// ShownRows count on top of that. Rows is a snapshot, so it has to be taken again after the filter
// changes. The two plain tests at the sides need no windows: one holds the extra keys against the
// readme, the other checks when help is enabled.
class HelpWindowsTest : public WindowsFixture {
protected:
    // Finds the window by its type, hidden or not, so callers check visibility themselves. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value; callers assert on
    // the pointer before using it.
    template <class TWindow>
    TWindow* Open(const char* command)
    {
        RunCommand(command);
        auto* window = FWindows->LCW->findChild<TWindow*>();
        EXPECT_NE(window, nullptr) << command;
        return window;
    }

    // The rows of the keys window by the command they stand for; the rows
    // of keys beyond the commands under "" in table order.
    struct TRow {
        QString Group;
        // One text per column, indexed with TKeyColumn.
        QStringList Texts;
        // Also true when the row itself is not hidden but its group is.
        bool Hidden;
    };
    // A multimap, because the rows without a command all share the empty name. Equal keys keep the
    // order of insertion, which is the order in the tree.
    static std::multimap<QString, TRow> Rows(const TKeysWindow& window)
    {
        std::multimap<QString, TRow> rows;
        const QTreeWidget* list = window.List();
        for (int g = 0; g < list->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = list->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i) {
                const QTreeWidgetItem* item = group->child(i);
                QStringList texts;
                for (int column = 0; column < list->columnCount(); ++column)
                    texts << item->text(column);
                // The command's name is kept as user data in the first column. A row without it
                // gives an empty string and so lands under "".
                rows.insert({item->data(0, Qt::UserRole).toString(),
                             {group->text(0), texts, item->isHidden() || group->isHidden()}});
            }
        }
        return rows;
    }
    // The commands whose rows show.
    static QStringList ShownCommands(const TKeysWindow& window)
    {
        // The names come out in the map's order, not in the order of the window.
        QStringList names;
        for (const auto& [name, row] : Rows(window))
            if (!row.Hidden && !name.isEmpty())
                names << name;
        return names;
    }
    // Counts rows of both kinds, so taking away the number of shown commands leaves the shown rows
    // beyond them.
    static int ShownRows(const TKeysWindow& window)
    {
        int shown = 0;
        for (const auto& entry : Rows(window))
            shown += entry.second.Hidden ? 0 : 1;
        return shown;
    }
};

// In the order of the window's columns. Unscoped, so the names serve directly as indexes: Keys is
// 0 and Description is 3.
enum TKeyColumn { Keys, Command, Where, Description };

} // namespace

TEST_F(HelpWindowsTest, EveryCommandStandsUnderItsCategoryWithItsKeysAndHint)
{
    TKeysWindow* window = Open<TKeysWindow>("ActHelpKeys");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto rows = Rows(*window);
    for (const TActionRow& command : ActionRows()) {
        const QString name = QLatin1String(command.Name);
        // Catches a command that is missing as well as one listed twice, and makes the lookup on
        // the next line certain to succeed.
        ASSERT_EQ(rows.count(name), 1u) << command.Name;
        const TRow& row = rows.find(name)->second;
        EXPECT_EQ(row.Group, QLatin1String(command.Category)) << command.Name;
        EXPECT_EQ(row.Texts[Command], QString::fromUtf8(command.Caption)) << command.Name;
        EXPECT_EQ(row.Texts[Description], QString::fromUtf8(command.Hint)) << command.Name;
        // Both keys, as the platform writes them.
        const QString keys = row.Texts[Keys];
        // Keypad shortcuts are left out of the comparison, since the window writes them in its own
        // way, as in "Num +" below. startsWith leaves room for a second key after the first.
        if (command.Shortcut.isEmpty()) {
            EXPECT_TRUE(keys.isEmpty()) << command.Name;
        } else if (!(command.Shortcut[0].keyboardModifiers() & Qt::KeypadModifier)) {
            EXPECT_TRUE(keys.startsWith(command.Shortcut.toString(QKeySequence::NativeText))) << command.Name;
        }
        // With Ctrl+Shift+Z and Ctrl+Y the text is "Ctrl+Shift+Z, Ctrl+Y", so the second key must
        // end it after a comma and a blank.
        if (!command.Also.isEmpty()) {
            EXPECT_TRUE(keys.endsWith(QStringLiteral(", ") + command.Also.toString(QKeySequence::NativeText)))
                << command.Name;
        }
    }

    struct Case {
        const char* Name;
        const char* Keys;
        const char* Where;
    };
    const Case cases[] = {
        {"ActSave", "Ctrl+S", ""},
        {"ActRedo", "Ctrl+Shift+Z, Ctrl+Y", ""},
        {"ActZoomIn", "Ctrl+=, Ctrl++", ""},
        // The keypad key as it is printed on the keypad, not "Num++".
        {"ActAddPix", "Num +", ""},
        {"ActHelpKeys", "F1", ""},
        {"ActExit", "", ""},
        // Keys that work in one place only say where.
        {"ActCopyFrames", "Ctrl+C", "frame list"},
        {"ActGotoLine", "Ctrl+G", "script editor, find bar"},
        {"ActMirrorV", "Ctrl+V", "virtual screen"},
    };
    // Names in this table must be commands of ActionRows: the result of find is used without a
    // check.
    for (const Case& c : cases) {
        const TRow& row = rows.find(QLatin1String(c.Name))->second;
        EXPECT_EQ(row.Texts[Keys], c.Keys) << c.Name;
        EXPECT_EQ(row.Texts[Where], c.Where) << c.Name;
    }
}

TEST_F(HelpWindowsTest, TheKeysBeyondTheCommandsFollowThem)
{
    TKeysWindow* window = Open<TKeysWindow>("ActHelpKeys");
    ASSERT_NE(window, nullptr);
    const QTreeWidget* list = window->List();
    // The keys beyond the commands form one group, which has to be the last.
    const QTreeWidgetItem* last = list->topLevelItem(list->topLevelItemCount() - 1);
    EXPECT_EQ(last->text(0), "Keys and mouse beyond the menus");
    const QList<TKeyHelp>& keys = KeysBeyondMenus();
    // Asserted, because the loop below reaches for a child at every index of the table.
    ASSERT_EQ(last->childCount(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(last->child(i)->text(Keys), QString::fromUtf8(keys[i].Keys)) << i;
        EXPECT_EQ(last->child(i)->text(Where), QString::fromUtf8(keys[i].Where)) << i;
        EXPECT_EQ(last->child(i)->text(Description), QString::fromUtf8(keys[i].Does)) << i;
    }
}

// Keeps the readme and the program's own table the same, row by row and in order. A change to one
// has to be made in the other.
TEST(HelpKeysTest, TheKeysBeyondTheMenusAreTheReadmesTable)
{
    QFile readme(QString::fromUtf8(CUEWRIGHT_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    // indexOf compares whole lines, so the heading must match exactly; -1 means it was not found.
    const qsizetype heading = lines.indexOf(QStringLiteral("## Keys and mouse beyond the menus"));
    ASSERT_GE(heading, 0);
    // The table starts after a blank line, with its head and the rule under it.
    QStringList table;
    // Counted from the heading: a blank line at +1, the column heads at +2, the rule at +3, the
    // first row at +4. The table ends with the first line that does not begin with a bar.
    for (qsizetype i = heading + 4; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i)
        table << lines[i];
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(lines[heading + 2], "| Key or mouse | Where | Does |");
    QStringList copy;
    for (const TKeyHelp& key : KeysBeyondMenus()) {
        // A place brings its own blank after it, so an empty one gives "| | " and not two blanks
        // between the bars.
        const QString where = QString::fromUtf8(key.Where);
        // All three texts go into one arg call, which fills the places in a single pass; a percent
        // sign inside a text is not taken for another place.
        copy << QStringLiteral("| %1 | %2| %3 |")
                    .arg(QString::fromUtf8(key.Keys), where.isEmpty() ? where : where + QLatin1Char(' '),
                         QString::fromUtf8(key.Does));
    }
    EXPECT_EQ(copy, table);
}

TEST_F(HelpWindowsTest, TypingNarrowsTheListToTheRowsHoldingEveryWord)
{
    TKeysWindow* window = Open<TKeysWindow>("ActHelpKeys");
    ASSERT_NE(window, nullptr);
    // Nothing is typed yet, so this is the full number of rows, used below for blank and cleared
    // filters.
    const int all = ShownRows(*window);
    EXPECT_EQ(all, ActionRows().size() + KeysBeyondMenus().size());
    auto* nothing = window->findChild<QLabel*>(QStringLiteral("NothingFound"));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(window->focusWidget(), window->Filter()) << "typing goes to the filter at once";

    struct Case {
        const char* Typed;
        QStringList Shown;
        // The number of shown rows that belong to no command; -1 marks input that must leave the
        // whole list showing.
        int Beyond;
    };
    const Case cases[] = {
        // Caption and hint, in either case, each word anywhere in the row.
        {"delete FRAME", {"ActDelFrame"}, 2},
        {"mirror", {"ActMirrorH", "ActMirrorV"}, 0},
        // A key, as the platform writes it.
        {"f1", {"ActHelpKeys"}, 1},
        {"Ctrl+Alt+", {"ActZoom100", "ActZoomFit"}, 2},
        // A place.
        {"find bar", {"ActFind", "ActFindNext", "ActFindPrev", "ActReplace", "ActGotoLine"}, 5},
        {"  ", {}, -1},
        {"xyzzy", {}, 0},
    };
    for (const Case& c : cases) {
        // keyClicks adds to the text already there, so the previous case has to be cleared first.
        window->Filter()->clear();
        QTest::keyClicks(window->Filter(), QLatin1String(c.Typed));
        if (c.Beyond < 0) {
            EXPECT_EQ(ShownRows(*window), all) << "blanks narrow nothing";
            continue;
        }
        // Both lists are sorted, so the table above may name the commands in a readable order.
        QStringList expected = c.Shown;
        expected.sort();
        QStringList shown = ShownCommands(*window);
        shown.sort();
        EXPECT_EQ(shown, expected) << c.Typed;
        // For "delete FRAME" three rows show: one command and two keys beyond the menus, so 3 - 1
        // = 2.
        EXPECT_EQ(ShownRows(*window) - shown.size(), c.Beyond) << c.Typed;
        // The notice belongs to an empty list. A search that finds only keys beyond the menus must
        // not bring it up.
        EXPECT_EQ(nothing->isVisible(), c.Shown.isEmpty() && c.Beyond == 0) << c.Typed;
        // A group without a row that shows is hidden with its heading.
        for (int g = 0; g < window->List()->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = window->List()->topLevelItem(g);
            // Counts the rows' own hidden flags and not those from Rows, which already include the
            // group's flag that is being tested here.
            int shownInGroup = 0;
            for (int i = 0; i < group->childCount(); ++i)
                shownInGroup += group->child(i)->isHidden() ? 0 : 1;
            EXPECT_EQ(group->isHidden(), shownInGroup == 0) << c.Typed << " " << group->text(0).toStdString();
        }
    }
    window->Filter()->clear();
    EXPECT_EQ(ShownRows(*window), all);
    EXPECT_FALSE(nothing->isVisible());
}

TEST_F(HelpWindowsTest, AnOpenWindowKeepsItsFilterAndAClosedOneStartsAfresh)
{
    TKeysWindow* window = Open<TKeysWindow>("ActHelpKeys");
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window->Filter(), QStringLiteral("mirror"));
    // Comparing the pointers shows that the command reuses the open window, and the filter text
    // below shows that it does not reset it.
    EXPECT_EQ(Open<TKeysWindow>("ActHelpKeys"), window) << "one window, raised again";
    EXPECT_EQ(window->Filter()->text(), "mirror");
    EXPECT_EQ(ShownCommands(*window).size(), 2);

    // Escape hides the window without deleting it: the command after it brings back the same
    // object, now with an empty filter.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Open<TKeysWindow>("ActHelpKeys"), window);
    EXPECT_TRUE(window->Filter()->text().isEmpty());
    EXPECT_EQ(ShownRows(*window), ActionRows().size() + KeysBeyondMenus().size());
    // However often the command ran, no second window may have been left below the main window.
    EXPECT_EQ(FWindows->LCW->findChildren<TKeysWindow*>().size(), 1);
}

TEST_F(HelpWindowsTest, F1OpensTheKeysFromTheScriptEditorAndNothingElseTakesIt)
{
    const QKeySequence f1(Qt::Key_F1);
    QAction* command = FWindows->LCW->Actions()["ActHelpKeys"];
    EXPECT_EQ(command->shortcut(), f1);
    // shortcuts() also covers an action's further keys, so a second key of F1 would be found too.
    // Two actions sharing a key would make it ambiguous.
    for (const QAction* other : FWindows->LCW->Actions().All()) {
        if (other != command) {
            EXPECT_FALSE(other->shortcuts().contains(f1)) << other->objectName().toStdString();
        }
    }
    TScriptEditor& editor = *FWindows->Script->Editor();
    // The editor has key bindings of its own beside the program's actions, each with a main and an
    // alternate key. Either could take F1 while the editor has the keyboard.
    for (const QsciCommand* edit : editor.standardCommands()->commands()) {
        EXPECT_NE(QKeySequence(edit->key()), f1) << edit->description().toStdString();
        EXPECT_NE(QKeySequence(edit->alternateKey()), f1) << edit->description().toStdString();
    }

    StartWith({});
    FWindows->LCW->show();
    FWindows->LCW->ShowPanel(FWindows->Script);
    // A known single line, so that anything the key typed would show in the comparison at the end.
    editor.SetLines({QStringLiteral("PNT")});
    GiveKeyboard(editor);
    ASSERT_TRUE(editor.hasFocus());
    Idle();
    // Sent to the editor and not to the main window, so the key has to find its way from there to
    // the command.
    QTest::keyClick(&editor, Qt::Key_F1);
    // Looked up directly, because Open would run the command itself and hide a key that did
    // nothing.
    auto* window = FWindows->LCW->findChild<TKeysWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editor.Lines(), QStringList{"PNT"}) << "the key typed nothing";
}

TEST_F(HelpWindowsTest, TheLanguageReferenceHoldsEveryCommandAndOperandOfTheTable)
{
    auto* window = Open<TLanguageWindow>("ActHelpLanguage");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Script language");
    QTextDocument* document = window->Text()->document();
    const QString text = document->toPlainText();
    // Code is shown in the program's fixed-pitch font somewhere (a meaning
    // may name a keyword in plain words): the font asked for, since what the
    // machine makes of it is the machine's (its default monospace font need
    // not even call itself fixed-pitch). The plain text is what was written,
    // comparison signs and all.
    const auto monospace = [document](const QString& code) {
        // Goes through the places where the code occurs, each search starting from the previous
        // match, until the cursor is null. One match in the code font is enough.
        for (QTextCursor found = document->find(code, 0, QTextDocument::FindCaseSensitively); !found.isNull();
             found = document->find(code, found, QTextDocument::FindCaseSensitively))
            if (found.charFormat().font().families().value(0) == QLatin1String(Fonts::CodeFamily))
                return true;
        return false;
    };
    for (const ScriptLanguage::TCommandHelp& row : ScriptLanguage::CommandHelp()) {
        const QString keyword = QLatin1String(row.Keyword);
        EXPECT_TRUE(monospace(keyword)) << row.Keyword;
        // Two blanks divide the spellings within Form, while a single blank belongs to a spelling:
        // "A b  C" would give "A b" and "C".
        for (const QString& spelling : QString::fromUtf8(row.Form).split(QStringLiteral("  "), Qt::SkipEmptyParts))
            EXPECT_TRUE(text.contains(spelling)) << row.Keyword << ": " << spelling.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.Meaning))) << row.Keyword;
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.Example))) << row.Keyword;
        EXPECT_TRUE(monospace(QString::fromUtf8(row.Example))) << row.Example;
    }
    // Checks one line letter by letter, with < and > in it: had they been taken for markup, they
    // would be missing from the plain text.
    EXPECT_TRUE(text.contains("LVxcnn (c is =, >, <, !)"));
    for (const QString& line : ScriptLanguage::OperandHelp())
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    EXPECT_TRUE(monospace(QStringLiteral("rrggbb")));
}

TEST_F(HelpWindowsTest, AboutTellsTheVersionsAndTheLicenceWithoutAQuestion)
{
    auto* box = Open<TAboutBox>("ActHelpAbout");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The box is shown without being modal, so no other window is blocked while it is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the work goes on beside it";
    EXPECT_TRUE(FPrompter->Asked.isEmpty());
    const QString text = box->Text()->text();
    // Qt's version is asked of the library at run time, while QScintilla's comes from the header
    // the test was built with.
    for (const QString& part : {QStringLiteral("Cuewright %1").arg(QLatin1String(CuewrightVersion)),
                                QStringLiteral("Qt %1").arg(QLatin1String(qVersion())),
                                QStringLiteral("QScintilla %1").arg(QLatin1String(QSCINTILLA_VERSION_STR)),
                                QStringLiteral("GPL-3.0-or-later"), QStringLiteral("LICENSE")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_FALSE(box->Picture()->pixmap().isNull());
}

TEST(HelpStatesTest, HelpIsOfferedWhateverTheProgramDoes)
{
    TAppSnapshot idle;
    TAppSnapshot busy;
    // Sets the five flags together, so the busy state stands for a project being debugged,
    // animated and run all at once.
    busy.Project = busy.DebugMode = busy.Animating = busy.AutoRunning = busy.ScriptDebug = true;
    for (const TAppSnapshot& s : {idle, busy}) {
        const TActionStates states = ActListUpdate(s);
        // Enabled may be unset. value_or(false) makes an action that was given no state fail here,
        // so help must be enabled explicitly in both snapshots.
        for (const char* name : {"ActHelpKeys", "ActHelpLanguage", "ActHelpAbout"})
            EXPECT_TRUE(states[name].Enabled.value_or(false)) << name;
    }
}
