/*
 * Drives the debugger's run by firing its timer by hand and checks what each tick does to the
 * interpreter, the caret and the shown pictures. A test loads lines, starts debug mode, may pick a
 * speed and then starts the run; after that each call of RunTimerTimer is one tick. Pictures
 * collect in FScript.Shows and timer intervals in FScript.TimerStarts, so the checks compare or
 * count what was added there. Where cases each need a run of their own, a new TDebuggerRig per
 * case keeps state from carrying over.
 */
#include "debuggerfixture.h"

namespace {

class DebuggerTest : public DebuggerFixture {
protected:
    // One tick; how many pictures it showed.
    int Tick()
    {
        const size_t before = FScript.Shows.size();
        FRun.RunTimerTimer();
        return int(FScript.Shows.size() - before);
    }
};

} // namespace

TEST_F(DebuggerTest, TimerTicksExecuteLinesAndShowWaitSteps)
{
    Load({"PB=FF PM=00 WT=03", "V0=01", ""}, 1);
    Start();
    FRun.RunSpeedChange(0);
    FRun.ActAutoRunExecute();
    EXPECT_TRUE(FRun.RunTimerEnabled());
    EXPECT_EQ(FScript.TimerStarts, std::vector<int>{1000});

    // The first tick of a run shows one wait step; "WT=03" is then followed by
    // four, during which the caret stays on the line that holds it.
    struct Expected {
        int Shows;
        int Caret;
        int NextLine;
        int WaitCounter;
    };
    const Expected ticks[] = {
        {1, 1, 1, -1}, {0, 1, 2, 3}, {1, 1, 2, 2}, {1, 1, 2, 1}, {1, 1, 2, 0},
        {1, 2, 2, -1}, {0, 2, 3, -1}, {0, 0, 0, 0},
    };
    int index = 0;
    for (const Expected& e : ticks) {
        SCOPED_TRACE(index++);
        // Checked before each tick, so a run that stops before the eighth row fails here.
        ASSERT_TRUE(FRun.RunTimerEnabled());
        EXPECT_EQ(Tick(), e.Shows);
        EXPECT_EQ(FScript.Caret, e.Caret);
        EXPECT_EQ(FInterp.NextLine(), e.NextLine);
        EXPECT_EQ(FInterp.WaitCounter(), e.WaitCounter);
    }
    EXPECT_FALSE(FRun.RunTimerEnabled());
    EXPECT_FALSE(FScript.TimerRunning);
    EXPECT_FALSE(FInterp.Debug());
    EXPECT_EQ(FInterp.Vars(0), 1);
    // Each wait tick shows the state and then fades it; the pixel has no fade.
    ASSERT_EQ(FScript.Shows.size(), 5u);
    EXPECT_EQ(FScript.Shows[1][0], (TPixelValues{0, 0, 0, 255, 0}));
}

TEST_F(DebuggerTest, WaitTicksPerCommand)
{
    struct Case {
        const char* Line;
        int WaitTicks;
    };
    // WT=n shows n + 1 steps, and a value that is no number gives no wait. A WT after PNT on the
    // same line sets the wait anew instead of adding to it: 2 steps, not 4.
    const Case cases[] = {{"WT=03", 4}, {"WT=00", 1}, {"PNT", 2}, {"WT=ZZ", 0}, {"PNT WT=01", 2}, {"V0=02 WT=V0", 3}};
    for (const Case& c : cases) {
        TDebuggerRig rig;
        rig.Load({QString::fromLatin1(c.Line), "V1=01", ""});
        rig.Start();
        rig.FRun.RunSpeedChange(4);
        rig.FRun.ActAutoRunExecute();
        rig.FRun.RunTimerTimer(); // the wait step of the start
        rig.FRun.RunTimerTimer(); // line 1
        const size_t before = rig.FScript.Shows.size();
        int ticks = 0;
        while (rig.FInterp.Vars(1) == 0 && ticks < 100) {
            rig.FRun.RunTimerTimer();
            ++ticks;
        }
        EXPECT_EQ(ticks - 1, c.WaitTicks) << c.Line;
        EXPECT_EQ(int(rig.FScript.Shows.size() - before), c.WaitTicks) << c.Line;
    }
}

TEST_F(DebuggerTest, StopDuringAWaitShowsOneStepOnTheNextRun)
{
    Load({"GB=10 GF=01 WT=05", "V0=01", ""}, 1);
    Start();
    FRun.ActAutoRunExecute();
    Tick();
    Tick();
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(FInterp.WaitCounter(), 4);

    FRun.ActDbgStopExecute();
    EXPECT_FALSE(FRun.RunTimerEnabled());
    EXPECT_FALSE(FScript.TimerRunning);
    EXPECT_EQ(FInterp.WaitCounter(), 0);
    EXPECT_EQ(FScript.EditorRepaints, 1);

    FRun.ActAutoRunExecute();
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(FScript.Caret, 2);
    EXPECT_EQ(FInterp.Vars(0), 0);
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(FInterp.Vars(0), 1);
    // One wait step faded the pixel before the stop and one after it; the
    // other four were dropped.
    EXPECT_EQ(PixelValues(*FInterp.DebugPixels())[0].Bright, 14);
}

TEST_F(DebuggerTest, RunToLine)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        int StepsFirst;
        int Target;
        int NextLine; // 0: the run went on to the end of the script
        int V1;
    };
    const QStringList straight = {"V0=01", "V1+01", "V2=01", "V3=01", ""};
    const QStringList loop = {"V0=02", "RPT", "V1+01", "LV0", "V2=01", ""};
    const Case cases[] = {
        {"target after the next line", straight, 0, 3, 3, 1},
        {"target is the next line", straight, 2, 3, 0, 1},
        {"target above the next line", straight, 2, 1, 0, 1},
        {"target is the next line, reached again", loop, 2, 3, 3, 1},
        {"target inside a loop", loop, 0, 4, 4, 1},
    };
    for (const Case& c : cases) {
        TDebuggerRig rig;
        rig.Load(c.Lines);
        rig.Start();
        rig.StepTrace(c.StepsFirst);
        // ActRunToExecute takes its target from the caret, so the caret is placed after the steps,
        // which move it.
        rig.FScript.Caret = c.Target;
        rig.FRun.RunSpeedChange(2);
        rig.FRun.ActRunToExecute();
        EXPECT_EQ(rig.FRun.RunToLine(), c.Target) << c.Name;
        EXPECT_EQ(rig.FScript.TimerStarts, std::vector<int>{200}) << c.Name;
        rig.RunTicks();
        EXPECT_FALSE(rig.FRun.RunTimerEnabled()) << c.Name;
        // The target is forgotten both when it is reached and when the script ends first, so a
        // later run does not stop there.
        EXPECT_EQ(rig.FRun.RunToLine(), 0) << c.Name;
        EXPECT_EQ(rig.FInterp.WaitCounter(), 0) << c.Name;
        EXPECT_EQ(rig.FInterp.NextLine(), c.NextLine) << c.Name;
        EXPECT_EQ(rig.FInterp.Debug(), c.NextLine != 0) << c.Name;
        EXPECT_EQ(rig.FInterp.Vars(1), c.V1) << c.Name;
        if (c.NextLine != 0) {
            EXPECT_EQ(rig.FScript.Caret, c.NextLine) << c.Name;
        }
    }
}

TEST_F(DebuggerTest, LineColours)
{
    Load({"V0=01", "V0=02", "V0=03", "V0=04", "V0=05", ""});
    // 7 is none of the colours used for special lines, so a call that returns false but still
    // writes a colour is noticed.
    TColor text = 7;
    TColor back = 7;
    EXPECT_FALSE(FRun.SpecialLineColors(1, text, back));
    Start();
    FRun.ActDbgStepExecute();
    FScript.Caret = 4;
    FRun.ActRunToExecute();

    struct Case {
        int Line;
        bool Special;
        TColor Text;
        TColor Back;
    };
    const Case cases[] = {
        {2, true, 0x00FFFF, 0xFF0000}, {4, true, 0x00FFFF, 0x0000FF}, {1, false, 7, 7},
        {3, false, 7, 7},              {0, false, 7, 7},
    };
    for (const Case& c : cases) {
        text = back = 7;
        EXPECT_EQ(FRun.SpecialLineColors(c.Line, text, back), c.Special) << c.Line;
        EXPECT_EQ(text, c.Text) << c.Line;
        EXPECT_EQ(back, c.Back) << c.Line;
    }
    // The next line wins when the run arrives at its target.
    RunTicks();
    EXPECT_EQ(FInterp.NextLine(), 4);
    EXPECT_TRUE(FRun.SpecialLineColors(4, text, back));
    EXPECT_EQ(back, 0xFF0000u);
}

TEST_F(DebuggerTest, RunNeedsDebugMode)
{
    Load({"V0=01", ""});
    // Start() is left out here, so the interpreter is not in debug mode and the command must not
    // touch the timer.
    FRun.ActAutoRunExecute();
    EXPECT_FALSE(FRun.RunTimerEnabled());
    EXPECT_TRUE(FScript.TimerStarts.empty());
}

TEST_F(DebuggerTest, ScriptEndStopsTheTimer)
{
    for (const char* line : {"END", "V0=01"}) {
        TDebuggerRig rig;
        rig.Load({"V1=01", QString::fromLatin1(line), "V1=02", ""});
        rig.Start();
        rig.FRun.ActAutoRunExecute();
        const int ticks = rig.RunTicks();
        EXPECT_EQ(ticks, std::string(line) == "END" ? 3 : 5) << line;
        EXPECT_FALSE(rig.FScript.TimerRunning) << line;
        EXPECT_FALSE(rig.FInterp.Debug()) << line;
        EXPECT_EQ(rig.FRun.RunToLine(), 0) << line;
    }
}

TEST_F(DebuggerTest, SpeedPositions)
{
    EXPECT_EQ(FRun.RunSpeedHint(), QStringLiteral("Auto-execute speed"));
    EXPECT_EQ(FRun.RunInterval(), 1);
    struct Case {
        int Position;
        int Interval;
        const char* Hint;
    };
    // A position past the last one, such as 9, counts as top speed.
    const Case cases[] = {
        {0, 1000, "Auto-execute: 1 step per 1 second"},   {1, 500, "Auto-execute: 2 steps per 1 second"},
        {2, 200, "Auto-execute: 5 steps per 1 second"},   {3, 100, "Auto-execute: 10 steps per 1 second"},
        {4, 1, "Auto-execute on maximum speed, CPU limited"}, {9, 1, "Auto-execute on maximum speed, CPU limited"},
    };
    for (const Case& c : cases) {
        FRun.RunSpeedChange(c.Position);
        EXPECT_EQ(FRun.RunInterval(), c.Interval) << c.Position;
        EXPECT_EQ(FRun.RunSpeedHint(), QString::fromLatin1(c.Hint)) << c.Position;
    }
    // Choosing a speed while nothing runs only stores it; the timer must stay off.
    EXPECT_TRUE(FScript.TimerStarts.empty());

    // While running, a new speed counts at once.
    Load({"V0=01", ""});
    Start();
    FRun.ActAutoRunExecute();
    FRun.RunSpeedChange(1);
    // The run starts with the interval left by position 9, and the change starts the timer again
    // with the new one.
    EXPECT_EQ(FScript.TimerStarts, (std::vector<int>{1, 500}));
    EXPECT_TRUE(FScript.TimerRunning);
}

TEST_F(DebuggerTest, CaretFollowsExceptAtTopSpeed)
{
    struct Case {
        int Position;
        bool Running;
        bool Shown;
    };
    // The last row is a single step: it shows the caret even at top speed, since only a running
    // script leaves that out.
    const Case cases[] = {{4, true, false}, {9, true, false}, {3, true, true}, {0, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        TDebuggerRig rig;
        rig.Load({"V0=01", "V0=02", "V0=03", ""});
        rig.Start();
        rig.FRun.RunSpeedChange(c.Position);
        if (c.Running)
            rig.FRun.ActAutoRunExecute();
        rig.FScript.CaretShows = 0;
        rig.FScript.CaretMoves.clear();
        if (c.Running) {
            // The first tick is only the start's wait step; the second runs a line.
            rig.FRun.RunTimerTimer();
            rig.FRun.RunTimerTimer();
        } else {
            rig.FRun.ActDbgStepExecute();
        }
        EXPECT_FALSE(rig.FScript.CaretMoves.empty());
        // At top speed the caret still moves, as the check above proves, but is not shown;
        // otherwise each move is shown once.
        EXPECT_EQ(rig.FScript.CaretShows, c.Shown ? int(rig.FScript.CaretMoves.size()) : 0) << c.Position;
    }
}
