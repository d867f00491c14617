#pragma once

#include "project/layoutplan.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;
class TRadioGroup;

// "Add strip...": how many lamps, how far apart, which way from the first.
class TStripDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStripDlg(QWidget* parent);
    QSpinBox* Count() const { return FCount; }
    QSpinBox* Spacing() const { return FSpacing; }
    QComboBox* Direction() const { return FDirection; }
    QDialogButtonBox* Buttons() const { return FButtons; }

private:
    QSpinBox* FCount;
    QSpinBox* FSpacing;
    QComboBox* FDirection;
    QDialogButtonBox* FButtons;
};

// "Add matrix...": columns, rows and spacing of a grid wired row by row.
class TMatrixDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMatrixDlg(QWidget* parent);
    QSpinBox* Columns() const { return FColumns; }
    QSpinBox* Rows() const { return FRows; }
    QSpinBox* Spacing() const { return FSpacing; }
    QDialogButtonBox* Buttons() const { return FButtons; }

private:
    QSpinBox* FColumns;
    QSpinBox* FRows;
    QSpinBox* FSpacing;
    QDialogButtonBox* FButtons;
};

// "Wiring order...": along a wire drawn on the screen, or as a matrix.
class TWiringDlg : public QDialog {
    Q_OBJECT
public:
    enum TWay { wyPath = 0, wyMatrix = 1 };
    explicit TWiringDlg(QWidget* parent);
    TWay Way() const;
    LayoutPlan::TMatrixWiring Wiring() const;
    TRadioGroup* WayGroup() const { return FWay; }
    QComboBox* Lines() const { return FLines; }
    QComboBox* Turn() const { return FTurn; }
    QComboBox* Start() const { return FStart; }
    QDialogButtonBox* Buttons() const { return FButtons; }

signals:
    // The way or the matrix wiring changed: the preview follows.
    void WiringChanged();

private:
    TRadioGroup* FWay;
    QComboBox* FLines;
    QComboBox* FTurn;
    QComboBox* FStart;
    QDialogButtonBox* FButtons;
};
