/*
 * Holds one set of controls for all effects and turns them into the parameters that frames are
 * generated from. The constructor builds the whole form once; Prepare then fits it to one effect
 * by showing its rows, setting the limits of the width and resetting the two choices about the
 * target. An edit by the user runs a shared handler that rewrites the summary and emits
 * ParamsChanged, and a listener answers by reading Params and OnlySelected. Prepare has to run
 * before the dialog is shown, because the kind and the chosen rows come from it alone. Settings
 * link to the controls by object name.
 */
#include "effectdlg.h"

#include "controls.h"
#include "opt.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Each entry pairs a control's object name with the property that holds its value, so a name here
// has to match the setObjectName or NewSpinEdit call in the constructor. EffectSelected and
// EffectReplace are absent because Prepare sets both anew for each effect.
const std::initializer_list<TStoredProperty> StoredProperties = {
    {"EffectColour", "ButtonColor"}, {"EffectBackground", "ButtonColor"}, {"EffectFrames", "Value"},
    {"EffectTime", "Value"},         {"EffectWidth", "Value"},            {"EffectDirection", "currentIndex"},
    {"EffectReverse", "Checked"},    {"EffectBright", "Value"},           {"EffectFade", "Value"},
    {"EffectFadeWay", "currentIndex"}, {"EffectKeepColours", "Checked"},  {"EffectSeed", "Value"},
};

QCheckBox* NewCheckBox(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setStatusTip(hint);
    return box;
}

QComboBox* NewComboBox(QWidget* parent, const QString& name, const QStringList& items, const QString& hint)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setStatusTip(hint);
    return box;
}

} // namespace

TEffectDlg::TEffectDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EffectDlg"));
    auto* layout = new QVBoxLayout(this);
    FForm = new QFormLayout;
    layout->addLayout(FForm);

    FColour = new TColorButton(this);
    FColour->setObjectName(QStringLiteral("EffectColour"));
    FColour->setStatusTip(QStringLiteral("Colour of the lit pixels"));
    FColour->SetButtonColor(RGBToColor(255, 0, 0));
    FBackground = new TColorButton(this);
    FBackground->setObjectName(QStringLiteral("EffectBackground"));
    FBackground->setStatusTip(QStringLiteral("Colour of the pixels that are not lit"));
    FFrames = NewSpinEdit(this, QStringLiteral("EffectFrames"), 1, Effects::MaxFrames, 20,
                          QStringLiteral("Number of frames the effect writes"));
    // The limits are those of the quint8 that Params converts to. The default of 10 steps is 100
    // ms.
    FTime = NewSpinEdit(this, QStringLiteral("EffectTime"), 0, 255, 10,
                        QStringLiteral("Duration of every frame in 10 ms steps"));
    // These limits and the missing hint are provisional: Prepare puts in the effect's own.
    FWidth = NewSpinEdit(this, QStringLiteral("EffectWidth"), 1, 65535, 3);
    // The order of the items is part of the data: Params casts the index to Effects::TDirection
    // and the settings store it as a number, so a new order here would change the meaning of both.
    // The same holds for the fade ways below.
    FDirection = NewComboBox(this, QStringLiteral("EffectDirection"),
                             {QStringLiteral("Left to right"), QStringLiteral("Top to bottom"),
                              QStringLiteral("Along the pixel numbers"), QStringLiteral("Outward from the centre")},
                             QStringLiteral("Order in which the pixels take part; pixels in line light together"));
    FReverse = NewCheckBox(this, QStringLiteral("EffectReverse"), QStringLiteral("The other way"),
                           QStringLiteral("Right to left, bottom to top, from the highest number, or inward"));
    FBright = NewSpinEdit(this, QStringLiteral("EffectBright"), 0, 255, 255,
                          QStringLiteral("Brightness of the pixels the effect writes"));
    // The range is that of a qint8, so the cast in Params loses nothing.
    FFade = NewSpinEdit(this, QStringLiteral("EffectFade"), -128, 127, 0,
                        QStringLiteral("Fade of the lit pixels in every wait step of the controller"));
    FFadeWay = NewComboBox(this, QStringLiteral("EffectFadeWay"),
                           {QStringLiteral("Fade in"), QStringLiteral("Fade out"), QStringLiteral("Fade in and out")},
                           QStringLiteral("Whether the brightness rises, falls, or rises and falls"));
    FFadeWay->setCurrentIndex(int(Effects::TFadeWay::InOut));
    FKeepColours = NewCheckBox(this, QStringLiteral("EffectKeepColours"), QStringLiteral("Fade the pixels' own colours"),
                               QStringLiteral("Fade the colours the pixels show now instead of one colour"));
    FSeed = NewSpinEdit(this, QStringLiteral("EffectSeed"), 0, std::numeric_limits<int>::max(), 1,
                        QStringLiteral("The same number gives the same twinkle again"));
    FSelected = NewCheckBox(this, QStringLiteral("EffectSelected"), QStringLiteral("Only the selected pixels"),
                            QStringLiteral("Write the effect on the selected pixels; the others keep their colours"));
    FReplace = NewCheckBox(this, QStringLiteral("EffectReplace"), QStringLiteral("Replace the selected frames"),
                           QStringLiteral("Put the new frames in place of the selected frames instead of after them"));

    FForm->addRow(QStringLiteral("Colour"), FColour);
    FForm->addRow(QStringLiteral("Background"), FBackground);
    FForm->addRow(QStringLiteral("Fade"), FFadeWay);
    FForm->addRow(QString(), FKeepColours);
    FForm->addRow(QStringLiteral("Frames"), FFrames);
    FForm->addRow(QStringLiteral("Frame time"), FTime);
    FForm->addRow(QStringLiteral("Width"), FWidth);
    FForm->addRow(QStringLiteral("Direction"), FDirection);
    FForm->addRow(QString(), FReverse);
    FForm->addRow(QStringLiteral("Brightness"), FBright);
    FForm->addRow(QStringLiteral("Fade step"), FFade);
    FForm->addRow(QStringLiteral("Seed"), FSeed);
    FForm->addRow(QString(), FSelected);
    FForm->addRow(QString(), FReplace);

    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("EffectSummary"));
    FSummary->setWordWrap(true);
    layout->addWidget(FSummary);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected only after the controls have their defaults and FSummary exists, so construction
    // itself announces nothing. The summary is rewritten first and is up to date when listeners
    // run.
    const auto changed = [this] {
        UpdateSummary();
        emit ParamsChanged();
    };
    connect(FColour, &TColorButton::ColorChanged, this, changed);
    connect(FBackground, &TColorButton::ColorChanged, this, changed);
    for (QSpinBox* edit : {FFrames, FTime, FWidth, FBright, FFade, FSeed})
        connect(edit, &QSpinBox::valueChanged, this, changed);
    for (QComboBox* box : {FDirection, FFadeWay})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* box : {FReverse, FKeepColours, FSelected, FReplace})
        connect(box, &QCheckBox::toggled, this, changed);
    // Covers toggles only; Prepare sets the button's state again, since an effect without a fade
    // way needs its colour whatever this box says.
    connect(FKeepColours, &QCheckBox::toggled, FColour, [this](bool keep) { FColour->setEnabled(!keep); });
}

// The kind and the row numbers are stored first, because a change of the width's range below can
// already run UpdateSummary.
void TEffectDlg::Prepare(Effects::TKind kind, int selectedPixels, int chosenRows, int lastChosenRow)
{
    FKind = kind;
    FChosenRows = chosenRows;
    FLastChosenRow = lastChosenRow;
    const Effects::TDescriptor& effect = Effects::Describe(kind);
    setWindowTitle(QString::fromUtf8(effect.Name));
    using Effects::TParam;
    // A parameter's row, and the row that goes with it.
    struct TRow {
        TParam Param;
        QWidget* Control;
        QWidget* Along;
    };
    // Reverse is shown or hidden with Direction, and KeepColours with FadeWay. Controls missing
    // from this table, such as the frame count or the brightness, stay visible for every effect.
    const TRow rows[] = {
        {TParam::Colour, FColour, nullptr},
        {TParam::Background, FBackground, nullptr},
        {TParam::Width, FWidth, nullptr},
        {TParam::Direction, FDirection, FReverse},
        {TParam::FadeWay, FFadeWay, FKeepColours},
        {TParam::Seed, FSeed, nullptr},
    };
    for (const TRow& row : rows) {
        const bool used = effect.Use(row.Param) != nullptr;
        // Hiding a row leaves its value alone, so Params still reports it and the next effect that
        // uses it finds it unchanged.
        FForm->setRowVisible(row.Control, used);
        if (row.Along)
            FForm->setRowVisible(row.Along, used);
    }
    // The lamps' own colours leave no colour to choose.
    FColour->setEnabled(!effect.Use(TParam::FadeWay) || !FKeepColours->isChecked());
    if (const Effects::TParamUse* width = effect.Use(TParam::Width)) {
        if (auto* label = qobject_cast<QLabel*>(FForm->labelForField(FWidth)))
            label->setText(QString::fromUtf8(width->Label));
        FWidth->setStatusTip(QString::fromUtf8(width->Hint));
        // QSpinBox moves a value outside the new range to the nearest limit: a width of 3 becomes
        // 5 under a minimum of 5, and stays 5 for later effects.
        FWidth->setRange(width->Min, width->Max);
    }
    // A selection is what the user meant to work on; without one, all.
    {
        // Without the blocker, setChecked would announce a change while the dialog is only half
        // prepared.
        const QSignalBlocker quiet(FSelected);
        FSelected->setEnabled(selectedPixels > 0);
        // With 12 pixels selected the box is on and reads "Only the 12 selected pixels"; with none
        // it is off and disabled.
        FSelected->setChecked(selectedPixels > 0);
        FSelected->setText(selectedPixels > 0 ? QStringLiteral("Only the %1 selected pixels").arg(selectedPixels)
                                              : QStringLiteral("Only the selected pixels"));
    }
    // Replacing frames is asked for each time, never carried over from the
    // last effect.
    {
        const QSignalBlocker quiet(FReplace);
        FReplace->setEnabled(chosenRows > 0);
        FReplace->setChecked(false);
    }
    adjustSize();
    // Needed even if no control changed: the chosen rows may differ, and the blocked boxes did not
    // reach the handler.
    UpdateSummary();
}

// Reads every control, also those of hidden rows; the kind tells which values matter. The
// narrowing casts rely on the ranges set in the constructor.
Effects::TParams TEffectDlg::Params() const
{
    Effects::TParams p;
    p.Kind = FKind;
    p.Frames = FFrames->value();
    p.Time = quint8(FTime->value());
    p.Colour = FColour->ButtonColor();
    p.Background = FBackground->ButtonColor();
    p.Width = FWidth->value();
    p.Direction = Effects::TDirection(FDirection->currentIndex());
    p.Reverse = FReverse->isChecked();
    p.Bright = quint8(FBright->value());
    p.Fade = qint8(FFade->value());
    p.FadeWay = Effects::TFadeWay(FFadeWay->currentIndex());
    p.KeepColours = FKeepColours->isChecked();
    p.Seed = quint32(FSeed->value());
    return p;
}

bool TEffectDlg::OnlySelected() const
{
    return FSelected->isEnabled() && FSelected->isChecked();
}

// A disabled box counts as off, so a true result means that Prepare was given at least one chosen
// row.
bool TEffectDlg::ReplaceChosen() const
{
    return FReplace->isEnabled() && FReplace->isChecked();
}

// Asks the form for the state that Prepare set; the control has to be the field of one of its
// rows.
bool TEffectDlg::RowShown(QWidget* control) const
{
    return FForm->isRowVisible(control);
}

void TEffectDlg::UpdateSummary()
{
    const int frames = FFrames->value();
    // Time counts in hundredths of a second: 20 frames of 10 steps give 200 / 100.0, shown as 2.00
    // s.
    const double seconds = frames * FTime->value() / 100.0;
    QString where;
    // Replacing is tested first, since chosen rows also set FLastChosenRow. Rows count from 0 and
    // the text from 1, so last row 4 reads "after frame 5"; -1 stands for no chosen row.
    if (ReplaceChosen())
        where = FChosenRows == 1 ? QStringLiteral("in place of the selected frame")
                                 : QStringLiteral("in place of the %1 selected frames").arg(FChosenRows);
    else if (FLastChosenRow >= 0)
        where = QStringLiteral("after frame %1").arg(FLastChosenRow + 1);
    else
        where = QStringLiteral("at the end of the animation");
    FSummary->setText(QStringLiteral("Writes %1 %2 (%3 s) %4.")
                          .arg(frames)
                          .arg(frames == 1 ? QStringLiteral("frame") : QStringLiteral("frames"))
                          .arg(seconds, 0, 'f', 2)
                          .arg(where));
}

void TEffectDlg::SaveSettings(QSettings& settings) const
{
    // Saving and restoring share one table, so a new stored parameter needs a single entry there.
    StoredProperty::Save(settings, *this, StoredProperties);
}

void TEffectDlg::RestoreSettings(QSettings& settings)
{
    StoredProperty::Restore(settings, *this, StoredProperties);
}
