#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;
class QSpinBox;

// How the layout is cut into controllers: at most N lamps each in wiring
// order, or K blocks of columns or of rows. Every change is announced, so
// that the screen can show the split before it is made.
class TSplitControllersDlg : public QDialog {
    Q_OBJECT
public:
    enum TWay { ByCount, ByColumns, ByRows };

    explicit TSplitControllersDlg(QWidget* parent);

    TWay Way() const;
    // N lamps per controller for ByCount, K blocks otherwise.
    int Amount() const;
    // What the split gives, as the owner works it out.
    void SetSummary(const QString& text);

    QRadioButton* WayButton(TWay way) const;
    QSpinBox* CountSpin() const { return FCount; }
    QSpinBox* BlocksSpin() const { return FBlocks; }
    QLabel* Summary() const { return FSummary; }

    // A pixel map names at most this many lamps.
    static constexpr int MaxLamps = 256;

signals:
    void Changed();

private:
    QRadioButton* FByCount;
    QRadioButton* FByColumns;
    QRadioButton* FByRows;
    QSpinBox* FCount;
    QSpinBox* FBlocks;
    QLabel* FSummary;
};
