#pragma once

#include "controls.h"
#include "project/generator.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSettings;
class QSpinBox;

// The values from which a new project's layout is generated. The matrix
// sizes always show the layout that Create makes: rows of X pixels, as many
// rows (Y) as the count needs.
class TNewPrjDlg : public QDialog {
    Q_OBJECT
public:
    // Large installations hang on several controllers, so the count is not
    // held to what one pixel map can name.
    static constexpr int MaxPixelCount = MaxNewPixelCount;

    explicit TNewPrjDlg(QWidget* parent);

    // The layout values as the dialog's controls hold them now.
    TNewProjectValues Values() const;

    // Centres the dialog on the window that shows the virtual screen, or on
    // the main window while that panel is hidden.
    void PlaceNear();
    // Centres the dialog on the given outer bounds; a dialog at least as tall
    // goes 25 pixels under them instead, so it hides nothing of them.
    void PlaceNear(const QRect& reference);

    // The caller opens the dialog's own section of the settings.
    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

    QSpinBox* EdPxCnt() const { return FEdPxCnt; }
    QGroupBox* PlacePxMode() const { return FPlacePxMode; }
    // The buttons of the pixel placement, their ids being the item indexes.
    QButtonGroup* PlacePxModeItems() const;
    QGroupBox* MatrixSz() const { return FMatrixSz; }
    QSpinBox* EdMX() const { return FEdMX; }
    QSpinBox* EdMY() const { return FEdMY; }
    QSpinBox* EdClCnt() const { return FEdClCnt; }
    QGroupBox* PlaceClMode() const { return FPlaceClMode; }
    QButtonGroup* PlaceClModeItems() const;
    QSpinBox* EdWidth() const { return FEdWidth; }
    QSpinBox* EdHeight() const { return FEdHeight; }
    // Offered only for more lamps than one controller takes.
    QCheckBox* SplitCtl() const { return FSplitCtl; }
    QSpinBox* EdCtlLamps() const { return FEdCtlLamps; }
    QPushButton* BtnCreate() const { return FBtnCreate; }
    QPushButton* BtnCancel() const { return FBtnCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void PlacePxModeClick();
    void EdClCntChange();
    void EdPxCntChange();
    void EdMXChange();
    void EdMYChange();
    void SplitCtlChange();
    // More lamps than one controller takes: the dialog offers to split them.
    bool OffersControllerSplit() const;
    void ShowControllerSplit();
    // The fewest pixels a row may have: more rows than Y can show would not
    // be what the dialog says.
    int NarrowestMatrix() const;
    // Rows of the given width (held to what the count allows), and as many
    // of them as the count makes.
    void ShowMatrix(int columns);

    QSpinBox* FEdPxCnt;
    TRadioGroup* FPlacePxMode;
    QGroupBox* FMatrixSz;
    QSpinBox* FEdMX;
    QSpinBox* FEdMY;
    QSpinBox* FEdClCnt;
    TRadioGroup* FPlaceClMode;
    QSpinBox* FEdWidth;
    QSpinBox* FEdHeight;
    QCheckBox* FSplitCtl;
    QSpinBox* FEdCtlLamps;
    QLabel* FCtlLampsLabel;
    QPushButton* FBtnCreate;
    QPushButton* FBtnCancel;
    // True while a handler sets the matrix sizes, so that their own change
    // handlers do not answer with a second adjustment.
    bool FAdjusting = false;
};
