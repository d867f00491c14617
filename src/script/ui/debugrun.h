#pragma once

#include "script/core/interpreter.h"

#include <QString>

// What the debugger's run needs of the script panel: its timer.
class TRunTimerHost {
public:
    virtual ~TRunTimerHost() = default;
    // Starting a running timer starts it afresh with the new interval.
    virtual void StartRunTimer(int interval) = 0;
    virtual void StopRunTimer() = 0;
};

// The debugger's run control: the Step, Run, Run to line and Stop commands,
// the run timer at one of five speeds, the target line, and the editor's
// colours of the next line and the target. It drives the interpreter, the
// controller's machine, as its clock; the machine knows nothing of speeds.
class TDebugRun : public TInterpreterClock {
public:
    static constexpr int MaxRunSpeed = 4;

    // The machine's editor is the one whose colours this run decides.
    TDebugRun(TInterpreter& machine, TInterpreterHost& editor, TRunTimerHost& timer);
    ~TDebugRun() override;
    TDebugRun(const TDebugRun&) = delete;
    TDebugRun& operator=(const TDebugRun&) = delete;

    TInterpreter& Machine() const { return FMachine; }

    void ActDbgStepExecute();
    void ActAutoRunExecute();
    void ActRunToExecute();
    void ActDbgStopExecute();
    void StopRun();
    void SetRunInterval();
    // The speed track bar moved to this position.
    void RunSpeedChange(int position);
    void RunTimerTimer();

    // Text and background colour of an editor line in debug mode; false for
    // a line drawn in the editor's own colours.
    bool SpecialLineColors(qint32 line, TColor& foreground, TColor& background) const;

    static int RunIntervalOf(int position);
    static QString RunSpeedHintOf(int position);

    qint32 RunToLine() const { return FRunToLine; }
    bool RunTimerEnabled() const { return FMachine.Clocked(); }
    int RunInterval() const { return FRunInterval; }
    int RunSpeed() const { return FRunSpeed; }
    const QString& RunSpeedHint() const { return FRunSpeedHint; }

    // TInterpreterClock
    bool StopBefore(int line) const override { return line == FRunToLine; }
    bool FollowCaret() const override { return !AtMaxSpeed(); }
    void ClockStopped() override;

private:
    bool AtMaxSpeed() const { return FMachine.Clocked() && RunIntervalOf(FRunSpeed) == 1; }
    void EnableRunTimer();

    TInterpreter& FMachine;
    TInterpreterHost& FEditor;
    TRunTimerHost& FTimer;
    qint32 FRunToLine = 0;
    int FRunInterval = 1;
    int FRunSpeed = 0;
    QString FRunSpeedHint;
};
