#include "opt.h"

#include "controls.h"
#include "lcw.h"
#include "settings.h"
#include "ui/placement.h"
#include "windows.h"

#include "document/document.h"

#include "grid/grid.h"
#include "project/project.h"
#include "screen/workscreen.h"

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
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

namespace {

QColor ToColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

template <class T>
T* Named(T* control, const char* name, const QString& hint = {})
{
    // Readers and the settings find the controls by these names.
    control->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        control->setStatusTip(hint);
    return control;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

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
    row->addStretch();
    layout->addLayout(row);
}

const TOptionValues Defaults;

} // namespace

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent)
{
    setIconSize(QSize(16, 16));
    setFixedSize(30, 26);
    connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
    SetButtonColor(0);
}

void TColorButton::SetButtonColor(TColor value)
{
    const bool changed = FColor != value;
    FColor = value;
    QPixmap square(16, 16);
    square.fill(ToColor(value));
    QPainter(&square).drawRect(0, 0, 15, 15);
    setIcon(QIcon(square));
    if (changed)
        emit ColorChanged();
}

void TColorButton::Choose()
{
    const QColor chosen = QColorDialog::getColor(ToColor(FColor), this);
    if (chosen.isValid())
        SetButtonColor(RGBToColor(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue())));
}

TOpt::TOpt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Opt"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(437, 270);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    layout->addWidget(pages, 1);

    QVBoxLayout* page = nullptr;
    QWidget* project = NewPage(pages, QStringLiteral("Project"), QStringLiteral("Project parameters"), page);
    auto* groups = new QHBoxLayout;
    page->addLayout(groups);
    auto* grid = Named(new QGroupBox(QStringLiteral("Grid"), project), "GridGroup",
                       QStringLiteral("Project grid properties"));
    auto* gridLayout = new QVBoxLayout(grid);
    FGridShow = NewCheck(grid, "GridShow", QStringLiteral("Show grid"), Defaults.GridShow);
    FGridSnap = NewCheck(grid, "GridSnap", QStringLiteral("Snap to grid"), Defaults.GridSnap);
    FGridSquare = NewRadio(grid, "GridSquare", QStringLiteral("Square"), Defaults.GridSquare);
    FGridHexagon = NewRadio(grid, "GridHexagon", QStringLiteral("Hexagon"), Defaults.GridHexagon);
    gridLayout->addWidget(FGridShow);
    gridLayout->addWidget(FGridSnap);
    gridLayout->addWidget(new QLabel(QStringLiteral("Friendly for"), grid));
    gridLayout->addWidget(FGridSquare);
    gridLayout->addWidget(FGridHexagon);
    groups->addWidget(grid);
    auto* clones = Named(new QGroupBox(QStringLiteral("Pixels and clones"), project), "ClonesGroup",
                         QStringLiteral("Options for place and  show clones"));
    auto* clonesLayout = new QVBoxLayout(clones);
    FCloneVisible = NewCheck(clones, "CloneVisible", QStringLiteral("Clone visible"), Defaults.CloneVisible);
    FCloneToFreeSpace =
        NewCheck(clones, "CloneToFreeSpace", QStringLiteral("Clone to free space"), Defaults.CloneToFreeSpace);
    FCloneToRight = NewRadio(clones, "CloneToRight", QStringLiteral("Left to right"), Defaults.CloneToRight);
    FCloneToBottom = NewRadio(clones, "CloneToBottom", QStringLiteral("Top to bottom"), !Defaults.CloneToRight);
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
    FPixelColor->SetButtonColor(Defaults.PixelColor);
    FFade = NewSpinEdit(newPixel, QStringLiteral("Fade"), -128, 127, Defaults.Fade);
    FBright = NewSpinEdit(newPixel, QStringLiteral("Bright"), 0, 255, Defaults.Bright);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Color"), FPixelColor);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Fade"), FFade);
    AddRow(newPixelLayout, newPixel, QStringLiteral("Bright"), FBright);
    groups->addWidget(newPixel);
    auto* animation = Named(new QGroupBox(QStringLiteral("New Animation"), pixels), "NewAnimationGroup",
                            QStringLiteral("Properties of added frame"));
    auto* animationLayout = new QVBoxLayout(animation);
    FDuration = NewSpinEdit(animation, QStringLiteral("Duration"), 0, 255, Defaults.Duration);
    FBackground = Named(new TColorButton(animation), "Background");
    FBackground->SetButtonColor(Defaults.Background);
    AddRow(animationLayout, animation, QStringLiteral("Frame duration"), FDuration);
    AddRow(animationLayout, animation, QStringLiteral("Background color"), FBackground);
    animationLayout->addStretch();
    groups->addWidget(animation);
    page->addStretch();

    QWidget* script = NewPage(pages, QStringLiteral("Script"),
                              QStringLiteral("Options for LUMAWEAVE scrip generate, edit and debug"), page);
    FOptimize = NewCheck(script, "Optimize", QStringLiteral("Optimize automatic generated script"), Defaults.Optimize);
    FComment = NewCheck(script, "Comment", QStringLiteral("Allow comment in script"), Defaults.Comment);
    FOneFrame = NewCheck(script, "OneFrame", QStringLiteral("Export only selected frame"), Defaults.OneFrame);
    FInsertScript =
        NewCheck(script, "InsertScript", QStringLiteral("Insert to current script position"), Defaults.InsertScript);
    for (QWidget* w : std::initializer_list<QWidget*>{FOptimize, FComment, FOneFrame, FInsertScript})
        page->addWidget(w);
    page->addStretch();

    QWidget* other = NewPage(pages, QStringLiteral("Other"), QStringLiteral("Global program parameters"), page);
    FOneInstance =
        NewCheck(other, "OneInstance", QStringLiteral("Do not allow more than one running application"), true);
    // The rule always holds; the box only shows it.
    FOneInstance->setEnabled(false);
    page->addWidget(FOneInstance);
    FAutosave = NewCheck(other, "Autosave", QStringLiteral("Autosave unsaved files every"), Defaults.Autosave);
    FInterval = NewSpinEdit(other, QStringLiteral("Interval"), 0, 60, Defaults.Interval);
    FInterval->setEnabled(false);
    auto* autosave = new QHBoxLayout;
    autosave->addWidget(FAutosave);
    autosave->addWidget(FInterval);
    autosave->addWidget(new QLabel(QStringLiteral("minutes"), other));
    autosave->addStretch();
    page->addLayout(autosave);
    FHideToolBar = NewCheck(other, "HideToolBar", QStringLiteral("Do not show local buttons panel"), Defaults.HideToolBar);
    FOnTop = NewCheck(other, "OnTop", QStringLiteral("Main window always on top (for next session)"), Defaults.OnTop);
    page->addWidget(FHideToolBar);
    page->addWidget(FOnTop);
    page->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = Named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    connect(FGridShow, &QCheckBox::toggled, this, &TOpt::GridShowChange);
    connect(FGridSnap, &QCheckBox::toggled, this, &TOpt::GridSnapChange);
    // Changing one radio button changes the other: one handler serves both.
    connect(FGridSquare, &QRadioButton::toggled, this, &TOpt::GridSquareChange);
    connect(FCloneVisible, &QCheckBox::toggled, this, &TOpt::CloneVisibleChange);
    connect(FAutosave, &QCheckBox::toggled, this, &TOpt::AutosaveChange);
}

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

void TOpt::SetValues(const TOptionValues& v)
{
    FGridShow->setChecked(v.GridShow);
    FGridSnap->setChecked(v.GridSnap);
    (v.GridHexagon ? FGridHexagon : FGridSquare)->setChecked(true);
    FCloneVisible->setChecked(v.CloneVisible);
    FCloneToFreeSpace->setChecked(v.CloneToFreeSpace);
    (v.CloneToRight ? FCloneToRight : FCloneToBottom)->setChecked(true);
    FPixelColor->SetButtonColor(v.PixelColor);
    FFade->setValue(v.Fade);
    FBright->setValue(v.Bright);
    FDuration->setValue(v.Duration);
    FBackground->SetButtonColor(v.Background);
    FOptimize->setChecked(v.Optimize);
    FComment->setChecked(v.Comment);
    FOneFrame->setChecked(v.OneFrame);
    FInsertScript->setChecked(v.InsertScript);
    FAutosave->setChecked(v.Autosave);
    FInterval->setValue(v.Interval);
    FHideToolBar->setChecked(v.HideToolBar);
    FOnTop->setChecked(v.OnTop);
}

namespace {
const std::initializer_list<TStoredProperty> OptProperties = {
    {"Autosave", "Checked"},         {"Autosave", "Enabled"},      {"Background", "ButtonColor"},
    {"Bright", "Value"},             {"CloneToBottom", "Checked"}, {"CloneToFreeSpace", "Checked"},
    {"CloneToRight", "Checked"},     {"CloneVisible", "Checked"},  {"Comment", "Checked"},
    {"Duration", "Value"},           {"Fade", "Value"},            {"GridHexagon", "Checked"},
    {"GridShow", "Checked"},         {"GridSnap", "Checked"},      {"GridSquare", "Checked"},
    {"HideToolBar", "Checked"},      {"InsertScript", "Checked"},  {"Interval", "Value"},
    {"OneFrame", "Checked"},         {"Optimize", "Checked"},      {"PixelColor", "ButtonColor"},
    {"OnTop", "Checked"},
};
} // namespace

void TOpt::SaveSettings(QSettings& settings) const
{
    StoredProperty::Save(settings, *this, OptProperties);
}

void TOpt::RestoreSettings(QSettings& settings)
{
    StoredProperty::Restore(settings, *this, OptProperties);
}

bool TOpt::ProjectEditable()
{
    const TWindows& w = Windows();
    return w.LCW && w.LCW->isVisible() && w.Document().Project();
}

void TOpt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TOpt::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The autosave settings count from the moment the dialog closes.
    if (WindowsExist() && Windows().LCW)
        Windows().LCW->ApplyAutosave();
}

void TOpt::FormShow()
{
    QWidget* main = parentWidget();
    if (main)
        move(main->geometry().center() - rect().center());
    // The whole dialog on the screen.
    PullOntoScreen(*this, main ? main->geometry().center() : geometry().center());
}

void TOpt::GridShowChange()
{
    if (!ProjectEditable())
        return;
    Windows().Document().SetGridVisible(FGridShow->isChecked());
}

void TOpt::GridSnapChange()
{
    if (!ProjectEditable())
        return;
    Windows().Document().SetGridSnap(FGridSnap->isChecked());
}

void TOpt::GridSquareChange()
{
    if (!ProjectEditable())
        return;
    std::unique_ptr<TGrid> grid;
    if (FGridSquare->isChecked())
        grid = std::make_unique<TSquareGrid>(PixelRadius);
    else
        grid = std::make_unique<THexagonGrid>(PixelRadius);
    grid->SetVisibled(FGridShow->isChecked());
    grid->SetEnabled(FGridSnap->isChecked());
    Windows().Document().SetGrid(std::move(grid));
}

void TOpt::CloneVisibleChange()
{
    if (!ProjectEditable())
        return;
    // Clone visibility belongs to the project: the change is a step.
    Windows().Document().SetCloneVisible(FCloneVisible->isChecked());
}

void TOpt::AutosaveChange()
{
    FInterval->setEnabled(FAutosave->isChecked());
}
