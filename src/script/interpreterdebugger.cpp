// The debugger's commands and its run timer: how steps reach the interpreter.

#include "interpreter.h"

void TInterpreter::ActDbgStepExecute()
{
    const QString text = FetchLine();
    ExecuteLine(text);
    MoveCaret(FNextLine);
}

void TInterpreter::ActAutoRunExecute()
{
    SetRunInterval();
    if (FDebug)
        EnableRunTimer();
}

void TInterpreter::ActRunToExecute()
{
    FRunToLine = FHost.CaretLine();
    SetRunInterval();
    EnableRunTimer();
    // The target shows its colour at once, not only from the first tick on.
    FHost.RepaintEditor();
}

void TInterpreter::ActDbgStopExecute()
{
    StopRun();
    // The target line loses its colour.
    FHost.RepaintEditor();
}

void TInterpreter::StopRun()
{
    FRunTimerEnabled = false;
    FHost.StopRunTimer();
    FWaitCounter = 0;
    FRunToLine = 0;
}

void TInterpreter::EnableRunTimer()
{
    FRunTimerEnabled = true;
    FHost.StartRunTimer(FRunInterval);
}

void TInterpreter::SetRunInterval()
{
    FRunInterval = RunIntervalOf(FRunSpeed);
    // A running timer takes a new interval at once.
    if (FRunTimerEnabled)
        FHost.StartRunTimer(FRunInterval);
}

void TInterpreter::RunSpeedChange(int position)
{
    FRunSpeed = position;
    SetRunInterval();
    FRunSpeedHint = RunSpeedHintOf(position);
}

void TInterpreter::RunTimerTimer()
{
    if (FWaitCounter >= 0) {
        ShowDebugPixels();
        FadeStep();
        --FWaitCounter;
        if (FWaitCounter < 0)
            MoveCaret(FNextLine);
        return;
    }
    const QString text = FetchLine();
    ExecuteLine(text);
    if (FNextLine == FRunToLine || FHost.Breakpoint(FNextLine))
        StopRun();
    // During a wait the caret stays on the line that holds it.
    if (FWaitCounter != 0)
        MoveCaret(FNextLine - 1);
    else
        MoveCaret(FNextLine);
}

bool TInterpreter::SpecialLineColors(qint32 line, TColor& foreground, TColor& background) const
{
    constexpr TColor Yellow = 0x00FFFF;
    constexpr TColor Blue = 0xFF0000;
    constexpr TColor Red = 0x0000FF;
    if (line <= 0)
        return false;
    if (line == FNextLine) {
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

int TInterpreter::RunIntervalOf(int position)
{
    switch (position) {
    case 0: return 1000;
    case 1: return 500;
    case 2: return 200;
    case 3: return 100;
    default: return 1;
    }
}

QString TInterpreter::RunSpeedHintOf(int position)
{
    switch (position) {
    case 0: return QStringLiteral("Auto-execute: 1 step per 1 second");
    case 1: return QStringLiteral("Auto-execute: 2 steps per 1 second");
    case 2: return QStringLiteral("Auto-execute: 5 steps per 1 second");
    case 3: return QStringLiteral("Auto-execute: 10 steps per 1 second");
    default: return QStringLiteral("Auto-execute on maximum speed, CPU limited");
    }
}
