#pragma once

#include "project/options.h"

#include <QDialog>
#include <QToolButton>

class QCheckBox;
class QRadioButton;
class QSettings;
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

// The options dialog. Its controls are the program's settings: readers take
// the values at the moment they need them, and a few act at once on the
// open project.
class TOpt : public QDialog, public TOptions {
    Q_OBJECT
public:
    explicit TOpt(QWidget* parent);

    TOptionValues Values() const override;
    // Sets the controls as the user would, so their change handlers run.
    void SetValues(const TOptionValues& values);

    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The handlers act on the project only while the user can edit it, not
    // while the stored values are restored at start-up.
    static bool ProjectEditable();
    void FormShow();
    void GridShowChange();
    void GridSnapChange();
    void GridSquareChange();
    void CloneVisibleChange();
    void AutosaveChange();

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
