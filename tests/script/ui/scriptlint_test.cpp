/*
 * Checks how findings about a script reach the user. Text is typed or opened in the editor, the
 * lint runs after a pause in typing or at once through LintNow, and its findings show as
 * underlines, gutter markers, rows of the problems panel and hover texts. Tests that type or
 * change the project wait for FindingsChanged before they look, because the lint then runs later
 * from the event loop. The remaining tests compare the colours of the tokens and the panel's place
 * in the saved layout. Rows count lines and columns from 1, the editor from 0.
 */
#include "script/ui/problemspanel.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptlexer.h"
#include "script/ui/scriptpanel.h"
#include "ui/fonts.h"
#include "ui/actiontable.h"
#include "support/windowsfixture.h"
#include "project/generator.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

namespace {

class ScriptLintTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Script().show();
        Editor().resize(500, 300);
    }

    TScript& Script() const { return *FWindows->Script; }
    TScriptEditor& Editor() const { return *Script().Editor(); }
    TProblemsPanel& Problems() const { return *FWindows->Problems; }

    // Typed as a user types; the lint follows once typing pauses.
    void TypeAndWait(const QString& text) const
    {
        // The spy has to exist before the first key. wait() then runs the event loop until the
        // signal comes, or gives up after 5 seconds.
        QSignalSpy linted(&Script(), &TScript::FindingsChanged);
        QTest::keyClicks(&Editor(), text);
        EXPECT_TRUE(linted.wait(5000));
    }

    // Scintilla counts positions in bytes, so a character index has to be converted before it goes
    // into a message.
    long Position(int line, int index) const { return Editor().positionFromLineIndex(line, index); }
    // The indicator's value at a position is 0 where it is not drawn, so this tells for a single
    // character whether it is underlined.
    bool Underlined(int line, int index, int indicator) const
    {
        return Editor().SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, Position(line, index)) != 0;
    }
    // Joins the three columns of a row with blanks: severity, place as line:column, and message.
    QStringList ProblemRows() const
    {
        QStringList rows;
        for (int i = 0; i < Problems().List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Problems().List()->topLevelItem(i);
            rows << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') + item->text(2);
        }
        return rows;
    }
};

// The indicators under the text, by severity.
constexpr int ErrorLine = 9;
constexpr int WarningLine = 10;

} // namespace

TEST_F(ScriptLintTest, TypingMarksFindingsInTheTextTheGutterAndTheProblemsPanel)
{
    // Nothing is linted while keys come faster than the pause.
    QSignalSpy linted(&Script(), &TScript::FindingsChanged);
    QTest::keyClicks(&Editor(), QStringLiteral("pc=FF0000 PC=FF00GG"));
    EXPECT_EQ(linted.count(), 0);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    TypeAndWait(QStringLiteral("PNT"));

    // The last line never runs; the first has a lower-case keyword and a bad operand.
    EXPECT_EQ(ProblemRows(), (QStringList{
                                 "warning 1:1 lower-case keyword: the controller ignores \"pc=\"",
                                 "error 1:18 invalid operand \"GG\"",
                                 "warning 2:1 the last line is never executed; end the script with an empty line",
                             }));
    EXPECT_EQ(Problems().Caption(), "Problems (3)");
    // The warning covers the whole token pc=FF0000, index 0 to 8. The bad operand GG stands at
    // index 17 and 18, which the panel calls column 18.
    EXPECT_TRUE(Underlined(0, 0, WarningLine));
    EXPECT_TRUE(Underlined(0, 8, WarningLine));
    EXPECT_FALSE(Underlined(0, 9, WarningLine)) << "the space after the token";
    EXPECT_TRUE(Underlined(0, 17, ErrorLine));
    EXPECT_TRUE(Underlined(0, 18, ErrorLine));
    EXPECT_FALSE(Underlined(0, 16, ErrorLine));
    // The gutter shows the gravest finding of each line.
    EXPECT_EQ(Editor().markersAtLine(0) & (7u << TScriptEditor::mkLintError), 1u << TScriptEditor::mkLintError);
    // The mask keeps three neighbouring marker bits from mkLintError upwards, so other markers on
    // the line do not count. Equality with one bit also shows that no second lint marker is set.
    EXPECT_EQ(Editor().markersAtLine(1) & (7u << TScriptEditor::mkLintError), 1u << TScriptEditor::mkLintWarning);

    // Mended, the findings go.
    QTest::keyClick(&Editor(), Qt::Key_Return);
    // Replacing pc= by PC= keeps the length of the line, so the bad operand is still reported at
    // column 18. The Return before it made an empty third line, which ends the warning about the
    // last one.
    Editor().setCursorPosition(0, 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&Editor(), Qt::Key_Delete);
    TypeAndWait(QStringLiteral("PC="));
    EXPECT_EQ(ProblemRows(), (QStringList{"error 1:18 invalid operand \"GG\""}));
    EXPECT_FALSE(Underlined(0, 0, WarningLine));
    EXPECT_EQ(Editor().markersAtLine(1) & (7u << TScriptEditor::mkLintError), 0u);
}

TEST_F(ScriptLintTest, DoubleClickInProblemsGoesToThePlace)
{
    Script().OpenScript(WriteTempFile("p.sc", "CLR\nPNT\nWT=01  WT=0G\n\n"));
    Script().LintNow();
    FWindows->LCW->Actions()["ActProblems"]->trigger();
    // A hidden list would give no useful row rectangle to click on, so the test stops here if the
    // panel did not open.
    ASSERT_TRUE(Problems().isVisible());
    ASSERT_EQ(ProblemRows(), (QStringList{"error 3:11 invalid operand \"0G\""}));
    // The caret is put elsewhere first, so that its later place can only come from the double
    // click.
    Editor().setCursorPosition(0, 0);
    QTreeWidget* list = Problems().List();
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // A double click is a click and then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    int line = -1;
    int index = -1;
    Editor().getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 10);
    EXPECT_TRUE(Script().isVisible());
}

TEST_F(ScriptLintTest, PixelNumbersAreCheckedAgainstTheOpenProject)
{
    // Without a project there is nothing to check them against.
    Script().OpenScript(WriteTempFile("m.sc", "PM=000405\n\n"));
    Script().LintNow();
    EXPECT_TRUE(ProblemRows().isEmpty());

    QSignalSpy linted(&Script(), &TScript::FindingsChanged);
    // Four pixels have the numbers 0 to 3. Of the operands 00, 04 and 05 at columns 4, 6 and 8 the
    // last two are therefore beyond the project.
    TNewProjectValues values;
    values.PixelCount = 4;
    FWindows->LCW->ProjectCommands().NewProject(values);
    ASSERT_TRUE(linted.wait(5000));
    EXPECT_EQ(ProblemRows(), (QStringList{"warning 1:6 pixel 4 (04 hex) is beyond the 4 pixels of the project",
                                          "warning 1:8 pixel 5 (05 hex) is beyond the 4 pixels of the project"}));
    // A fifth pixel makes number 4 valid and leaves 5 beyond the end. The text is untouched, so
    // the change of the project alone must bring on the new lint.
    FWindows->Document().AddPixel(26, 78);
    ASSERT_TRUE(linted.wait(5000));
    EXPECT_EQ(ProblemRows(), (QStringList{"warning 1:8 pixel 5 (05 hex) is beyond the 5 pixels of the project"}));
}

TEST_F(ScriptLintTest, HoverTellsTheFindingsElseWhatTheCommandDoes)
{
    Script().OpenScript(WriteTempFile("h.sc", "PC=FF00GG WT=05 frame PM=0001\n\n"));
    Script().LintNow();
    struct Case {
        int Index;
        QString Text;
    };
    // Index 7 is the G of the bad operand, where the finding takes precedence over the help for
    // PC=. Index 13 and 28 lie in operands and give the help of the command before them. Index 17
    // is inside the word frame and 9 is a blank; both have no text.
    const Case cases[] = {
        {7, "error: invalid operand \"GG\""},
        {1, "PC=rrggbb\nSets the pen colour that PM= paints with.\nExample: PC=FF0000"},
        {13, "WT=nn\nShows the pixels, then lets nn wait steps of 10 ms pass, fading pixels.\nExample: WT=0A"},
        {17, ""},
        {9, ""},
        {28, "PM=nnnn...\nPaints the pixels numbered by each pair with the pen's colour, fade and brightness. The "
             "list ends at the first pair that is no byte operand.\nExample: PM=000102"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Editor().HoverText(0, c.Index), c.Text) << c.Index;

    // The pointer resting over the text shows it as a tool tip of the editor's own.
    const QPoint point(int(Editor().SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, Position(0, 1))),
                       int(Editor().SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, Position(0, 1))));
    // The signal is emitted by hand, which spares the test a real pointer and the time it would
    // have to rest.
    emit Editor().SCN_DWELLSTART(int(Position(0, 1)), point.x(), point.y());
    EXPECT_EQ(QToolTip::text(), cases[1].Text);
    emit Editor().SCN_DWELLEND(int(Position(0, 1)), point.x(), point.y());
}

TEST_F(ScriptLintTest, HighlightingFollowsHowTheControllerReadsEachToken)
{
    using L = TScriptLexer;
    // In LV3<05 the digit 3 has the style of a variable between two parts of the loop command. In
    // PM=01TP9 the TP is taken as an operand, and the single 9 after it is ignored.
    const QString line = QStringLiteral("PC=FF00GG pc=00 V1+V2 LV3<05 RPT WT=05 PM=01TP9 end");
    // One letter per character: i ignored, c command, o operand, v variable, l loop, w wait.
    const QString want = QStringLiteral("cccoooo.. ..... vvvvv llvloo lll wwwoo cccoooo. ...");
    const std::vector<L::TStyle> styles = L::LineStyles(line);
    QString got;
    for (size_t i = 0; i < styles.size(); ++i) {
        // The style's number is the index, so the letters must stand in the order of the TStyle
        // values, and a new style needs its letter here.
        const char letters[] = {'.', 'c', 'o', 'v', 'l', 'w'};
        got += line[qsizetype(i)] == QLatin1Char(' ') ? QLatin1Char(' ') : QLatin1Char(letters[styles[i]]);
    }
    EXPECT_EQ(got, want);

    // The editor shows those styles, also after characters that take several bytes.
    Script().OpenScript(WriteTempFile("s.sc", QStringLiteral("\u00e9t\u00e9 PNT V0=RD\n\n").toUtf8()));
    // Styles the whole text now, from 0 to the end (-1); otherwise Scintilla may leave it until
    // the text is drawn.
    Editor().SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    const auto styleAt = [this](int index) {
        return int(Editor().SendScintilla(QsciScintilla::SCI_GETSTYLEAT, Position(0, index)));
    };
    // The two accented letters take two bytes each, so PNT at index 4 begins at byte 6. Styles set
    // by character index would be two places off from there.
    EXPECT_EQ(styleAt(0), L::stIgnored);
    EXPECT_EQ(styleAt(4), L::stWait);
    EXPECT_EQ(styleAt(8), L::stVariable);
    EXPECT_EQ(styleAt(11), L::stOperand);
    // Commands stand out in bold, words do not.
    EXPECT_TRUE(Editor().lexer()->font(L::stWait).bold());
    EXPECT_FALSE(Editor().lexer()->font(L::stIgnored).bold());
    EXPECT_EQ(Editor().lexer()->font(L::stIgnored).family(), Editor().font().family());
    // In the font the program names, not the machine's idea of monospace.
    EXPECT_EQ(Editor().font().family(), QLatin1String(Fonts::CodeFamily));
    EXPECT_EQ(Editor().lexer()->font(L::stWait).family(), QLatin1String(Fonts::CodeFamily));
}

TEST_F(ScriptLintTest, TheProblemsPanelIsAWindowCommandAndKeptInTheLayout)
{
    StartWith({});
    RunCommand("ActProblems");
    EXPECT_TRUE(Problems().isVisible());
    // The action's enabled state is brought up to date while the program idles, so it is looked at
    // only afterwards.
    Idle();
    EXPECT_FALSE(FWindows->LCW->Actions()["ActProblems"]->isEnabled()) << "shown already";
    FWindows->LCW->SaveLayout();

    RestartWindows();
    // Creating the windows anew does not show the panel; it comes back only with the start that
    // follows, from the layout saved above.
    EXPECT_FALSE(FWindows->Problems->isVisible());
    StartWith({});
    EXPECT_TRUE(FWindows->Problems->isVisible());
}
