/*
 * Holds back each drawn picture until the next one arrives, then passes it to the GIF writer with
 * its tick's length.
 */
#include "runrecording.h"

#include "project/project.h"

TRunRecording::TRunRecording(TProject& project, const QString& fileName, double scale)
    : FProject(project), FScreen(project, scale), FGif(fileName, TGifWriter::glOnce)
{
}

void TRunRecording::StartTick(qint32 waitCounter)
{
    FTickLength = waitCounter >= 1 ? 1 : 0;
}

void TRunRecording::Show(const TOwningList<TPixel>& pixels)
{
    if (!FShown.isNull() && FShownLength > 0)
        FGif.Add(FShown, FShownLength);
    FProject.TakeShownColours(&pixels);
    FShown = FScreen.Draw();
    FShownLength = FTickLength;
}

QString TRunRecording::Finish()
{
    // Added even at length 0, since no later picture replaces it.
    if (!FShown.isNull())
        FGif.Add(FShown, FShownLength);
    FShown = QImage();
    return FGif.Finish();
}
