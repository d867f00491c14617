/*
 * Builds the dialogs that ask for a strip, a matrix and a wiring order. The constructors set
 * starting values and limits, and callers read the fields through the accessors. The strip and
 * matrix dialogs are read after they are accepted, while the wiring dialog also signals changes so
 * that a preview can follow. Choices in the lists are turned into LayoutPlan enums by their index,
 * so the order of the entries is part of the contract.
 */
#include "layoutdlgs.h"

#include "controls.h"

#include "project/generator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The dialog is the parent and frees the buttons. Ok and Cancel end exec() with the result the
// caller tests.
QDialogButtonBox* NewButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The first item is the starting choice, as Qt selects index 0 when an empty list is filled.
QComboBox* NewCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

// Lamps closer than two radii would overlap on the screen.
constexpr int MinSpacing = 2 * 13;
constexpr int MaxSpacing = 1000;

} // namespace

TStripDlg::TStripDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StripDlg"));
    setWindowTitle(QStringLiteral("Add strip"));
    FCount = NewSpinEdit(this, QStringLiteral("EdCount"), 1, MaxNewPixelCount, 16,
                         QStringLiteral("Number of lamps on the strip"));
    // The starting distance equals MinSpacing, so neighbouring lamps just touch.
    FSpacing = NewSpinEdit(this, QStringLiteral("EdSpacing"), MinSpacing, MaxSpacing, 26,
                           QStringLiteral("Distance between neighbouring lamps"));
    // AddStrip() casts the index to TDirection: Right is 0, Down 1, Left 2 and Up 3.
    FDirection = NewCombo(this, QStringLiteral("CbDirection"),
                          {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Left"), QStringLiteral("Up")});
    FDirection->setStatusTip(QStringLiteral("Where the strip runs from the clicked point"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Lamps"), FCount);
    form->addRow(QStringLiteral("Spacing"), FSpacing);
    form->addRow(QStringLiteral("Direction"), FDirection);
    FButtons = NewButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(FButtons);
}

TMatrixDlg::TMatrixDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MatrixDlg"));
    setWindowTitle(QStringLiteral("Add matrix"));
    FColumns = NewSpinEdit(this, QStringLiteral("EdColumns"), 1, MaxMatrixSide, 16,
                           QStringLiteral("Lamps in each row"));
    FRows = NewSpinEdit(this, QStringLiteral("EdRows"), 1, MaxMatrixSide, 16, QStringLiteral("Number of rows"));
    FSpacing = NewSpinEdit(this, QStringLiteral("EdSpacing"), MinSpacing, MaxSpacing, 26,
                           QStringLiteral("Distance between neighbouring lamps"));
    // A grid stays within the largest new layout: more rows than the
    // columns leave room for are not offered.
    const auto hold = [this] { FRows->setMaximum(std::min(MaxMatrixSide, MaxNewPixelCount / FColumns->value())); };
    // Lowering the maximum also pulls down a row count above it. If the limit were 1000 lamps, 50
    // columns would leave at most 20 rows, and 30 rows would become 20. The columns start at 1, so
    // the division cannot be by zero.
    connect(FColumns, &QSpinBox::valueChanged, this, hold);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Columns"), FColumns);
    form->addRow(QStringLiteral("Rows"), FRows);
    form->addRow(QStringLiteral("Spacing"), FSpacing);
    FButtons = NewButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(FButtons);
}

TWiringDlg::TWiringDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WiringDlg"));
    setWindowTitle(QStringLiteral("Wiring order"));
    // The labels stand in the order of TWay: wyPath is 0, wyMatrix 1.
    FWay = new TRadioGroup(this, QStringLiteral("WiringWay"), QStringLiteral("Number the selected lamps"),
                           {QStringLiteral("Along a wire drawn on the screen"), QStringLiteral("As a matrix")},
                           QStringLiteral("How the wire runs through the selected lamps"));
    FLines = NewCombo(this, QStringLiteral("CbLines"), {QStringLiteral("Rows"), QStringLiteral("Columns")});
    FTurn = NewCombo(this, QStringLiteral("CbTurn"),
                     {QStringLiteral("Zigzag (every line from the same side)"),
                      QStringLiteral("Serpentine (every other line turns back)")});
    FStart = NewCombo(this, QStringLiteral("CbStart"),
                      {QStringLiteral("Top left"), QStringLiteral("Top right"), QStringLiteral("Bottom left"),
                       QStringLiteral("Bottom right")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Lines"), FLines);
    form->addRow(QStringLiteral("Wiring"), FTurn);
    form->addRow(QStringLiteral("First lamp"), FStart);
    FButtons = NewButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FWay);
    layout->addLayout(form);
    layout->addWidget(FButtons);
    // The three lists matter to a matrix and are greyed out for a drawn wire. The signal goes out
    // after that, so a listener finds the dialog in its new state.
    const auto matrixOnly = [this] {
        const bool matrix = Way() == wyMatrix;
        for (QWidget* w : std::initializer_list<QWidget*>{FLines, FTurn, FStart})
            w->setEnabled(matrix);
        emit WiringChanged();
    };
    // A switch toggles two buttons, one off and one on. Acting on the checked one alone gives a
    // single WiringChanged().
    connect(FWay->Buttons(), &QButtonGroup::idToggled, this, [matrixOnly](int, bool checked) {
        if (checked)
            matrixOnly();
    });
    for (QComboBox* combo : {FLines, FTurn, FStart})
        connect(combo, &QComboBox::currentIndexChanged, this, &TWiringDlg::WiringChanged);
    FWay->SetItemIndex(wyMatrix);
    // Called directly so that the lists are set to match even if the choice above toggled no
    // button.
    matrixOnly();
}

// Whatever is not wyPath counts as a matrix, including a group with nothing chosen.
TWiringDlg::TWay TWiringDlg::Way() const
{
    return FWay->ItemIndex() == wyPath ? wyPath : wyMatrix;
}

// Casts the list positions to the enums: Columns, Serpentine and Bottom left give 1, 1 and 2. The
// lists keep their choice while disabled, so callers check Way() first.
LayoutPlan::TMatrixWiring TWiringDlg::Wiring() const
{
    return {LayoutPlan::TLines(FLines->currentIndex()), LayoutPlan::TTurn(FTurn->currentIndex()),
            LayoutPlan::TCorner(FStart->currentIndex())};
}
