#pragma once

#include "project/pixel.h"

#include <QDialog>

class QFrame;
class QSpinBox;
class TColorPicker;

// Colour, fade and brightness for the fill tool. Each colour component has a
// picker bar and a spin edit that follow each other; the swatch shows the
// plain colour.
class TFillDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFillDlg(QWidget* parent);

    // The colour of the three spin edits, 0x00BBGGRR.
    TColor DlgColor() const;
    void SetDlgColor(TColor value);
    int FadeValue() const;
    void SetFadeValue(int value);
    int BrightValue() const;
    void SetBrightValue(int value);

    // The stored values of the spin edits came back: pickers and swatch follow.
    void RestoreProperties();

    TColorPicker* R() const { return FR; }
    TColorPicker* G() const { return FG; }
    TColorPicker* B() const { return FB; }
    QSpinBox* ER() const { return FER; }
    QSpinBox* EG() const { return FEG; }
    QSpinBox* EB() const { return FEB; }
    QSpinBox* Fade() const { return FFade; }
    QSpinBox* Bright() const { return FBright; }
    QFrame* Col() const { return FCol; }

private:
    // The sender tells a handler whether it runs as the echo of its partner.
    void RChanged(QObject* sender);
    void GChanged(QObject* sender);
    void BChanged(QObject* sender);
    void ERChange(QObject* sender);
    void EGChange(QObject* sender);
    void EBChange(QObject* sender);
    void UpdateSwatch();

    TColorPicker* FR;
    TColorPicker* FG;
    TColorPicker* FB;
    QSpinBox* FER;
    QSpinBox* FEG;
    QSpinBox* FEB;
    QFrame* FCol;
    QSpinBox* FFade;
    QSpinBox* FBright;
};
