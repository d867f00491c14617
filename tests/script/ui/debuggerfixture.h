#pragma once

#include "script/core/interpreterfixture.h"

#include "script/ui/debugrun.h"

// The interpreter under test driven by the debugger's run, whose timer only
// records what it was told.
class TDebuggerRig : public TInterpreterRig {
public:
    // Ticks while the run timer is on, at most maxTicks times.
    int RunTicks(int maxTicks = 1000)
    {
        int ticks = 0;
        for (; ticks < maxTicks && FRun.RunTimerEnabled(); ++ticks)
            FRun.RunTimerTimer();
        return ticks;
    }

    class TFakeTimer : public TRunTimerHost {
    public:
        explicit TFakeTimer(TFakeInterpreterHost& editor) : FEditor(editor) {}
        void StartRunTimer(int interval) override
        {
            FEditor.TimerRunning = true;
            FEditor.TimerStarts.push_back(interval);
        }
        void StopRunTimer() override { FEditor.TimerRunning = false; }

    private:
        TFakeInterpreterHost& FEditor;
    };

    TFakeTimer FTimer{FScript};
    TDebugRun FRun{FInterp, FScript, FTimer};
};

class DebuggerFixture : public ::testing::Test, public TDebuggerRig {};
