/*
 * Lets the user mix a colour from red, green and blue and set a fade and a brightness beside it.
 * The spin edits hold the values that are read and set from outside; the pickers and the swatch
 * are kept in step with them. Moving a picker writes its spin edit, whose valueChanged signal sets
 * the picker and repaints the swatch; a typed number starts at that second step. The round trip
 * ends because QSpinBox emits nothing when it is given the value it already has.
 */
#include "filldlg.h"

#include "colorpicker.h"
#include "controls.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

TColorPicker* NewPicker(QWidget* parent, TColorPicker::TComponent component, const QString& name, const QString& hint)
{
    auto* picker = new TColorPicker(component, parent);
    picker->setObjectName(name);
    picker->setStatusTip(hint);
    return picker;
}

} // namespace

// CustomizeWindowHint switches off the default title bar hints, so the window asks only for those
// listed beside it: title, system menu and close button.
TFillDlg::TFillDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FillDlg"));
    setWindowTitle(QStringLiteral("Fill pixel properties"));
    setStatusTip(QStringLiteral("Fill pixel properties"));
    setFixedSize(414, 237);

    FR = NewPicker(this, TColorPicker::cpRed, QStringLiteral("R"), QStringLiteral("Red component of color"));
    FG = NewPicker(this, TColorPicker::cpGreen, QStringLiteral("G"), QStringLiteral("Green component of color"));
    FB = NewPicker(this, TColorPicker::cpBlue, QStringLiteral("B"), QStringLiteral("Blue component of color"));
    FER = NewSpinEdit(this, QStringLiteral("ER"), 0, 255, 255, QStringLiteral("Red componen of color"));
    FEG = NewSpinEdit(this, QStringLiteral("EG"), 0, 255, 255, QStringLiteral("Green component of color"));
    FEB = NewSpinEdit(this, QStringLiteral("EB"), 0, 255, 255, QStringLiteral("Blue component of color"));

    FCol = new QFrame(this);
    FCol->setObjectName(QStringLiteral("Col"));
    FCol->setStatusTip(QStringLiteral("Current color (without bright and fade)"));
    FCol->setFixedSize(89, 105);
    FCol->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this a child widget leaves its own background unpainted, and the Window colour that
    // UpdateSwatch sets would not show.
    FCol->setAutoFillBackground(true);

    auto* trunc = new QFrame(this);
    trunc->setObjectName(QStringLiteral("Trunc"));
    FFade = NewSpinEdit(trunc, QStringLiteral("Fade"), -128, 127, 0, QStringLiteral("Fade value"));
    FBright = NewSpinEdit(trunc, QStringLiteral("Bright"), 0, 255, 255, QStringLiteral("Bright value"));
    auto* truncLayout = new QHBoxLayout(trunc);
    truncLayout->setContentsMargins(0, 0, 0, 0);
    for (auto [caption, edit] : {std::pair{QStringLiteral("Fade"), FFade}, std::pair{QStringLiteral("Bright"), FBright}}) {
        auto* label = new QLabel(caption, trunc);
        label->setBuddy(edit);
        truncLayout->addWidget(label);
        truncLayout->addWidget(edit);
        truncLayout->addSpacing(12);
    }
    truncLayout->addStretch();

    // Created without a parent: addLayout below hands it to the outer layout, which then owns it.
    auto* components = new QGridLayout;
    components->setColumnStretch(0, 1);
    TColorPicker* pickers[] = {FR, FG, FB};
    QSpinBox* edits[] = {FER, FEG, FEB};
    // The two arrays run in parallel: row 1 pairs FG with FEG.
    for (int row = 0; row < 3; ++row) {
        components->addWidget(pickers[row], row, 0);
        components->addWidget(edits[row], row, 1);
    }
    // Grid row 3 lies below the three components; a span of one row and two columns gives the pair
    // the width of picker and spin edit together.
    components->addWidget(trunc, 3, 0, 1, 2);

    auto* top = new QHBoxLayout;
    top->addLayout(components, 1);
    top->addWidget(FCol, 0, Qt::AlignTop);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(bottom);

    // Connected only now: the start values fire nothing, so the pickers keep
    // their own start colour until the stored values are restored.
    connect(FR, &TColorPicker::Changed, this, [this] { RChanged(FR); });
    connect(FG, &TColorPicker::Changed, this, [this] { GChanged(FG); });
    connect(FB, &TColorPicker::Changed, this, [this] { BChanged(FB); });
    connect(FER, &QSpinBox::valueChanged, this, [this] { ERChange(FER); });
    connect(FEG, &QSpinBox::valueChanged, this, [this] { EGChange(FEG); });
    connect(FEB, &QSpinBox::valueChanged, this, [this] { EBChange(FEB); });
    // As after restoring stored values: the pickers start red, which would
    // contradict the spin edits' white until someone touched them.
    RestoreProperties();
}

// Fade and brightness are not mixed in. The casts lose nothing, since the spin edits stay within 0
// to 255.
TColor TFillDlg::DlgColor() const
{
    return RGBToColor(quint8(FER->value()), quint8(FEG->value()), quint8(FEB->value()));
}

// Red sits in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128 and blue
// 255. The top byte is ignored. The edits change one after the other, so the swatch may pass
// through mixed colours before it reaches the final one.
void TFillDlg::SetDlgColor(TColor value)
{
    FER->setValue(int(value & 0xFF));
    FEG->setValue(int((value >> 8) & 0xFF));
    FEB->setValue(int((value >> 16) & 0xFF));
}

int TFillDlg::FadeValue() const
{
    return FFade->value();
}

void TFillDlg::SetFadeValue(int value)
{
    // QSpinBox pulls a value outside its range to the nearest limit, so FadeValue may return
    // something other than what was passed here.
    FFade->setValue(value);
}

int TFillDlg::BrightValue() const
{
    return FBright->value();
}

void TFillDlg::SetBrightValue(int value)
{
    FBright->setValue(value);
}

// The handlers are called directly because a spin edit that is set to the value it already holds
// emits no signal, and its picker would then keep an outdated colour.
void TFillDlg::RestoreProperties()
{
    ERChange(FER);
    EGChange(FEG);
    EBChange(FEB);
    UpdateSwatch();
}

// The red handler leaves the swatch to the spin edit's echo; green and blue
// update it themselves. Either way every change ends with a current swatch.
void TFillDlg::RChanged(QObject* sender)
{
    if (sender != FER)
        FER->setValue(FR->Value());
}

void TFillDlg::GChanged(QObject* sender)
{
    if (sender != FEG) {
        FEG->setValue(FG->Value());
        UpdateSwatch();
    }
}

void TFillDlg::BChanged(QObject* sender)
{
    if (sender != FEB) {
        FEB->setValue(FB->Value());
        UpdateSwatch();
    }
}

void TFillDlg::ERChange(QObject* sender)
{
    if (sender != FR) {
        // The picker's colour has red in the third byte, the reverse of TColor, with the top byte
        // full and the other two components zero: 200 becomes 0xFFC80000.
        FR->SetColor(0xFF000000u + quint32(FER->value()) * 0x10000u);
        UpdateSwatch();
    }
}

void TFillDlg::EGChange(QObject* sender)
{
    if (sender != FG) {
        // Green lies one byte up: 128 becomes 0xFF008000.
        FG->SetColor(0xFF000000u + quint32(FEG->value()) * 0x100u);
        UpdateSwatch();
    }
}

void TFillDlg::EBChange(QObject* sender)
{
    if (sender != FB) {
        FB->SetColor(0xFF000000u + quint32(FEB->value()));
        UpdateSwatch();
    }
}

void TFillDlg::UpdateSwatch()
{
    // The change is made on a copy and set back, because palette() gives read-only access. A plain
    // box frame is drawn in the WindowText colour, so black there keeps the outline black whatever
    // the fill is.
    QPalette palette = FCol->palette();
    palette.setColor(QPalette::Window, QColor(FER->value(), FEG->value(), FEB->value()));
    palette.setColor(QPalette::WindowText, Qt::black);
    FCol->setPalette(palette);
}
