/*
 * Builds the options dialog from a snapshot of the settings and keeps the two in step while it
 * lives. A change to a control goes through its signal straight to a TSettings setter, and
 * TSettings::Changed comes back by key to ShowValue, which updates the matching control. The
 * dialog therefore holds no pending edits: Values reads what the controls show, and SetValues
 * writes to the settings and leaves the controls to follow. The colour buttons take part through a
 * signal of their own. The controls must be filled before they are connected, or building the
 * dialog would write to the settings.
 */
#include "opt.h"

#include "controls.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// TColor keeps red in the lowest byte, then green, then blue, the reverse of the usual RRGGBB
// reading. 0xFF8000 thus gives red 0, green 128 and blue 255. Bits above the lower 24 are ignored.
QColor ToColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Returns the control with its own type, so that a call can wrap the creation and still be
// assigned to a typed member.
template <class T>
T* Named(T* control, const char* name, const QString& hint = {})
{
    // Readers and the settings find the controls by these names.
    control->setObjectName(QLatin1String(name));
    // Without a hint the status tip is left as it is, not set to an empty text.
    if (!hint.isEmpty())
        control->setStatusTip(hint);
    return control;
}

// The state is set before the caller can connect anything, so the initial value reaches no setter.
QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

// Qt makes radio buttons exclusive among those with the same parent. The parent given here thus
// decides which buttons form a choice: each pair needs a group box of its own.
QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* button = Named(new QRadioButton(caption, parent), name);
    button->setChecked(checked);
    return button;
}

// A page: its title label on top, then its groups.
QWidget* NewPage(QTabWidget* pages, const QString& title, const QString& label, QVBoxLayout*& layout)
{
    auto* page = new QWidget(pages);
    // Handed back through the reference, so the caller can go on filling the page. The next call
    // overwrites the caller's pointer, so a page has to be finished, its closing stretch included,
    // before another is begun.
    layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(label, page));
    pages->addTab(page, title);
    return page;
}

// A label and its control on one row.
void AddRow(QBoxLayout* layout, QWidget* parent, const QString& label, QWidget* control, const QString& after = {})
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(control);
    if (!after.isEmpty())
        row->addWidget(new QLabel(after, parent));
    // Takes up the spare width, so the control stays beside its label instead of being spread over
    // the row.
    row->addStretch();
    layout->addLayout(row);
}

} // namespace

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent)
{
    setIconSize(QSize(16, 16));
    setFixedSize(30, 26);
    connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
    // Draws the first icon, so the button has a square to show even before a colour is given to
    // it.
    SetButtonColor(0);
}

// Redraws the icon every time but emits ColorChanged only for a different colour. That ends the
// round trip with the settings: a colour coming back from them equals the one held and is not sent
// again.
void TColorButton::SetButtonColor(TColor value)
{
    const bool changed = FColor != value;
    FColor = value;
    QPixmap square(16, 16);
    square.fill(ToColor(value));
    // A one pixel outline of width 15 covers pixels 0 to 15, just the edge of the 16 pixel square.
    // The painter is a temporary, so painting has ended before the pixmap is made into an icon.
    QPainter(&square).drawRect(0, 0, 15, 15);
    setIcon(QIcon(square));
    if (changed)
        emit ColorChanged();
}

// Cancelling the colour dialog returns an invalid colour, and the button then keeps the one it
// has. A chosen colour goes through SetButtonColor, so picking the same one again emits nothing.
void TColorButton::Choose()
{
    const QColor chosen = QColorDialog::getColor(ToColor(FColor), this);
    if (chosen.isValid())
        SetButtonColor(RGBToColor(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue())));
}

// Keeps a reference to the settings, which therefore have to outlive the dialog. The pages are
// built and filled from one copy of the values, and the signals are connected last.
TOpt::TOpt(QWidget* parent, TSettings& settings) : QDialog(parent), FSettings(settings)
{
    const TOptionValues shown = settings.Values();
    setObjectName(QStringLiteral("Opt"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(437, 270);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    layout->addWidget(pages, 1);

    // Reused for each page in turn: NewPage points it to the layout of the page just made. The
    // groups pointer below is reused in the same way.
    QVBoxLayout* page = nullptr;
    QWidget* project = NewPage(pages, QStringLiteral("Project"), QStringLiteral("Project parameters"), page);
    auto* groups = new QHBoxLayout;
    page->addLayout(groups);
    auto* grid = Named(new QGroupBox(QStringLiteral("Grid"), project), "GridGroup",
                       QStringLiteral("Project grid properties"));
    auto* gridLayout = new QVBoxLayout(grid);
    FGridShow = NewCheck(grid, "GridShow", QStringLiteral("Show grid"), shown.GridShow);
    FGridSnap = NewCheck(grid, "GridSnap", QStringLiteral("Snap to grid"), shown.GridSnap);
    FGridSquare = NewRadio(grid, "GridSquare", QStringLiteral("Square"), shown.GridSquare);
    FGridHexagon = NewRadio(grid, "GridHexagon", QStringLiteral("Hexagon"), shown.GridHexagon);
    gridLayout->addWidget(FGridShow);
    gridLayout->addWidget(FGridSnap);
    gridLayout->addWidget(new QLabel(QStringLiteral("Friendly for"), grid));
    gridLayout->addWidget(FGridSquare);
    gridLayout->addWidget(FGridHexagon);
    groups->addWidget(grid);
    auto* clones = Named(new QGroupBox(QStringLiteral("Pixels and clones"), project), "ClonesGroup",
                         QStringLiteral("Options for place and  show clones"));
    auto* clonesLayout = new QVBoxLayout(clones);
    FCloneVisible = NewCheck(clones, "CloneVisible", QStringLiteral("Clone visible"), shown.CloneVisible);
    FCloneToFreeSpace =
        NewCheck(clones, "CloneToFreeSpace", QStringLiteral("Clone to free space"), shown.CloneToFreeSpace);
    FCloneToRight = NewRadio(clones, "CloneToRight", QStringLiteral("Left to right"), shown.CloneToRight);
    // Derived from the opposite of CloneToRight, so exactly one button of the pair is on from the
    // start.
    FCloneToBottom = NewRadio(clones, "CloneToBottom", QStringLiteral("Top to bottom"), !shown.CloneToRight);
    for (QWidget* w : std::initializer_list<QWidget*>{FCloneVisible, FCloneToFreeSpace, FCloneToRight, FCloneToBottom})
        clonesLayout->addWidget(w);
    groups->addWidget(clones);
    page->addStretch();

    QWidget* pixels = NewPage(pages, QStringLiteral("Pixels and Animation"),
                              QStringLiteral("Default parameters of new pixels and animation"), page);
    groups = new QHBoxLayout;
    page->addLayout(groups);
    auto* newPixel = Named(new QGroupBox(QStringLiteral("New pixel"), pixels), "NewPixelGroup",
                           QStringLiteral("Properties of added pixel"));
    auto* newPixelLayout = new QVBoxLayout(newPixel);
    FPixelColor = Named(new TColorButton(newPixel), "PixelColor");
    FPixelColor->SetButtonColor(shown.PixelColor);
    // The limits are the settings' own constants, so the spin box cannot offer a value beyond
    // them. The other number fields take theirs from the same place.
    FFade = NewSpinEdit(newPixel, QStringLiteral("Fade"), TSettings::FadeRange.Min, TSettings::FadeRange.Max, shown.Fade);
    FBright = NewSpinEdit(newPixel, QStringLiteral("Bright"), TSettings::BrightRange.Min, TSettings::BrightRange.Max,
                          shown.Bright);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Color"), FPixelColor);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Fade"), FFade);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Bright"), FBright);
    groups->addWidget(newPixel);
    auto* animation = Named(new QGroupBox(QStringLiteral("New Animation"), pixels), "NewAnimationGroup",
                            QStringLiteral("Properties of added frame"));
    auto* animationLayout = new QVBoxLayout(animation);
    FDuration = NewSpinEdit(animation, QStringLiteral("Duration"), TSettings::DurationRange.Min,
                            TSettings::DurationRange.Max, shown.Duration);
    FBackground = Named(new TColorButton(animation), "Background");
    FBackground->SetButtonColor(shown.Background);
    AddRow(animationLayout, animation, QStringLiteral("Frame duration"), FDuration);
    AddRow(animationLayout, animation, QStringLiteral("Background color"), FBackground);
    animationLayout->addStretch();
    groups->addWidget(animation);
    page->addStretch();

    QWidget* script = NewPage(pages, QStringLiteral("Script"),
                              QStringLiteral("Options for LUMAWEAVE scrip generate, edit and debug"), page);
    FOptimize = NewCheck(script, "Optimize", QStringLiteral("Optimize automatic generated script"), shown.Optimize);
    FComment = NewCheck(script, "Comment", QStringLiteral("Allow comment in script"), shown.Comment);
    FOneFrame = NewCheck(script, "OneFrame", QStringLiteral("Export only selected frame"), shown.OneFrame);
    FInsertScript =
        NewCheck(script, "InsertScript", QStringLiteral("Insert to current script position"), shown.InsertScript);
    for (QWidget* w : std::initializer_list<QWidget*>{FOptimize, FComment, FOneFrame, FInsertScript})
        page->addWidget(w);
    page->addStretch();

    QWidget* other = NewPage(pages, QStringLiteral("Other"), QStringLiteral("Global program parameters"), page);
    FOneInstance =
        NewCheck(other, "OneInstance", QStringLiteral("Do not allow more than one running application"), true);
    // The rule always holds; the box only shows it.
    FOneInstance->setEnabled(false);
    page->addWidget(FOneInstance);
    FAutosave = NewCheck(other, "Autosave", QStringLiteral("Autosave unsaved files every"), shown.Autosave);
    // Whether autosave may be chosen at all is separate from whether it is on, and is asked of the
    // settings directly rather than taken from the copied values.
    FAutosave->setEnabled(settings.AutosaveEnabled());
    FInterval = NewSpinEdit(other, QStringLiteral("Interval"), TSettings::IntervalRange.Min,
                            TSettings::IntervalRange.Max, shown.Interval);
    // Sets the initial state only; afterwards AutosaveChange keeps the field in step with the box.
    FInterval->setEnabled(shown.Autosave);
    auto* autosave = new QHBoxLayout;
    autosave->addWidget(FAutosave);
    autosave->addWidget(FInterval);
    autosave->addWidget(new QLabel(QStringLiteral("minutes"), other));
    autosave->addStretch();
    page->addLayout(autosave);
    FHideToolBar = NewCheck(other, "HideToolBar", QStringLiteral("Do not show local buttons panel"), shown.HideToolBar);
    FOnTop = NewCheck(other, "OnTop", QStringLiteral("Main window always on top (for next session)"), shown.OnTop);
    page->addWidget(FHideToolBar);
    page->addWidget(FOnTop);
    page->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = Named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Ok only closes the dialog. Each change has already gone to the settings, so closing it with
    // Escape keeps the changes as well.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The user's changes go to the settings; the settings' changes, from
    // wherever they come, come back to the controls. A value that is already
    // held changes nothing, so neither way echoes.
    TSettings* store = &settings;
    // Connects a box to the setter of its value. The settings are the context object, so the
    // connection ends when either they or the box are destroyed.
    const auto onToggle = [store](QAbstractButton* box, void (TSettings::*set)(bool)) {
        QObject::connect(box, &QAbstractButton::toggled, store, [store, box, set] { (store->*set)(box->isChecked()); });
    };
    onToggle(FGridShow, &TSettings::SetGridShow);
    onToggle(FGridSnap, &TSettings::SetGridSnap);
    // Changing one radio button changes the other: the first speaks for both.
    onToggle(FGridSquare, &TSettings::SetGridSquare);
    onToggle(FCloneVisible, &TSettings::SetCloneVisible);
    onToggle(FCloneToFreeSpace, &TSettings::SetCloneToFreeSpace);
    onToggle(FCloneToRight, &TSettings::SetCloneToRight);
    onToggle(FOptimize, &TSettings::SetOptimize);
    onToggle(FComment, &TSettings::SetComment);
    onToggle(FOneFrame, &TSettings::SetOneFrame);
    onToggle(FInsertScript, &TSettings::SetInsertScript);
    onToggle(FAutosave, &TSettings::SetAutosave);
    onToggle(FHideToolBar, &TSettings::SetHideToolBar);
    onToggle(FOnTop, &TSettings::SetOnTop);
    connect(FFade, &QSpinBox::valueChanged, store, &TSettings::SetFade);
    connect(FBright, &QSpinBox::valueChanged, store, &TSettings::SetBright);
    connect(FDuration, &QSpinBox::valueChanged, store, &TSettings::SetDuration);
    connect(FInterval, &QSpinBox::valueChanged, store, &TSettings::SetInterval);
    connect(FPixelColor, &TColorButton::ColorChanged, store,
            [this] { FSettings.SetPixelColor(FPixelColor->ButtonColor()); });
    connect(FBackground, &TColorButton::ColorChanged, store,
            [this] { FSettings.SetBackground(FBackground->ButtonColor()); });
    // Listens to the box rather than to the user's click, so the interval field also follows when
    // ShowValue changes the box.
    connect(FAutosave, &QCheckBox::toggled, this, &TOpt::AutosaveChange);
    connect(store, &TSettings::Changed, this, &TOpt::ShowValue);
}

// Reads the controls, not the settings. The single instance box is left out, as it is fixed and
// stands for no stored value.
TOptionValues TOpt::Values() const
{
    TOptionValues v;
    v.GridShow = FGridShow->isChecked();
    v.GridSnap = FGridSnap->isChecked();
    v.GridSquare = FGridSquare->isChecked();
    v.GridHexagon = FGridHexagon->isChecked();
    v.CloneVisible = FCloneVisible->isChecked();
    v.CloneToFreeSpace = FCloneToFreeSpace->isChecked();
    v.CloneToRight = FCloneToRight->isChecked();
    v.PixelColor = FPixelColor->ButtonColor();
    v.Fade = FFade->value();
    v.Bright = FBright->value();
    v.Duration = FDuration->value();
    v.Background = FBackground->ButtonColor();
    v.Optimize = FOptimize->isChecked();
    v.Comment = FComment->isChecked();
    v.OneFrame = FOneFrame->isChecked();
    v.InsertScript = FInsertScript->isChecked();
    v.Autosave = FAutosave->isChecked();
    v.Interval = FInterval->value();
    v.HideToolBar = FHideToolBar->isChecked();
    v.OnTop = FOnTop->isChecked();
    return v;
}

// Does not touch the controls: they follow through ShowValue, for the keys that the settings
// report as changed.
void TOpt::SetValues(const TOptionValues& values)
{
    FSettings.SetValues(values);
}

// Updates only the control of the given key, so the others are not disturbed. Setting a control
// may emit its signal and call the setter again, but with the value already held, and the exchange
// stops there.
void TOpt::ShowValue(TSettings::TKey key)
{
    using TKey = TSettings::TKey;
    const TSettings& s = FSettings;
    switch (key) {
    case TKey::GridShow: FGridShow->setChecked(s.GridShow()); break;
    case TKey::GridSnap: FGridSnap->setChecked(s.GridSnap()); break;
    // Checks the button that should be on, because Qt does not let the checked button of an
    // exclusive pair be switched off directly. When the user picks Hexagon, Square goes off and
    // SetGridSquare(false) runs; the key then comes back here and finds Hexagon already checked.
    case TKey::GridSquare: (s.GridSquare() ? FGridSquare : FGridHexagon)->setChecked(true); break;
    case TKey::CloneVisible: FCloneVisible->setChecked(s.CloneVisible()); break;
    case TKey::CloneToFreeSpace: FCloneToFreeSpace->setChecked(s.CloneToFreeSpace()); break;
    case TKey::CloneToRight: (s.CloneToRight() ? FCloneToRight : FCloneToBottom)->setChecked(true); break;
    case TKey::PixelColor: FPixelColor->SetButtonColor(s.PixelColor()); break;
    case TKey::Fade: FFade->setValue(s.Fade()); break;
    case TKey::Bright: FBright->setValue(s.Bright()); break;
    case TKey::Duration: FDuration->setValue(s.Duration()); break;
    case TKey::Background: FBackground->SetButtonColor(s.Background()); break;
    case TKey::Optimize: FOptimize->setChecked(s.Optimize()); break;
    case TKey::Comment: FComment->setChecked(s.Comment()); break;
    case TKey::OneFrame: FOneFrame->setChecked(s.OneFrame()); break;
    case TKey::InsertScript: FInsertScript->setChecked(s.InsertScript()); break;
    case TKey::Autosave: FAutosave->setChecked(s.Autosave()); break;
    // Changes only whether the box can be used; its check mark and the interval field stay as they
    // are.
    case TKey::AutosaveEnabled: FAutosave->setEnabled(s.AutosaveEnabled()); break;
    case TKey::Interval: FInterval->setValue(s.Interval()); break;
    case TKey::HideToolBar: FHideToolBar->setChecked(s.HideToolBar()); break;
    case TKey::OnTop: FOnTop->setChecked(s.OnTop()); break;
    // Remembered by the export, shown by no control here.
    case TKey::ControllersFolder: break;
    case TKey::OutputCid: break;
    }
}

void TOpt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs however the dialog is closed, by Ok or by Escape, so Hidden is emitted for both.
void TOpt::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit Hidden();
}

// Runs at every showing, so a place the user dragged the dialog to is not kept for the next one.
void TOpt::FormShow()
{
    QWidget* main = parentWidget();
    // Subtracting the dialog's own centre turns the parent's centre into a top left corner. A
    // parent whose centre is at x 599 puts the 437 pixel wide dialog, with its centre at 218, at x
    // 381. The parent has to be a top-level window, as only then is its geometry in screen
    // coordinates. Without a parent the dialog stays where it is and is only pulled onto the
    // screen.
    if (main)
        move(main->geometry().center() - rect().center());
    // The whole dialog on the screen.
    PullOntoScreen(*this, main ? main->geometry().center() : geometry().center());
}

void TOpt::AutosaveChange()
{
    FInterval->setEnabled(FAutosave->isChecked());
}
