#pragma once

#include "controls.h"
#include "project/picturesampler.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSettings;

// How a picture goes into the frames: its fit over the pixels, and whether
// it replaces the selected frame's colours or becomes a new frame. An
// animation always becomes new frames, one per picture; the dialog says how
// many and where.
class TImportImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportImageDlg(QWidget* parent);

    // Shows the file about to be imported and offers the targets it allows:
    // into the selected frame (the current row) only for a still picture
    // while a row is chosen; new frames go after the last chosen row. Rows
    // are -1 when none is chosen.
    void Prepare(const QString& fileName, QSize size, int pictures, int currentRow, int lastChosenRow);

    TImageFit Fit() const;
    bool IntoSelected() const;

    // The caller opens the dialog's own section of the settings. Only the
    // fit is kept: the target depends on the frames of the moment.
    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

    QLabel* FileInfo() const { return FFileInfo; }
    TRadioGroup* FitItems() const { return FFit; }
    TRadioGroup* Target() const { return FTarget; }
    QLabel* TargetInfo() const { return FTargetInfo; }
    QPushButton* BtnOk() const { return FBtnOk; }
    QPushButton* BtnCancel() const { return FBtnCancel; }

private:
    QLabel* FFileInfo;
    TRadioGroup* FFit;
    TRadioGroup* FTarget;
    QLabel* FTargetInfo;
    QPushButton* FBtnOk;
    QPushButton* FBtnCancel;
    // The target the user chose last, offered again when it is possible.
    bool FIntoWanted = true;
};
