#pragma once

#include "appsettings.h"

#include <QDialog>
#include <QToolButton>

class QCheckBox;
class QRadioButton;
class QSpinBox;

// A button that shows a colour and lets the user choose another.
class TColorButton : public QToolButton {
    Q_OBJECT
    // 0x00BBGGRR, as every colour of the program.
    Q_PROPERTY(int buttonColor READ ButtonColorValue WRITE SetButtonColorValue)
public:
    explicit TColorButton(QWidget* parent);
    TColor ButtonColor() const { return FColor; }
    void SetButtonColor(TColor value);

signals:
    void ColorChanged();

private:
    int ButtonColorValue() const { return int(FColor); }
    void SetButtonColorValue(int value) { SetButtonColor(TColor(value) & 0xFFFFFF); }
    void Choose();

    TColor FColor = 0;
};

// The options dialog: an editor of the settings. Each change of a control
// goes to the settings at once (there is no Cancel: every change stays), and
// the controls follow the settings however they change.
class TOpt : public QDialog {
    Q_OBJECT
public:
    TOpt(QWidget* parent, TSettings& settings);

    // The values as the controls show them.
    TOptionValues Values() const;
    // Hands the values to the settings, as the user's changes are handed.
    void SetValues(const TOptionValues& values);

signals:
    // The dialog went: the autosave settings count from here.
    void Hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    // Shows the settings' value in its control.
    void ShowValue(TSettings::TKey key);
    void AutosaveChange();

    TSettings& FSettings;

    QCheckBox* FGridShow;
    QCheckBox* FGridSnap;
    QRadioButton* FGridSquare;
    QRadioButton* FGridHexagon;
    QCheckBox* FCloneVisible;
    QCheckBox* FCloneToFreeSpace;
    QRadioButton* FCloneToRight;
    QRadioButton* FCloneToBottom;
    TColorButton* FPixelColor;
    QSpinBox* FFade;
    QSpinBox* FBright;
    QSpinBox* FDuration;
    TColorButton* FBackground;
    QCheckBox* FOptimize;
    QCheckBox* FComment;
    QCheckBox* FOneFrame;
    QCheckBox* FInsertScript;
    QCheckBox* FOneInstance;
    QCheckBox* FAutosave;
    QSpinBox* FInterval;
    QCheckBox* FHideToolBar;
    QCheckBox* FOnTop;
};
