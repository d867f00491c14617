#pragma once

#include "ui/panel.h"

#include "project/pixel.h"

#include <QElapsedTimer>
#include <array>

class QLabel;
class QTimer;
class TInterpreter;

// What the debugger's interpreter holds, for the user to watch while a
// script runs: the variables, the pen, the reverse flag, the open loops, the
// wait and the next line. Outside debug mode the values stay readable but
// greyed: they are what the interpreter keeps for the next debug run.
//
// The interpreter changes far more often at the top speed than a display can
// show, so a change only marks the panel; it reads the interpreter with the
// display's next refresh, and not at all while it is hidden.
class TWatchPanel : public TPanel {
    Q_OBJECT
public:
    TWatchPanel(TPanelHost* main, const TInterpreter& interpreter);

    // The interpreter's state may have changed.
    void MarkDirty();
    // Reads the interpreter now.
    void Refresh();
    // How often the panel has read the interpreter since it was made.
    quint64 RefreshCount() const { return FRefreshCount; }
    // Time between two readings: one refresh of the panel's display.
    int RefreshPeriodMs() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TValueRow {
        QLabel* Hex = nullptr;
        QLabel* Dec = nullptr;
    };

    void ShowPen(TColor color);

    const TInterpreter& FInterpreter;
    QWidget* FClient;
    std::array<TValueRow, 16> FVars;
    QLabel* FPenSwatch;
    QLabel* FPenColor;
    TValueRow FPenFade;
    TValueRow FPenBright;
    QLabel* FReverse;
    QLabel* FLoops;
    QLabel* FWaitCounter;
    QLabel* FNextLine;
    QTimer* FRefreshTimer;
    QElapsedTimer FLastRefresh;
    quint64 FRefreshCount = 0;
    bool FDirty = true;
    // The swatch is painted again only for another colour.
    TColor FSwatchColor = 0;
    bool FSwatchPainted = false;
};
