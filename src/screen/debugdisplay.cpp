/*
 * Paints debugger colours either at once or with the next refresh. A deferred state goes only into
 * the template and arms a single-shot timer; later states overwrite it there, and the timeout
 * paints what the template then holds. An immediate paint cancels that wait and restarts the clock
 * that spaces the refreshes.
 */
#include "debugdisplay.h"

#include "document/document.h"

#include <QTimer>
#include <algorithm>

TDebugDisplay::TDebugDisplay(TDocument& document, QObject* parent)
    : QObject(parent), FDocument(document), FRefreshTimer(new QTimer(this))
{
    FRefreshTimer->setSingleShot(true);
    connect(FRefreshTimer, &QTimer::timeout, this, &TDebugDisplay::FinishPendingShow);
}

void TDebugDisplay::ShowPixels(const TOwningList<TPixel>& pixels)
{
    TProject* project = FDocument.Project();
    if (!project)
        return;
    FShowPending = false;
    FRefreshTimer->stop();
    project->TakeShownColours(&pixels);
    if (FShowNow)
        FShowNow();
    FLastShown.start();
}

void TDebugDisplay::ShowPixelsAtRefresh(const TOwningList<TPixel>& pixels)
{
    TProject* project = FDocument.Project();
    if (!project)
        return;
    // The template holds the colours until the picture is drawn; copying
    // them keeps the project's modified flag.
    project->ApplyPixels(&pixels, false);
    FShowPending = true;
    // Restarting the timer here would let a steady stream of states postpone the paint forever.
    if (FRefreshTimer->isActive())
        return;
    // 5 ms after a paint the wait is 11 ms; after 40 ms, or before the first paint, it is 0.
    const qint64 since = FLastShown.isValid() ? FLastShown.elapsed() : RefreshPeriodMs;
    FRefreshTimer->start(int(std::max<qint64>(0, RefreshPeriodMs - since)));
}

void TDebugDisplay::FinishPendingShow()
{
    if (!FShowPending)
        return;
    FShowPending = false;
    FRefreshTimer->stop();
    if (TProject* project = FDocument.Project())
        ShowPixels(project->Template().Pixels());
}

void TDebugDisplay::Drop()
{
    FShowPending = false;
    FRefreshTimer->stop();
}
