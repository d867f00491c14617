// The find bar below the script editor, driven with the keys and clicks a
// user gives it in the program's windows.

#include "script/ui/findbar.h"
#include "app/actionstates.h"
#include "screen/animform.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"
#include "ui/actiontable.h"

#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

// The keys test looks these names up in the action table and fails if one of them has no row or no
// shortcut there.
const char* const FindCommands[] = {"ActFind", "ActFindNext", "ActFindPrev", "ActReplace", "ActGotoLine"};

// Shows the script panel and puts the keyboard in the editor before each test. Press and Type send
// to whatever widget has the keyboard at that moment, so a test that needs a certain receiver
// calls GiveKeyboard first. Lines and columns are counted from 0 throughout, as the editor does.
class FindBarTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FWindows->LCW->show();
        FWindows->LCW->ShowPanel(&Script());
        // A fixed size keeps the number of lines in sight far below the 300 lines of the scrolling
        // tests.
        Script().resize(500, 400);
        GiveKeyboard(Editor());
    }

    TScript& Script() const { return *FWindows->Script; }
    TScriptEditor& Editor() const { return *Script().Editor(); }
    TFindBar& Bar() const { return *Script().FindBar(); }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }

    // Null when no widget has the keyboard, which is why Press and Type check it before sending
    // anything.
    static QWidget* Keyboard() { return QApplication::focusWidget(); }
    // A key to whatever has the keyboard, after the pause in which the
    // commands' states are set.
    static void Press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        Idle();
        // A failed ASSERT leaves only this helper; the test that called it goes on and fails in
        // its own checks.
        ASSERT_NE(Keyboard(), nullptr);
        QTest::keyClick(Keyboard(), Qt::Key(key), modifiers);
    }
    // Sends one key per character, so the field takes on each beginning of the text in turn, as it
    // does when a user types.
    static void Type(const QString& text)
    {
        ASSERT_NE(Keyboard(), nullptr);
        QTest::keyClicks(Keyboard(), text);
    }
    void Load(const QStringList& lines, int line = 0, int index = 0) const
    {
        Editor().SetLines(lines);
        Editor().setCursorPosition(line, index);
    }
    // The editor's selection as "line:from-to", or "line:from-line:to" over
    // several lines.
    QString Selection() const
    {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        Editor().getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // The editor reports -1 when nothing is selected. The caret then stands for an empty
        // range, so a caret at the start of the script reads "0:0-0".
        if (lineFrom < 0) {
            Editor().getCursorPosition(&lineFrom, &indexFrom);
            lineTo = lineFrom;
            indexTo = indexFrom;
        }
        if (lineFrom == lineTo)
            return QStringLiteral("%1:%2-%3").arg(lineFrom).arg(indexFrom).arg(indexTo);
        return QStringLiteral("%1:%2-%3:%4").arg(lineFrom).arg(indexFrom).arg(lineTo).arg(indexTo);
    }
    int CaretLine() const
    {
        int line = 0, index = 0;
        Editor().getCursorPosition(&line, &index);
        return line;
    }
    bool LineOnScreen(int line) const
    {
        // Scintilla counts these as lines on the screen, which equal the script's lines as long as
        // none is wrapped or folded.
        const long first = Editor().SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
        const long count = Editor().SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
        return line >= first && line < first + count;
    }
    QColor FieldBase() const { return Bar().FindField()->palette().color(QPalette::Base); }
};

} // namespace

TEST_F(FindBarTest, CtrlFOpensTheBarWithTheSelectionOrTheWordAtTheCaret)
{
    EXPECT_TRUE(Bar().isHidden());
    struct Case {
        const char* Name;
        std::function<void(TScriptEditor&)> Place;
        QString Field;
        QString Selection;
    };
    // The order matters, because the bar stays open and keeps its text: the last case expects the
    // "GB=10" that the third one put there. In the first, column 7 lies between the two letters of
    // "WT", which spans 6 to 8.
    const std::vector<Case> cases = {
        {"caret inside a word", [](TScriptEditor& e) { e.setCursorPosition(1, 7); }, "WT", "1:6-8"},
        {"caret right after a word", [](TScriptEditor& e) { e.setCursorPosition(0, 3); }, "PNT", "0:0-3"},
        {"selection in one line", [](TScriptEditor& e) { e.setSelection(1, 0, 1, 5); }, "GB=10", "1:0-5"},
        // A block of lines is no search text: the field keeps the last one.
        {"selection over two lines", [](TScriptEditor& e) { e.setSelection(0, 1, 1, 2); }, "GB=10", "0:1-1:2"},
    };
    Load({"PNT CLR", "GB=10 WT=5", "PNT"});
    for (const Case& c : cases) {
        // The case before left the keyboard in the find field, and the command has to start from
        // the editor.
        GiveKeyboard(Editor());
        c.Place(Editor());
        Press(Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(Bar().isVisible()) << c.Name;
        EXPECT_EQ(Bar().Mode(), TFindBar::TMode::Find) << c.Name;
        EXPECT_EQ(Keyboard(), Bar().FindField()) << c.Name;
        EXPECT_EQ(Bar().FindField()->text(), c.Field) << c.Name;
        EXPECT_EQ(Bar().FindField()->selectedText(), c.Field) << c.Name << ": typing replaces the seed";
        EXPECT_EQ(Selection(), c.Selection) << c.Name;
        EXPECT_FALSE(Bar().ReplaceField()->isVisible()) << c.Name;
    }
}

TEST_F(FindBarTest, TheMatchStaysInSightWhenTheBarTakesItsRoom)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("WT=%1").arg(i);
    // The only line with this text, so the search at the end of the test has a single place to go
    // to.
    lines[200] = QStringLiteral("PNT");
    Load(lines);
    Editor().SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 0L);
    QApplication::processEvents();
    const int last = int(Editor().SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) - 1;
    ASSERT_GT(last, 3);
    ASSERT_LT(last, 200);
    // The caret on the lowest line in sight: the bar's room comes from the
    // bottom of the editor.
    Editor().setCursorPosition(last, 1);
    Press(Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    // The caret at column 1 is inside "WT", so that word becomes the search text and is selected.
    ASSERT_EQ(Selection(), QStringLiteral("%1:0-2").arg(last));
    EXPECT_TRUE(LineOnScreen(last));

    // A match found far below is scrolled to with the bar in place.
    Bar().FindField()->clear();
    Type("PNT");
    QApplication::processEvents();
    EXPECT_EQ(Selection(), "200:0-3");
    EXPECT_TRUE(LineOnScreen(200));
}

TEST_F(FindBarTest, NextAndPreviousGoRoundTheEndsAndSayWhenTheyDo)
{
    // The three matches are 0:0-3, 1:2-5 and 2:0-3; the small letters of the second count because
    // case is ignored here.
    Load({"PNT a", "x pnt", "PNT"});
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Selection(), "0:0-3");
    // A key to the field or to the editor, or a click on an arrow button.
    enum TInput { Field, InEditor, Click };
    // For Click no key is sent: Key only tells which arrow button to press, Down for the next
    // match and Up for the previous one.
    struct Step {
        TInput Input;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Selection;
        const char* Note;
    };
    // Each step goes on from the selection the one before it left, so the rows cannot be
    // reordered. The note belongs to the last step alone: one that does not pass an end clears it.
    const Step steps[] = {
        {Field, Qt::Key_Return, {}, "1:2-5", ""},
        {Field, Qt::Key_F3, {}, "2:0-3", ""},
        {Field, Qt::Key_Enter, {}, "0:0-3", "Continued from the top"},
        {Field, Qt::Key_Return, Qt::ShiftModifier, "2:0-3", "Continued from the bottom"},
        {Field, Qt::Key_F3, Qt::ShiftModifier, "1:2-5", ""},
        {Click, Qt::Key_Down, {}, "2:0-3", ""},
        {Click, Qt::Key_Down, {}, "0:0-3", "Continued from the top"},
        {Click, Qt::Key_Up, {}, "2:0-3", "Continued from the bottom"},
        // The keys work with the keyboard in the editor as well.
        {InEditor, Qt::Key_F3, {}, "0:0-3", "Continued from the top"},
        {InEditor, Qt::Key_F3, {}, "1:2-5", ""},
        {InEditor, Qt::Key_F3, Qt::ShiftModifier, "0:0-3", ""},
    };
    int index = 0;
    for (const Step& step : steps) {
        QWidget* keyboard = step.Input == InEditor ? static_cast<QWidget*>(&Editor()) : Bar().FindField();
        GiveKeyboard(*keyboard);
        if (step.Input == Click) {
            auto* button = Bar().findChild<QToolButton*>(step.Key == Qt::Key_Down ? "FindNext" : "FindPrevious");
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            Press(step.Key, step.Modifiers);
        }
        EXPECT_EQ(Selection(), step.Selection) << "step " << index;
        EXPECT_EQ(Bar().Note(), step.Note) << "step " << index;
        // Neither a search nor a click on an arrow may take the keyboard away from where it was.
        EXPECT_EQ(Keyboard(), keyboard) << "step " << index;
        ++index;
    }

    // F3 with the bar closed opens it for the note, and leaves the keyboard
    // in the editor.
    Press(Qt::Key_Escape);
    ASSERT_TRUE(Bar().isHidden());
    Press(Qt::Key_F3);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Keyboard(), &Editor());
    EXPECT_EQ(Selection(), "1:2-5");
    EXPECT_EQ(Bar().Note(), "");
    Press(Qt::Key_F3);
    Press(Qt::Key_F3);
    EXPECT_EQ(Selection(), "0:0-3");
    EXPECT_EQ(Bar().Note(), "Continued from the top");
}

TEST_F(FindBarTest, TypingSearchesFromTheCaretAndTurnsTheFieldRedWhenNothingMatches)
{
    Load({"abe abd", "ab x abe"}, 1, 0);
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(Bar().FindField()->text(), "ab");
    const QColor normal = FieldBase();

    // The seed "ab" is selected in the field, so one Backspace empties it.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Selection(), "1:0-2") << "an emptied field leaves the match";
    Type("a");
    EXPECT_EQ(Selection(), "1:0-1");
    // "ab" still matches at column 0, but "abe" does not, so the last letter moves the selection
    // on to column 5.
    Type("be");
    EXPECT_EQ(Selection(), "1:5-8");
    // Shorter again: back to the first match from where typing began, not
    // on from the last one.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Selection(), "1:0-2");
    EXPECT_EQ(Bar().Note(), "");

    Type("z");
    EXPECT_TRUE(Bar().NotFound());
    EXPECT_EQ(Bar().Note(), "Not found");
    EXPECT_EQ(Selection(), "1:0-2") << "nothing found leaves the selection";
    const QColor red = FieldBase();
    // The margin of 30 asks for a clearly red field without fixing the shade.
    EXPECT_GT(red.red(), red.green() + 30);
    EXPECT_GT(red.red(), red.blue() + 30);
    // Searching again for a text that is not there must keep the note and not clear it.
    Press(Qt::Key_Return);
    EXPECT_EQ(Bar().Note(), "Not found");

    // The field is back at "ab", which matches, so the colour and the note must both go back.
    Press(Qt::Key_Backspace);
    EXPECT_FALSE(Bar().NotFound());
    EXPECT_EQ(FieldBase(), normal);
    EXPECT_EQ(Bar().Note(), "");

    // The user moves the caret: typing searches from there, wrapping round
    // the end as the keys do.
    Editor().setCursorPosition(1, 6);
    Bar().FindField()->clear();
    GiveKeyboard(*Bar().FindField());
    Type("abd");
    EXPECT_EQ(Selection(), "0:4-7");
    EXPECT_EQ(Bar().Note(), "Continued from the top");
}

TEST_F(FindBarTest, MatchCaseAndWholeWordNarrowTheMatches)
{
    struct Case {
        bool MatchCase;
        bool WholeWord;
        QStringList Matches;
    };
    // Whole word drops "pntx" and "xPnt", match case drops the small letters. The two rows with
    // match case are alike because both "PNT" are whole words.
    const Case cases[] = {
        {false, false, {"0:0-3", "0:4-7", "0:8-11", "0:13-16", "1:1-4"}},
        {true, false, {"0:4-7", "0:13-16"}},
        {false, true, {"0:0-3", "0:4-7", "0:13-16"}},
        {true, true, {"0:4-7", "0:13-16"}},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("case %1, word %2").arg(c.MatchCase).arg(c.WholeWord);
        Load({"pnt PNT pntx PNT", "xPnt"});
        Press(Qt::Key_F, Qt::ControlModifier);
        for (QCheckBox* box : {Bar().MatchCase(), Bar().WholeWord()}) {
            const bool wanted = box == Bar().MatchCase() ? c.MatchCase : c.WholeWord;
            // The boxes keep their state from case to case, so only one that differs is clicked.
            // The click goes near the left edge, on the box itself, since the middle of a wide
            // check box can lie beyond the part that reacts.
            if (box->isChecked() != wanted)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            ASSERT_EQ(box->isChecked(), wanted) << name.toStdString();
        }
        EXPECT_EQ(Keyboard(), Bar().FindField()) << "a click on an option leaves the keyboard in the field";
        Bar().FindField()->clear();
        Type("PNT");
        QStringList found{Selection()};
        // Collects matches until the search passes the end, which the note tells. That last press
        // selects the first match again and so is not added. Five matches need five presses, so
        // the limit of 6 is enough and still ends a search that never gives the note.
        for (int i = 0; i < 6 && Bar().Note().isEmpty(); ++i) {
            Press(Qt::Key_Return);
            if (Bar().Note().isEmpty())
                found << Selection();
        }
        EXPECT_EQ(found, c.Matches) << name.toStdString();
        EXPECT_EQ(Bar().Note(), "Continued from the top") << name.toStdString();
    }

    // An option turned on searches again at once.
    Bar().MatchCase()->setChecked(false);
    // Both options are turned off again, since the last case left them on and the checks below
    // start from a search without them.
    Bar().WholeWord()->setChecked(false);
    Load({"pnt", "PNT"});
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(Selection(), "0:0-3");
    QTest::mouseClick(Bar().MatchCase(), Qt::LeftButton, {}, QPoint(6, Bar().MatchCase()->height() / 2));
    EXPECT_EQ(Selection(), "0:0-3") << "the seed is in its own case";
    Bar().FindField()->setText("PNT");
    QTest::mouseClick(Bar().WholeWord(), Qt::LeftButton, {}, QPoint(6, Bar().WholeWord()->height() / 2));
    EXPECT_EQ(Selection(), "1:0-3");
}

TEST_F(FindBarTest, ReplaceChangesTheSelectedMatchThenSelectsTheNext)
{
    Load({"a b a", "ba a"});
    Press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_EQ(Bar().Mode(), TFindBar::TMode::Replace);
    EXPECT_TRUE(Bar().ReplaceField()->isVisible());
    ASSERT_EQ(Bar().FindField()->text(), "a");
    EXPECT_EQ(Selection(), "0:0-1");
    EXPECT_EQ(Keyboard(), Bar().ReplaceField()) << "with something to find, the replacement is next";

    // The replacement holds the searched text: it is never found again.
    Type("aa");
    Press(Qt::Key_Return);
    EXPECT_EQ(Editor().Lines(), (QStringList{"aa b a", "ba a"}));
    // The search goes on behind the inserted text. Had it gone on inside, the second "a" of "aa"
    // at 0:1-2 would be selected.
    EXPECT_EQ(Selection(), "0:5-6");
    QTest::mouseClick(Bar().ReplaceButton(), Qt::LeftButton);
    EXPECT_EQ(Editor().Lines(), (QStringList{"aa b aa", "ba a"}));
    EXPECT_EQ(Selection(), "1:1-2");

    // A selection that is no match is only moved on to the next match.
    Editor().setSelection(0, 3, 0, 4);
    QTest::mouseClick(Bar().ReplaceButton(), Qt::LeftButton);
    // The selected text is "b", so the button must not put "aa" in its place.
    EXPECT_EQ(Editor().Lines(), (QStringList{"aa b aa", "ba a"}));
    EXPECT_EQ(Selection(), "0:5-6");

    // Each replacement is a step of its own.
    GiveKeyboard(Editor());
    Press(Qt::Key_Z, Qt::ControlModifier);
    // Two replacements were made; one undo takes back only the second, so the first "aa" stays.
    EXPECT_EQ(Editor().Lines(), (QStringList{"aa b a", "ba a"}));
}

TEST_F(FindBarTest, ReplaceAllIsOneUndoStepAndTellsHowMany)
{
    const QStringList original{"V1 PNT", "RD V1", "v1 V10", "V1"};
    struct Case {
        bool WholeWord;
        QString With;
        QStringList Result;
        const char* Note;
    };
    // Without whole word the "V1" in "V10" counts too, which makes five matches against four. On
    // the third line "v1" and "V1" each become "V1 V1" and the 0 stays behind the second. Text put
    // in is not searched again, or the first case would never end.
    const Case cases[] = {
        {false, "V1 V1", {"V1 V1 PNT", "RD V1 V1", "V1 V1 V1 V10", "V1 V1"}, "Replaced 5 matches"},
        {true, "", {" PNT", "RD ", " V10", ""}, "Replaced 4 matches"},
    };
    for (const Case& c : cases) {
        Load(original);
        Press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(Bar().FindField()->text(), "V1");
        // The option keeps its state from the case before, so it is clicked only when it has to
        // change.
        if (Bar().WholeWord()->isChecked() != c.WholeWord)
            Bar().WholeWord()->click();
        Bar().ReplaceField()->setText(c.With);
        QTest::mouseClick(Bar().ReplaceAllButton(), Qt::LeftButton);
        EXPECT_EQ(Editor().Lines(), c.Result) << c.Note;
        EXPECT_EQ(Bar().Note(), c.Note);
        EXPECT_FALSE(Bar().NotFound());

        GiveKeyboard(Editor());
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Editor().Lines(), original) << c.Note << ": one undo brings the whole script back";
        // Closes the bar, so that the next case opens it anew and takes its search text from the
        // caret.
        Press(Qt::Key_Escape);
    }

    Load({"PNT"});
    Press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    Bar().FindField()->setText("CLR");
    QTest::mouseClick(Bar().ReplaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(Bar().Note(), "Not found");
    EXPECT_TRUE(Bar().NotFound());
    EXPECT_EQ(Editor().Lines(), QStringList{"PNT"});
    // This holds only because Load itself leaves no undo step behind.
    EXPECT_FALSE(Editor().isUndoAvailable()) << "nothing replaced leaves no undo step";
}

TEST_F(FindBarTest, TheDebuggerKeepsReplacingOffButFindingOn)
{
    StartWithEmptyProject();
    FWindows->LCW->ShowPanel(&Script());
    Load({"PNT", "CLR", "PNT", ""});
    GiveKeyboard(Editor());
    Press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Bar().ReplaceField()->isEnabled());
    // A replacement that differs from every line, so that any replacing that still gets through
    // shows in the text.
    Bar().ReplaceField()->setText("RST");

    RunCommand("ActDebug");
    ASSERT_TRUE(Editor().isReadOnly());
    // The commands' states are set in the pause, so the action can be checked only after it.
    Idle();
    EXPECT_FALSE(Action("ActReplace")->isEnabled());
    for (QWidget* widget : {static_cast<QWidget*>(Bar().ReplaceField()), static_cast<QWidget*>(Bar().ReplaceButton()),
                            static_cast<QWidget*>(Bar().ReplaceAllButton())})
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    QTest::mouseClick(Bar().ReplaceAllButton(), Qt::LeftButton);
    // Called directly, past the disabled buttons: the methods themselves must refuse while the
    // editor is read-only.
    EXPECT_EQ(Bar().ReplaceAll(), 0);
    Bar().ReplaceOne();
    EXPECT_EQ(Editor().Lines(), (QStringList{"PNT", "CLR", "PNT", ""}));

    // Finding goes on; the replace key opens nothing.
    GiveKeyboard(Editor());
    Editor().setCursorPosition(1, 0);
    Press(Qt::Key_F3);
    EXPECT_EQ(Selection(), "2:0-3");
    // The bar has to be closed first, or the check that the replace key opens nothing could not
    // tell.
    Press(Qt::Key_Escape);
    Press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Bar().isHidden());
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Bar().isVisible());

    // While the script runs by itself the editor is off, and the bar with it.
    Editor().setEnabled(false);
    // Checked with no pause in between: the bar follows the editor at once and does not wait for
    // the commands' states.
    EXPECT_FALSE(Bar().isEnabled());
    Editor().setEnabled(true);
    EXPECT_TRUE(Bar().isEnabled());

    // The same command again leaves debug mode.
    RunCommand("ActDebug");
    ASSERT_FALSE(Editor().isReadOnly());
    // The bar's own buttons are back before the pause, while the action needs the pause to follow.
    EXPECT_TRUE(Bar().ReplaceAllButton()->isEnabled());
    Idle();
    EXPECT_TRUE(Action("ActReplace")->isEnabled());
}

TEST_F(FindBarTest, CtrlGMovesTheCaretToTheLineClampedToTheScript)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("WT=%1").arg(i);
    struct Case {
        QString Typed;
        int Line;
    };
    // The typed number counts from 1 and Line from 0, so "150" leads to 149. Numbers below the
    // first line go to it, those beyond the last go to 299, even one with nine digits.
    const Case cases[] = {{"150", 149}, {"7", 6}, {"0", 0}, {"999", 299}, {"300", 299}, {"123456789", 299}};
    Load(lines, 40, 2);
    for (const Case& c : cases) {
        GiveKeyboard(Editor());
        const int before = CaretLine();
        Press(Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(Bar().isVisible());
        EXPECT_EQ(Bar().Mode(), TFindBar::TMode::GotoLine);
        EXPECT_FALSE(Bar().FindField()->isVisible());
        EXPECT_EQ(Keyboard(), Bar().LineField());
        EXPECT_EQ(Bar().LineField()->selectedText(), QString::number(before + 1)) << "the caret's line, to type over";
        // The old number is selected, so the first digit replaces it.
        Type(c.Typed);
        Press(Qt::Key_Return);
        EXPECT_EQ(CaretLine(), c.Line) << c.Typed.toStdString();
        EXPECT_TRUE(LineOnScreen(c.Line)) << c.Typed.toStdString();
        EXPECT_TRUE(Bar().isHidden()) << c.Typed.toStdString();
        EXPECT_EQ(Keyboard(), &Editor()) << c.Typed.toStdString();
    }

    // Letters never get in, and an empty field goes nowhere.
    Press(Qt::Key_G, Qt::ControlModifier);
    // Backspace removes the selected number and leaves the field empty for the letter that must
    // not get in.
    Press(Qt::Key_Backspace);
    Type("x");
    EXPECT_EQ(Bar().LineField()->text(), "");
    Press(Qt::Key_Return);
    // Still the line of the last case: Return on an empty field neither moves the caret nor closes
    // the bar.
    EXPECT_EQ(CaretLine(), 299);
    EXPECT_TRUE(Bar().isVisible());

    // From the go-to field, F3 turns the bar back to finding.
    Bar().FindField()->setText("WT=2");
    Press(Qt::Key_F3);
    EXPECT_EQ(Bar().Mode(), TFindBar::TMode::Find);
    EXPECT_EQ(Keyboard(), Bar().FindField()) << "the line field is gone";
    EXPECT_EQ(Selection(), "1:0-4") << "on from the last line, round to the top";
}

TEST_F(FindBarTest, EscapeClosesTheBarAndGivesTheKeyboardBackToTheEditor)
{
    Load({"PNT CLR"});
    struct Case {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // Picks the widget that gets the Escape key. It is a function because it is asked for once
        // the bar is open.
        std::function<QWidget*(TFindBar&)> Keyboard;
    };
    const std::vector<Case> cases = {
        {"find field", Qt::Key_F, Qt::ControlModifier, [](TFindBar& b) { return b.FindField(); }},
        {"replace field", Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier,
         [](TFindBar& b) { return b.ReplaceField(); }},
        {"line field", Qt::Key_G, Qt::ControlModifier, [](TFindBar& b) { return b.LineField(); }},
        {"option", Qt::Key_F, Qt::ControlModifier, [](TFindBar& b) { return b.WholeWord(); }},
        {"editor", Qt::Key_F, Qt::ControlModifier, [this](TFindBar&) { return &Editor(); }},
    };
    for (const Case& c : cases) {
        GiveKeyboard(Editor());
        Press(c.Key, c.Modifiers);
        ASSERT_TRUE(Bar().isVisible()) << c.Name;
        // The command alone does not bring the keyboard to every one of these: the option and the
        // editor have to be given it.
        GiveKeyboard(*c.Keyboard(Bar()));
        ASSERT_EQ(Keyboard(), c.Keyboard(Bar())) << c.Name;
        Press(Qt::Key_Escape);
        EXPECT_TRUE(Bar().isHidden()) << c.Name;
        EXPECT_EQ(Keyboard(), &Editor()) << c.Name;
    }
    // None of the keys pressed in the cases may have reached the text as input.
    EXPECT_EQ(Editor().Lines(), QStringList{"PNT CLR"});
}

TEST_F(FindBarTest, ThePanelsKeysDoNothingWhileAnotherPanelHasTheKeyboard)
{
    FWindows->LCW->ShowPanel(FWindows->AnimForm);
    QWidget* list = FWindows->AnimForm->FrameList();
    Load({"PNT", "PNT"});
    // With a text to look for already in the field, an F3 that wrongly reached the bar would
    // select a match and be noticed.
    Bar().FindField()->setText("PNT");
    struct Case {
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    const Case cases[] = {{Qt::Key_F, Qt::ControlModifier}, {Qt::Key_F3, {}}, {Qt::Key_F3, Qt::ShiftModifier},
                          {Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_G, Qt::ControlModifier}};
    for (const Case& c : cases) {
        const QString name = QKeySequence(c.Key | c.Modifiers).toString();
        GiveKeyboard(*list);
        ASSERT_EQ(Keyboard(), list);
        Press(c.Key, c.Modifiers);
        EXPECT_TRUE(Bar().isHidden()) << name.toStdString();
        EXPECT_EQ(Keyboard(), list) << name.toStdString();
        // The caret where Load put it, with nothing selected: the key did not search either.
        EXPECT_EQ(Selection(), "0:0-0") << name.toStdString();

        // The same key in the editor is the bar's.
        GiveKeyboard(Editor());
        // The second half proves that the key works at all, so the silence in the other panel is
        // not just a dead key.
        Press(c.Key, c.Modifiers);
        EXPECT_TRUE(Bar().isVisible()) << name.toStdString();
        Press(Qt::Key_Escape);
        // The next case expects "0:0-0" again, and the key just tried may have selected a match.
        Editor().setCursorPosition(0, 0);
    }
}

TEST(FindBarKeysTest, TheKeysAreTakenByNoOtherCommandNorByTheEditor)
{
    TScriptEditor editor;
    for (const char* name : FindCommands) {
        const TActionRow* row = nullptr;
        for (const TActionRow& r : ActionRows())
            if (QLatin1String(r.Name) == QLatin1String(name))
                row = &r;
        ASSERT_NE(row, nullptr) << name;
        ASSERT_FALSE(row->Shortcut.isEmpty()) << name;
        for (const TActionRow& other : ActionRows()) {
            // Rows are told apart by address, so the row is left out of the comparison only with
            // itself. The five commands are compared with one another too.
            if (&other == row)
                continue;
            EXPECT_NE(other.Shortcut, row->Shortcut) << name << " and " << other.Name;
            // A row can hold a second shortcut in Also, which must not collide either.
            EXPECT_NE(other.Also, row->Shortcut) << name << " and " << other.Name;
        }
        // The editor has key bindings of its own that the action table does not list. A null
        // result means that none of them is bound to this key; only the first key of the shortcut
        // is looked up.
        EXPECT_EQ(editor.standardCommands()->boundTo(row->Shortcut[0].toCombined()), nullptr) << name;
    }
}

TEST(FindBarKeysTest, SearchingFollowsThePanelAndReplacingStopsWhileDebugging)
{
    struct Case {
        const char* Name;
        // Changes the common snapshot of a visible script with three lines into the state of the
        // case; the first case leaves it as it is.
        std::function<void(TAppSnapshot&)> Change;
        bool Find;
        bool Replace;
    };
    const std::vector<Case> cases = {
        {"script shown", [](TAppSnapshot&) {}, true, true},
        {"script hidden", [](TAppSnapshot& s) { s.ScriptVisible = false; }, false, false},
        {"debugging", [](TAppSnapshot& s) { s.ScriptDebug = s.DebugMode = s.Project = true; }, true, false},
        {"running by itself",
         [](TAppSnapshot& s) { s.ScriptDebug = s.DebugMode = s.Project = s.AutoRunning = true; }, false, false},
    };
    for (const Case& c : cases) {
        TAppSnapshot s;
        s.ScriptVisible = true;
        s.ScriptLines = 3;
        c.Change(s);
        // The states are worked out from the snapshot, so this test opens no window.
        const TActionStates states = ActListUpdate(s);
        for (const char* name : {"ActFind", "ActFindNext", "ActFindPrev", "ActGotoLine"})
            EXPECT_EQ(states[name].Enabled, c.Find) << c.Name << " " << name;
        // Replacing has its own column because debugging alone turns it off while the four
        // searching commands stay on; a hidden or running script turns off both.
        EXPECT_EQ(states["ActReplace"].Enabled, c.Replace) << c.Name;
    }
}
