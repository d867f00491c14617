#pragma once

#include "project/owninglist.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QTimer;
class TDocument;
class TPixel;

// Shows what the script debugger's pixels look like on the virtual screen.
// A script at the top speed shows far more states than a display can: the
// states between two refreshes only go into the template, and the last of
// them is painted.
class TDebugDisplay : public QObject {
    Q_OBJECT
public:
    explicit TDebugDisplay(TDocument& document, QObject* parent = nullptr);

    // Paints the colours just taken into the template now.
    void SetShowNow(std::function<void()> show) { FShowNow = std::move(show); }

    // Paints the given pixels' colours now (a debugging state).
    void ShowPixels(const TOwningList<TPixel>& pixels);
    // Takes the pixels' colours now and paints them with the next refresh,
    // at most RefreshPeriodMs apart.
    void ShowPixelsAtRefresh(const TOwningList<TPixel>& pixels);
    // Paints a state still waiting for its refresh now.
    void FinishPendingShow();
    static constexpr int RefreshPeriodMs = 16;
    // The project goes: no state of it is painted any more.
    void Drop();

private:
    TDocument& FDocument;
    QTimer* FRefreshTimer;
    std::function<void()> FShowNow;
    QElapsedTimer FLastShown;
    bool FShowPending = false;
};
