/*
 * Asks how to split a layout and reports each change at once, without doing the split itself. The
 * radio buttons hold the way and two spin boxes hold one amount each, with only the box that fits
 * the way enabled. Way and Amount read the widgets directly, so there is no second copy of the
 * state to keep in step. The owner can answer Changed by reading both and calling SetSummary.
 */
#include "splitcontrollersdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TSplitControllersDlg::TSplitControllersDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SplitControllersDlg"));
    setWindowTitle(QStringLiteral("Split into controllers"));
    FByCount = new QRadioButton(QStringLiteral("At most N lamps per controller, in wiring order"), this);
    FByCount->setObjectName(QStringLiteral("ByCount"));
    FByColumns = new QRadioButton(QStringLiteral("By columns of the layout"), this);
    FByColumns->setObjectName(QStringLiteral("ByColumns"));
    FByRows = new QRadioButton(QStringLiteral("By rows of the layout"), this);
    FByRows->setObjectName(QStringLiteral("ByRows"));
    // Set before the signals are connected, so building the dialog emits no Changed.
    FByCount->setChecked(true);
    FCount = new QSpinBox(this);
    FCount->setObjectName(QStringLiteral("CountSpin"));
    FCount->setRange(1, MaxLamps);
    FCount->setValue(MaxLamps);
    FBlocks = new QSpinBox(this);
    FBlocks->setObjectName(QStringLiteral("BlocksSpin"));
    FBlocks->setRange(1, 1000);
    FBlocks->setValue(2);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("Summary"));
    auto* grid = new QGridLayout;
    grid->addWidget(FByCount, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("N:"), this), 0, 1);
    grid->addWidget(FCount, 0, 2);
    grid->addWidget(FByColumns, 1, 0);
    grid->addWidget(FByRows, 2, 0);
    // Spans the rows of both block ways, which share the one K.
    grid->addWidget(new QLabel(QStringLiteral("K:"), this), 1, 1, 2, 1);
    grid->addWidget(FBlocks, 1, 2, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(FSummary);
    layout->addWidget(buttons);
    const auto follow = [this] {
        FCount->setEnabled(Way() == ByCount);
        FBlocks->setEnabled(Way() != ByCount);
        emit Changed();
    };
    // A switch toggles two buttons, the old one off and the new one on. Acting only on the second
    // gives one Changed per switch.
    for (QRadioButton* button : {FByCount, FByColumns, FByRows})
        connect(button, &QRadioButton::toggled, this, [follow](bool on) {
            if (on)
                follow();
        });
    connect(FCount, &QSpinBox::valueChanged, this, follow);
    connect(FBlocks, &QSpinBox::valueChanged, this, follow);
    // follow has not run yet, so the state that fits ByCount is set by hand.
    FBlocks->setEnabled(false);
}

TSplitControllersDlg::TWay TSplitControllersDlg::Way() const
{
    if (FByColumns->isChecked())
        return ByColumns;
    if (FByRows->isChecked())
        return ByRows;
    return ByCount;
}

// The box not in use keeps its value: N at 256 and K at 2 give 256 for ByCount, 2 after a switch
// to ByRows, and 256 again on the way back.
int TSplitControllersDlg::Amount() const
{
    return Way() == ByCount ? FCount->value() : FBlocks->value();
}

void TSplitControllersDlg::SetSummary(const QString& text)
{
    FSummary->setText(text);
}

QRadioButton* TSplitControllersDlg::WayButton(TWay way) const
{
    switch (way) {
    case ByColumns: return FByColumns;
    case ByRows: return FByRows;
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case ByCount: break;
    }
    return FByCount;
}
