/*
 * Feeds random script text to two interpreters and checks after each operation that their states
 * keep within bounds and stay equal. A seeded generator glues pieces into tokens and tokens into
 * lines, and both rigs load the same lines. The test then draws one operation at a time, such as a
 * step, a timer tick, a run to a line or a stop, and applies it to one rig after the other.
 * CheckState looks at one rig alone, SameState at the pair. With the seed fixed, a failing script
 * and operation come back on the next run.
 */
#include "debuggerfixture.h"

#include <random>

namespace {

// Pieces that random tokens are glued from: keywords, operands, their
// lower-case look-alikes, operators, blanks and bytes that are none of these.
const char* const Pieces[] = {
    "END", "PC=", "GC=", "GF=", "PF=", "PB=", "GB=", "V",   "LV",  "CLR", "NEG",  "REV",  "RPT",
    "RST", "INF", "WT=", "PNT", "PM=", "TP",  "RD",  "RP",  "V3",  "Vf",  "00",   "01",   "7F",
    "80",  "FF",  "0",   "G",   "=",   "<",   ">",   "!",   "+",   "-",   "*",    "/",    "%",
    "end", "rpt", "inf", "LV0", "LV1", "LVZ", "V0=", "V1-", "V2/", "V0%", "LV0>", "LV2!", "LV3<",
};

class TRandomScript {
public:
    explicit TRandomScript(quint32 seed) : FRandom(seed) {}

    // n must be above zero. The standard fixes the numbers mt19937 gives for a seed, so a plain
    // remainder yields the same scripts with every library, which a standard distribution would
    // not promise.
    int Below(int n) { return int(FRandom() % quint32(n)); }

    // One to four pieces follow each other without a blank. Of ten pieces about six come from the
    // table, two are a pair of hex digits, one is a printable character from 33 to 126 and one has
    // a code from 0 to 299, so control characters, blanks and codes beyond one byte occur inside
    // tokens too.
    QString Token()
    {
        QString token;
        const int pieces = 1 + Below(4);
        for (int i = 0; i < pieces; ++i) {
            const int kind = Below(10);
            if (kind < 6)
                token += QLatin1String(Pieces[Below(int(std::size(Pieces)))]);
            else if (kind < 8)
                token += QString::asprintf("%02X", Below(256));
            else if (kind < 9)
                token += QChar(char16_t(33 + Below(94)));
            else
                token += QChar(char16_t(Below(300)));
        }
        return token;
    }

    QString Line()
    {
        static const char* const Blanks[] = {" ", " ", "  ", "\t", " \t "};
        QString line;
        if (Below(5) == 0)
            line += QLatin1String(Blanks[Below(5)]);
        const int tokens = Below(9);
        for (int i = 0; i < tokens; ++i) {
            if (i > 0)
                line += QLatin1String(Blanks[Below(5)]);
            line += Token();
        }
        if (Below(8) == 0)
            line += QLatin1String(Blanks[Below(5)]);
        return line;
    }

private:
    std::mt19937 FRandom;
};

constexpr int MaxLines = 12;

// What must hold between any two steps, whatever the script did. Loops stay
// open from one script to the next, so a jump may lead beyond the lines of
// the present one; the step that fetches there ends debug mode.
void CheckState(const TDebuggerRig& rig, int pixels)
{
    // A failed ASSERT leaves only this function, so the caller has to ask HasFailure() before it
    // goes on.
    const TInterpreter& interp = rig.FInterp;
    ASSERT_GE(interp.LoopDepth(), 0);
    ASSERT_LE(interp.LoopDepth(), TInterpreter::MaxLoops);
    ASSERT_GE(interp.ResumeColumn(), 0);
    ASSERT_GE(interp.WaitCounter(), -1);
    // Lines count from 1, which leaves 0 to mean that no line is next. The run timer must not
    // outlive debug mode.
    if (interp.Debug()) {
        ASSERT_GE(interp.NextLine(), 1);
        ASSERT_LE(interp.NextLine(), MaxLines);
    } else {
        ASSERT_EQ(interp.NextLine(), 0);
        ASSERT_FALSE(rig.FRun.RunTimerEnabled());
    }
    ASSERT_EQ(rig.FRun.RunTimerEnabled(), rig.FScript.TimerRunning);
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(interp.Vars(i), 0);
    ASSERT_NE(interp.DebugPixels(), nullptr);
    ASSERT_EQ(interp.DebugPixels()->Count(), pixels);
    for (const int line : rig.FScript.CaretMoves) {
        ASSERT_GE(line, 0);
        ASSERT_LE(line, MaxLines);
    }
}

bool SameState(const TDebuggerRig& a, const TDebuggerRig& b)
{
    const TInterpreter& x = a.FInterp;
    const TInterpreter& y = b.FInterp;
    bool same = x.Debug() == y.Debug() && x.NextLine() == y.NextLine() && x.ResumeColumn() == y.ResumeColumn()
                && x.WaitCounter() == y.WaitCounter() && a.FRun.RunToLine() == b.FRun.RunToLine()
                && a.FRun.RunTimerEnabled() == b.FRun.RunTimerEnabled() && x.PenColor() == y.PenColor()
                && x.PenFade() == y.PenFade() && x.PenBright() == y.PenBright() && x.Reverse() == y.Reverse()
                && x.LoopDepth() == y.LoopDepth() && a.FScript.ShowCount == b.FScript.ShowCount
                && a.FScript.CaretMoves == b.FScript.CaretMoves
                && PixelValues(*x.DebugPixels()) == PixelValues(*y.DebugPixels());
    for (int i = 0; i < 16; ++i)
        same = same && x.Vars(i) == y.Vars(i);
    // Entered only if the depths agreed above, so neither stack is read beyond its depth.
    for (int i = 0; i < x.LoopDepth() && same; ++i)
        same = x.LoopStack(i) == y.LoopStack(i);
    return same;
}

} // namespace

// Two interpreters run every script side by side, one with its line cache
// and one reading every line afresh: they must agree after every operation.
TEST(InterpreterFuzzTest, RandomLinesAlwaysFinishTheirStep)
{
    TRandomScript random(20240611);
    int lines = 0;
    int steps = 0;
    int ends = 0;
    TDebuggerRig cached;
    TDebuggerRig plain;
    plain.FInterp.SetLineCache(false);
    cached.FScript.KeepShows = plain.FScript.KeepShows = false;
    for (int script = 0; script < 500; ++script) {
        QStringList text;
        const int count = 1 + random.Below(MaxLines);
        for (int i = 0; i < count; ++i)
            text << random.Line();
        lines += count;
        // One script in twenty gets 257 to 260 pixels, more than the 256 that two hex digits can
        // number; the others get 0 to 23, so a project without pixels occurs as well.
        const int pixels = random.Below(20) == 0 ? 257 + random.Below(4) : random.Below(24);

        // The interpreters go on from script to script, as the program's does.
        for (TDebuggerRig* rig : {&cached, &plain}) {
            rig->FProject.Template().Pixels().Clear();
            rig->FInterp.Seed(quint32(script));
            rig->Load(text, pixels);
            rig->Start();
        }
        for (int op = 0; op < 150; ++op) {
            if (!cached.FInterp.Debug())
                ++ends;
            // Drawn before the loop over the rigs, so that both get the same operation, line and
            // speed.
            const int choice = random.Below(100);
            const int target = 1 + random.Below(count);
            const int speed = random.Below(5);
            for (TDebuggerRig* rig : {&cached, &plain}) {
                TInterpreter& interp = rig->FInterp;
                TDebugRun& run = rig->FRun;
                if (!interp.Debug())
                    rig->Start();
                if (choice < 55) {
                    run.ActDbgStepExecute();
                } else if (choice < 85) {
                    if (!run.RunTimerEnabled())
                        run.ActAutoRunExecute();
                    run.RunTimerTimer();
                } else if (choice < 89) {
                    rig->FScript.Caret = target;
                    run.ActRunToExecute();
                } else if (choice < 93) {
                    run.ActDbgStopExecute();
                } else if (choice < 97) {
                    run.RunSpeedChange(speed);
                } else {
                    rig->FProject.SetDebugMode(false);
                }
                CheckState(*rig, pixels);
            }
            // Counts the single steps and the timer ticks, 85 choices in 100: of 500 * 150 = 75000
            // operations about 63750.
            steps += choice < 85;
            const bool same = SameState(cached, plain);
            cached.FScript.CaretMoves.clear();
            plain.FScript.CaretMoves.clear();
            if (!same || ::testing::Test::HasFailure()) {
                ADD_FAILURE() << "script " << script << ", operation " << op << ":\n"
                              << text.join('\n').toStdString() << "\ncached: " << cached.Dump()
                              << "\nplain:  " << plain.Dump();
                return;
            }
        }
    }
    // A script has 6.5 lines on average, so 500 of them give about 3250. These limits catch a
    // generator or a start that has quietly ceased to give the interpreters work.
    EXPECT_GE(lines, 3000);
    EXPECT_GT(steps, 50000);
    EXPECT_GT(ends, 1000);
}
