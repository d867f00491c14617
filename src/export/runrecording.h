#pragma once

#include "gifwriter.h"
#include "screenpicture.h"

#include "project/owninglist.h"

#include <QImage>
#include <QString>

class TPixel;
class TProject;

// A GIF of what a script run shows, at the controller's pace. It plays once:
// a recording, not a loop.
//
// The controller waits in steps of 10 ms, and executing commands takes it no
// time. The run timer shows every wait step: a line "WT=nn" is followed by
// nn+1 ticks that each show the pixels and then fade them one step, giving
// the states S0 ... Snn. The controller shows S0 ... S(nn-1) for 10 ms each
// and Snn for no time, because the next commands run at once. So a tick that
// starts with the wait counter at 1 or more lasts 10 ms, and one that starts
// at 0 lasts nothing, as does the first tick of a run, which shows the
// pixels before the first line. Pictures that last nothing are left out,
// except the run's final picture: it is what stays on the lamps.
class TRunRecording {
public:
    TRunRecording(TProject& project, const QString& fileName, double scale = 1);

    // Before each tick of the run timer, with the interpreter's wait counter
    // as the tick finds it.
    void StartTick(qint32 waitCounter);
    // The picture of these pixels, as a tick shows it.
    void Show(const TOwningList<TPixel>& pixels);
    // Writes the final picture and puts the file in place: the error's
    // text, or empty.
    QString Finish();

private:
    TProject& FProject;
    TScreenPicture FScreen;
    TGifWriter FGif;
    // The tick being made shows its picture this long, in centiseconds.
    qint64 FTickLength = 0;
    // The picture shown last: whether it stays depends on what follows.
    QImage FShown;
    qint64 FShownLength = 0;
};
