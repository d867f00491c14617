// The machine's clock: how steps and ticks reach the interpreter.

#include "interpreter.h"

void TInterpreter::Step()
{
    const QString text = FetchLine();
    ExecuteLine(text);
    MoveCaret(FNextLine);
}

void TInterpreter::StartClock()
{
    FClocked = true;
}

void TInterpreter::StopClock()
{
    FClocked = false;
    FWaitCounter = 0;
    if (FClock)
        FClock->ClockStopped();
}

void TInterpreter::Tick()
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
    if ((FClock && FClock->StopBefore(FNextLine)) || FHost.Breakpoint(FNextLine))
        StopClock();
    // During a wait the caret stays on the line that holds it.
    if (FWaitCounter != 0)
        MoveCaret(FNextLine - 1);
    else
        MoveCaret(FNextLine);
}
