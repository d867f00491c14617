#pragma once

#include "project/lampclipboard.h"
#include "screen/screenpick.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <memory>
#include <vector>

class QWidget;
class TActions;
class TDocument;
class TLogSink;
class TMatrixDlg;
class TPixel;
class TStripDlg;
class TWiringDlg;
class TWorkScreen;

// The commands that lay out a real installation in template design: lamps
// in strips and grids at a clicked point, copied and pasted with their
// clones, and numbered in the order their wire runs.
class TLayoutCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        TWorkScreen& Screen;
        TLogSink& Log;
        QWidget& Main;
    };
    explicit TLayoutCommands(const TUses& uses);
    ~TLayoutCommands();

    void Wire(const TActions& actions);

    void AddStrip();
    void AddMatrix();
    void WiringOrder();
    void CopyLamps();
    void PasteLamps();

    TStripDlg& StripDialog() const { return *FStripDlg; }
    TMatrixDlg& MatrixDialog() const { return *FMatrixDlg; }
    TWiringDlg& WiringDialog() const { return *FWiringDlg; }

private:
    class TPlacePick;
    class TWirePick;
    bool InTemplateDesign() const;
    // The selected pixels, in their places.
    std::vector<TPixel*> SelectedPixels() const;
    // Waits for the click that places the lamps; their first at the click.
    void PlaceOnClick(const QString& text, std::vector<QPoint> offsets);
    // The screen dropped the pick; it goes.
    void Dropped(TScreenPick* pick);

    TUses FUses;
    // The windows may go in any order at the end.
    QPointer<TWorkScreen> FScreen;
    std::unique_ptr<TStripDlg> FStripDlg;
    std::unique_ptr<TMatrixDlg> FMatrixDlg;
    std::unique_ptr<TWiringDlg> FWiringDlg;
    std::unique_ptr<TScreenPick> FPick;
    QMetaObject::Connection FItemsWatch;
    // Pastes of the same copy step on, so that they do not cover each other.
    int FPastes = 0;
};
