/*
 * Carries the debugger's commands to the interpreter and paces it with the panel's timer. Each
 * timer tick becomes one machine Tick. StopRun only stops the machine's clock; the timer and the
 * target line are reset in ClockStopped, the machine's callback.
 */
#include "debugrun.h"

TDebugRun::TDebugRun(TInterpreter& machine, TInterpreterHost& editor, TRunTimerHost& timer)
    : FMachine(machine), FEditor(editor), FTimer(timer), FRunSpeedHint(QStringLiteral("Auto-execute speed"))
{
    FMachine.SetClock(this);
}

TDebugRun::~TDebugRun()
{
    // The machine must outlive this object, and would otherwise keep a pointer to a destroyed
    // clock.
    FMachine.SetClock(nullptr);
}

void TDebugRun::ActDbgStepExecute()
{
    FMachine.Step();
}

void TDebugRun::ActAutoRunExecute()
{
    // FRunInterval starts at 1 while speed 0 means 1000, so the interval has to be derived before
    // the first start.
    SetRunInterval();
    if (FMachine.Debug())
        EnableRunTimer();
}

void TDebugRun::ActRunToExecute()
{
    // Set before the clock starts, so that StopBefore knows the target from the first tick.
    FRunToLine = FEditor.CaretLine();
    SetRunInterval();
    EnableRunTimer();
    // The target shows its colour at once, not only from the first tick on.
    FEditor.RepaintEditor();
}

void TDebugRun::ActDbgStopExecute()
{
    StopRun();
    // The target line loses its colour.
    FEditor.RepaintEditor();
}

void TDebugRun::StopRun()
{
    FMachine.StopClock();
}

void TDebugRun::ClockStopped()
{
    FTimer.StopRunTimer();
    // Lines count from 1, so 0 means no target.
    FRunToLine = 0;
}

void TDebugRun::EnableRunTimer()
{
    FMachine.StartClock();
    FTimer.StartRunTimer(FRunInterval);
}

void TDebugRun::SetRunInterval()
{
    FRunInterval = RunIntervalOf(FRunSpeed);
    // A running timer takes a new interval at once.
    if (FMachine.Clocked())
        FTimer.StartRunTimer(FRunInterval);
}

void TDebugRun::RunSpeedChange(int position)
{
    FRunSpeed = position;
    SetRunInterval();
    FRunSpeedHint = RunSpeedHintOf(position);
}

void TDebugRun::RunTimerTimer()
{
    FMachine.Tick();
}

bool TDebugRun::SpecialLineColors(qint32 line, TColor& foreground, TColor& background) const
{
    // Colours hold red in the lowest byte: 0x0000FF is red, 0xFF0000 blue.
    constexpr TColor Yellow = 0x00FFFF;
    constexpr TColor Blue = 0xFF0000;
    constexpr TColor Red = 0x0000FF;
    if (line <= 0)
        return false;
    // Tested before the target, so a line that is both shows as the next line.
    if (line == FMachine.NextLine()) {
        foreground = Yellow;
        background = Blue;
        return true;
    }
    if (line == FRunToLine) {
        foreground = Yellow;
        background = Red;
        return true;
    }
    return false;
}

int TDebugRun::RunIntervalOf(int position)
{
    switch (position) {
    case 0: return 1000;
    case 1: return 500;
    case 2: return 200;
    case 3: return 100;
    // Position 4 and values out of range. AtMaxSpeed recognises top speed by this 1, so no slower
    // position may return it.
    default: return 1;
    }
}

// The rates follow from RunIntervalOf and must change with it: 200 ms gives 1000 / 200 = 5 steps
// per second.
QString TDebugRun::RunSpeedHintOf(int position)
{
    switch (position) {
    case 0: return QStringLiteral("Auto-execute: 1 step per 1 second");
    case 1: return QStringLiteral("Auto-execute: 2 steps per 1 second");
    case 2: return QStringLiteral("Auto-execute: 5 steps per 1 second");
    case 3: return QStringLiteral("Auto-execute: 10 steps per 1 second");
    default: return QStringLiteral("Auto-execute on maximum speed, CPU limited");
    }
}
