#pragma once

#include "project/effects.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QSettings;
class QSpinBox;
class QWidget;
class TColorButton;

// The parameters of an effect. One dialog serves every effect and shows the
// rows that effect uses; the values stay from one effect to the next, so a
// colour or a frame time chosen once carries over. Every change is
// announced, so that the virtual screen can play what OK would write.
class TEffectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEffectDlg(QWidget* parent);

    // Readies the dialog for one effect: its rows, its title, and what the
    // two choices about the target can offer (pixels: how many are
    // selected; rows: how many frames are chosen, after which one).
    void Prepare(Effects::TKind kind, int selectedPixels, int chosenRows, int lastChosenRow);

    Effects::TKind Kind() const { return FKind; }
    Effects::TParams Params() const;
    // Only the selected pixels take part (else all of them).
    bool OnlySelected() const;
    // The frames replace the chosen rows (else they follow them).
    bool ReplaceChosen() const;

    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

    TColorButton* Colour() const { return FColour; }
    TColorButton* Background() const { return FBackground; }
    QSpinBox* Frames() const { return FFrames; }
    QSpinBox* Time() const { return FTime; }
    QSpinBox* Width() const { return FWidth; }
    QComboBox* Direction() const { return FDirection; }
    QCheckBox* Reverse() const { return FReverse; }
    QSpinBox* Bright() const { return FBright; }
    QSpinBox* Fade() const { return FFade; }
    QComboBox* FadeWay() const { return FFadeWay; }
    QCheckBox* KeepColours() const { return FKeepColours; }
    QSpinBox* Seed() const { return FSeed; }
    QCheckBox* Selected() const { return FSelected; }
    QCheckBox* Replace() const { return FReplace; }
    QLabel* Summary() const { return FSummary; }
    // Whether the effect uses a row: the row's control is shown.
    bool RowShown(QWidget* control) const;

signals:
    void ParamsChanged();

private:
    void UpdateSummary();

    Effects::TKind FKind = Effects::TKind::Chase;
    int FChosenRows = 0;
    int FLastChosenRow = -1;
    QFormLayout* FForm;
    TColorButton* FColour;
    TColorButton* FBackground;
    QSpinBox* FFrames;
    QSpinBox* FTime;
    QSpinBox* FWidth;
    QComboBox* FDirection;
    QCheckBox* FReverse;
    QSpinBox* FBright;
    QSpinBox* FFade;
    QComboBox* FFadeWay;
    QCheckBox* FKeepColours;
    QSpinBox* FSeed;
    QCheckBox* FSelected;
    QCheckBox* FReplace;
    QLabel* FSummary;
    QDialogButtonBox* FButtons;
};
