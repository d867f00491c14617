// The debugger as the user drives it in the program's windows: the commands
// through the main window's actions, the run timer in the real event loop, the
// line colours as the editor paints them and the pixels as the virtual screen
// shows them.

#include "ui/actiontable.h"
#include "project/project.h"
#include "screen/workscreen.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"
#include "support/windowsfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

const QColor NextLineBack(0, 0, 255);
const QColor RunToLineBack(255, 0, 0);

// A project of two pixels and a shown script panel.
class DebugWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        FProject = StartWithEmptyProject();
        for (const QPoint& at : {Pixel0, Pixel1})
            FProject->AddPixel(0, 0)->StorePosition(at.x(), at.y());
        // Saved, so that the test sees whether debugging modifies it.
        FProject->SetFileName(TempPath(QStringLiteral("debug.lcwbp")));
        EXPECT_EQ(FProject->Save(FProject->FileName()), QString());
        FWindows->LCW->ShowPanel(FWindows->WorkScreen);
        FWindows->LCW->ShowPanel(&Script());
        Script().resize(500, 400);
    }

    TScript& Script() const { return *FWindows->Script; }
    TScriptEditor& Editor() const { return *Script().Editor(); }
    TInterpreter& Interp() const { return Script().Interpreter(); }
    QAction* Action(const char* name) const { return FWindows->LCW->Actions()[name]; }

    void Load(const QStringList& lines) { Editor().SetLines(lines); }

    void Run(const char* name) { RunCommand(name); }

    // The background the editor paints at the right end of a line (1-based).
    QColor LineBack(int line) const
    {
        const QImage image = Editor().viewport()->grab().toImage();
        const long position = Editor().SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line - 1));
        const int top = int(Editor().SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position));
        const int height = int(Editor().SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, long(line - 1)));
        return image.pixelColor(image.width() - 3, top + height / 2);
    }
    // The lines painted in a colour, among the script's lines.
    std::vector<int> LinesIn(const QColor& color) const
    {
        std::vector<int> result;
        for (int line = 1; line <= Script().LineCount(); ++line)
            if (LineBack(line) == color)
                result.push_back(line);
        return result;
    }

    // The colour the virtual screen shows at a pixel's centre.
    QColor Screen(QPoint at) const { return FWindows->WorkScreen->PB()->grab().toImage().pixelColor(at); }


    static constexpr QPoint Pixel0{40, 40};
    static constexpr QPoint Pixel1{100, 40};
    TProject* FProject = nullptr;
};

// What the interpreter stands at after each tick of the run timer.
struct TTick {
    qint32 NextLine;
    qint32 WaitCounter;
    int Caret;
    bool operator==(const TTick&) const = default;
};

void PrintTo(const TTick& t, std::ostream* os)
{
    *os << "{next " << t.NextLine << ", wait " << t.WaitCounter << ", caret " << t.Caret << "}";
}

} // namespace

TEST_F(DebugWindowTest, DebugShowsTheAnimationWithLockedTabsUntilDebuggingEnds)
{
    Load({"PC=FF0000", "END", "PNT", ""});
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), 0);
    Run("ActDebug");
    EXPECT_TRUE(FProject->DebugMode());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), 2);
    EXPECT_EQ(FProject->Mode(), modeAnimationShow);
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_TRUE(Editor().isReadOnly());
    EXPECT_EQ(LogEntries().back().second, "Start debug mode");
    Idle();
    EXPECT_TRUE(Action("ActDebug")->isChecked());
    EXPECT_FALSE(FWindows->WorkScreen->Tabs()->isEnabled()) << "idle moments keep the tabs locked";
    EXPECT_EQ(LinesIn(NextLineBack), std::vector<int>{1});
    // Stepping is offered, the script's file commands are not.
    EXPECT_TRUE(Action("ActDebugStep")->isEnabled());
    EXPECT_FALSE(Action("ActScriptOpen")->isEnabled());

    Run("ActDebug");
    EXPECT_FALSE(FProject->DebugMode());
    EXPECT_EQ(FWindows->WorkScreen->Tabs()->currentIndex(), 2) << "the screen stays on the animation";
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled());
    EXPECT_FALSE(Editor().isReadOnly());
    EXPECT_EQ(LogEntries().back().second, "Stop debug mode");
    EXPECT_TRUE(LinesIn(NextLineBack).empty());

    // "END" leaves debugging from inside the script, without the command.
    Run("ActDebug");
    Run("ActDebugStep");
    Run("ActDebugStep");
    EXPECT_FALSE(Interp().Debug());
    Idle();
    EXPECT_FALSE(Action("ActDebug")->isChecked());
    EXPECT_TRUE(FWindows->WorkScreen->Tabs()->isEnabled()) << "the tabs are free again after END";
    EXPECT_FALSE(Editor().isReadOnly());
    EXPECT_TRUE(LinesIn(NextLineBack).empty());
}

TEST_F(DebugWindowTest, StepsFollowALoopAndTheScreenChangesOnlyAtWaits)
{
    Load({"V0=01 PC=FF0000 PB=FF", "RPT", "PM=00 WT=00", "PC=00FF00 LV0", "PM=01 PNT", ""});
    Run("ActDebug");
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    struct Expected {
        int NextLine;
        QColor Pixel0;
        QColor Pixel1;
    };
    const Expected steps[] = {
        {2, black, black}, // the pen is set, nothing is shown
        {3, black, black}, // the loop starts on the next line
        {4, red, black},   // the wait shows the pixel
        {3, red, black},   // the pen turns green, but only a wait shows it; back to the loop start
        {4, green, black}, {5, green, black}, {6, green, green},
    };
    int index = 0;
    for (const Expected& e : steps) {
        SCOPED_TRACE(index++);
        Run("ActDebugStep");
        ASSERT_TRUE(Interp().Debug());
        EXPECT_EQ(Interp().NextLine(), e.NextLine);
        EXPECT_EQ(Script().CaretLine(), e.NextLine);
        EXPECT_EQ(LinesIn(NextLineBack), std::vector<int>{e.NextLine});
        EXPECT_EQ(Screen(Pixel0), e.Pixel0);
        EXPECT_EQ(Screen(Pixel1), e.Pixel1);
    }
    // The last line is never executed: fetching it ends debugging.
    Run("ActDebugStep");
    EXPECT_FALSE(Interp().Debug());
    EXPECT_EQ(Screen(Pixel1), green) << "the screen keeps what the script showed last";
}

TEST_F(DebugWindowTest, AnOpenedScriptRunsTheLinesTheToolRuns)
{
    // Three lines: the final line end starts no fourth, so the third is the
    // editor's last and never runs, here as in cuewright-tool run.
    const QString path = WriteTempFile(QStringLiteral("s.sc"), "CLR\nPC=FF0000 PB=FF PM=00 WT=01\nPC=00FF00 PM=01 WT=01\n");
    Script().OpenScript(path);
    ASSERT_EQ(Script().LineCount(), 3);
    Run("ActDebug");
    Run("ActDebugStep");
    Run("ActDebugStep");
    EXPECT_EQ(Screen(Pixel0), QColor(255, 0, 0));
    Run("ActDebugStep");
    EXPECT_FALSE(Interp().Debug());
    EXPECT_EQ(Screen(Pixel1), QColor(0, 0, 0)) << "line 3 did not run";
}

TEST_F(DebugWindowTest, RunToLineStopsBeforeTheTargetWithTheEditorDisabledMeanwhile)
{
    Load({"V0=01", "V1=01", "V2=01", "V3=01", ""});
    Run("ActDebug");
    Script().RunSpeed()->setValue(3);
    Editor().setCursorPosition(2, 0);
    Run("ActDebugRunTo");
    EXPECT_EQ(Script().Run().RunToLine(), 3);
    EXPECT_EQ(LinesIn(RunToLineBack), std::vector<int>{3}) << "the target is marked at once";
    EXPECT_EQ(LinesIn(NextLineBack), std::vector<int>{1});
    Idle();
    EXPECT_FALSE(Editor().isEnabled());
    EXPECT_TRUE(Script().RunSpeed()->isVisible());
    EXPECT_TRUE(Action("ActDebugStop")->isEnabled());
    EXPECT_FALSE(Action("ActDebugStep")->isEnabled());

    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    EXPECT_TRUE(Interp().Debug());
    EXPECT_EQ(Interp().NextLine(), 3);
    EXPECT_EQ(Interp().Vars(1), 1);
    EXPECT_EQ(Interp().Vars(2), 0) << "the target line is not executed";
    EXPECT_EQ(Script().Run().RunToLine(), 0);
    Idle();
    EXPECT_TRUE(Editor().isEnabled());
    EXPECT_TRUE(Editor().isReadOnly());
    EXPECT_FALSE(Script().RunSpeed()->isVisible());
    EXPECT_EQ(LinesIn(NextLineBack), std::vector<int>{3});
    EXPECT_TRUE(LinesIn(RunToLineBack).empty());

    // A target above the next line with no loop back: the run ends with the script.
    Editor().setCursorPosition(0, 0);
    Script().RunSpeed()->setValue(4);
    Run("ActDebugRunTo");
    ASSERT_TRUE(RunUntil([this] { return !Interp().Debug(); }));
    EXPECT_FALSE(Script().RunTimer()->isActive());
    EXPECT_EQ(Interp().Vars(3), 1);
}

TEST_F(DebugWindowTest, StopDuringAWaitThenRunShowsOneWaitStepFirst)
{
    Load({"PC=FF0000 PB=FF PM=00 WT=05", "V0=01", ""});
    Run("ActDebug");
    // Slow enough for the program to go idle between ticks, so that Stop is
    // offered when the wait is half shown.
    Script().RunSpeed()->setValue(3);
    std::vector<TTick> ticks;
    // Connected after the panel's own handler, so it sees each tick's result.
    QObject::connect(Script().RunTimer(), &QTimer::timeout, &Script(), [&] {
        ticks.push_back({Interp().NextLine(), Interp().WaitCounter(), Script().CaretLine()});
        if (Interp().WaitCounter() == 3 && Action("ActDebugStop")->isEnabled())
            Action("ActDebugStop")->trigger();
    });
    Idle();
    Run("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    // A run's first tick shows one wait step; the wait line then keeps the
    // caret while the highlight is on the next line.
    const std::vector<TTick> untilStop{{1, -1, 1}, {2, 5, 1}, {2, 4, 1}, {2, 3, 1}};
    EXPECT_EQ(ticks, untilStop);
    EXPECT_EQ(Interp().WaitCounter(), 0) << "Stop leaves one wait step to show";
    EXPECT_EQ(Screen(Pixel0), QColor(255, 0, 0));

    ticks.clear();
    Run("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Interp().Debug(); }));
    // A line executed by the timer leaves the caret on it; the highlight
    // shows the next line.
    const std::vector<TTick> afterRun{{2, -1, 2}, {3, -1, 2}, {0, 0, 1}};
    EXPECT_EQ(ticks, afterRun);
    EXPECT_EQ(Interp().Vars(0), 1);
}

TEST_F(DebugWindowTest, SpeedSelectorSetsTheIntervalAndHintAtOnce)
{
    Load({"RPT PNT", "INF", ""});
    Run("ActDebug");
    Run("ActDebugRun");
    struct Case {
        int Position;
        int Interval;
        const char* Hint;
    };
    const Case cases[] = {
        {4, 1, "Auto-execute on maximum speed, CPU limited"},
        {3, 100, "Auto-execute: 10 steps per 1 second"},
        {2, 200, "Auto-execute: 5 steps per 1 second"},
        {1, 500, "Auto-execute: 2 steps per 1 second"},
        {0, 1000, "Auto-execute: 1 step per 1 second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Position);
        Script().RunSpeed()->setValue(c.Position);
        EXPECT_TRUE(Script().RunTimer()->isActive());
        EXPECT_EQ(Script().RunTimer()->interval(), c.Interval);
        EXPECT_EQ(Script().RunSpeed()->statusTip(), c.Hint);
    }
    Run("ActDebugStop");
    EXPECT_FALSE(Script().RunTimer()->isActive());
}

TEST_F(DebugWindowTest, UncoveringTheScreenWhileDebuggingKeepsTheScriptsColours)
{
    // A blue frame: what the screen shows of the animation.
    for (TPixel* pixel : FProject->Template().Pixels()) {
        pixel->SetColor(0xFF0000);
        pixel->SetBright(255);
    }
    FProject->AddFrame();
    FProject->SetFrameIndex(0);
    Load({"PB=FF PC=FF0000 PM=00 PNT", "V0=01", ""});
    Run("ActDebug");
    Run("ActDebugStep");
    FWindows->WorkScreen->PB()->update();
    Idle();
    EXPECT_EQ(Screen(Pixel0), QColor(255, 0, 0));
    EXPECT_EQ(Screen(Pixel1), QColor(0, 0, 255)) << "a pixel the script left as it was";

    Run("ActDebug");
    Idle();
    EXPECT_EQ(Screen(Pixel0), QColor(0, 0, 255)) << "after debugging, the animation again";
}

TEST_F(DebugWindowTest, TopSpeedRunEndsWithItsLastStateOnTheScreen)
{
    Load({"PB=FF PC=FF0000 PM=00 PNT", "PC=00FF00 PM=01 PNT", "PC=0000FF PM=00 WT=00", "END", ""});
    Run("ActDebug");
    Script().RunSpeed()->setValue(TDebugRun::MaxRunSpeed);
    Run("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Interp().Debug(); }));
    // Read from the picture itself: uncovering the screen would draw the
    // animation again now that debugging has ended.
    EXPECT_EQ(FProject->Bitmap().pixelColor(Pixel0), QColor(0, 0, 255));
    EXPECT_EQ(FProject->Bitmap().pixelColor(Pixel1), QColor(0, 255, 0));
    EXPECT_TRUE(Editor().viewport()->updatesEnabled()) << "the editor paints again after the run";
}

TEST_F(DebugWindowTest, SwitchingDebugOffRepaintsTheTemplateAndLeavesTheProjectUnmodified)
{
    Load({"PB=FF PC=FF0000 PM=00 PNT", "V0=01", ""});
    ASSERT_FALSE(FProject->Modyfied());
    QWidget* pb = FWindows->WorkScreen->PB();
    Run("ActDebug");
    Run("ActDebugStep");
    Idle();
    EXPECT_EQ(Screen(Pixel0), QColor(255, 0, 0));
    EXPECT_FALSE(FProject->Modyfied()) << "painting by the script";

    // Counts the paints the program itself asks for after the switch; a
    // grab would paint on its own.
    int paints = 0;
    struct TPaintCounter : QObject {
        int& Count;
        explicit TPaintCounter(int& count) : Count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    pb->installEventFilter(&counter);
    Run("ActDebug");
    Idle();
    pb->removeEventFilter(&counter);
    EXPECT_GE(paints, 1) << "the screen is repainted when debugging is switched off";
    EXPECT_EQ(Screen(Pixel0), QColor(0, 0, 0)) << "the template, black after debugging";
    EXPECT_FALSE(FProject->Modyfied()) << "a debug run changes nothing that is saved";
    EXPECT_FALSE(FWindows->Document().Modified());
    EXPECT_FALSE(FWindows->LCW->windowTitle().contains(QLatin1Char('*')));
}

TEST_F(DebugWindowTest, RunAndRunToLineStopBeforeEveryBreakpointLine)
{
    Load({"V0=01", "V1=01", "V2=01", "V3=01", "V4=01", ""});
    // A click in the breakpoint margin beside line 3 sets one, Ctrl+B on the
    // caret's line another; a second click clears and a third sets again.
    const auto clickMargin = [this](int line) {
        const long position = Editor().SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line - 1));
        const int top = int(Editor().SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position));
        const int height = int(Editor().SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, long(line - 1)));
        QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {},
                          QPoint(Editor().marginWidth(0) + Editor().marginWidth(1) / 2, top + height / 2));
    };
    for (int i = 0; i < 3; ++i)
        clickMargin(3);
    EXPECT_TRUE(Editor().HasBreakpoint(2));
    Editor().setCursorPosition(4, 0);
    Run("ActBreakpoint");
    EXPECT_TRUE(Editor().HasBreakpoint(4));
    EXPECT_FALSE(Editor().HasBreakpoint(3));
    EXPECT_EQ(Editor().Lines().value(4), "V4=01") << "the key typed nothing";

    Run("ActDebug");
    Script().RunSpeed()->setValue(4);
    Run("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    EXPECT_EQ(Interp().NextLine(), 3);
    EXPECT_EQ(Interp().Vars(1), 1);
    EXPECT_EQ(Interp().Vars(2), 0) << "the breakpoint's line is not executed";
    // Run goes on from the breakpoint's line to the next one.
    Run("ActDebugRun");
    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    EXPECT_EQ(Interp().NextLine(), 5);
    EXPECT_EQ(Interp().Vars(3), 1);
    EXPECT_EQ(Interp().Vars(4), 0);

    // Run to line stops at a breakpoint before its target; the breakpoints
    // stay for the next debug run.
    Run("ActDebug");
    Run("ActDebug");
    Editor().setCursorPosition(5, 0);
    Run("ActDebugRunTo");
    ASSERT_TRUE(RunUntil([this] { return !Script().RunTimer()->isActive(); }));
    EXPECT_EQ(Interp().NextLine(), 3);
    // A new text has none.
    Run("ActDebug");
    Load({"V0=01", "V1=01", "V2=01", ""});
    EXPECT_FALSE(Editor().HasBreakpoint(2));
}
