#include "newprjdlg.h"

#include "ui/placement.h"

#include "lcw.h"
#include "settings.h"
#include "windows.h"

#include "project/controllers.h"
#include "screen/workscreen.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>

namespace {

// The buddy ties the caption to its field, so the field has to be created before its label.
QLabel* NewLabel(QWidget* parent, const QString& caption, QSpinBox* edit)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    return label;
}

// In this order the count comes back before the sizes, each through its
// change handler as if typed, and X last: the layout follows from the count
// and X, so X decides and Y comes back as the rows they make, also from a
// file whose Y says otherwise.
const std::initializer_list<TStoredProperty> StoredProperties = {
    {"EdClCnt", "Value"},      {"EdHeight", "Value"},        {"EdWidth", "Value"},
    {"PlaceClMode", "ItemIndex"}, {"PlacePxMode", "ItemIndex"}, {"EdPxCnt", "Value"},
    {"EdMY", "Value"},         {"EdMX", "Value"},            {"MatrixSz", "Enabled"},
    {"PlaceClMode", "Enabled"}, {"SplitCtl", "Checked"},    {"EdCtlLamps", "Value"},
};

int RowsOf(int count, int columns)
{
    return MatrixRows(count, columns);
}

} // namespace

TNewPrjDlg::TNewPrjDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("NewPrjDlg"));
    setWindowTitle(QStringLiteral("New project"));
    setStatusTip(
        QStringLiteral("Set the initial values for the project parameters. All values can be changed in the future."));
    setFixedSize(347, 341);

    auto* templ = new QGroupBox(QStringLiteral("Template"), this);
    templ->setObjectName(QStringLiteral("Template"));

    FEdPxCnt = NewSpinEdit(templ, QStringLiteral("EdPxCnt"), 16, MaxPixelCount, 16,
                           QStringLiteral("Initial count of real pixels"), 8);
    FPlacePxMode = new TRadioGroup(
        templ, QStringLiteral("PlacePxMode"), QStringLiteral("Pixel place"),
        {QStringLiteral("Horizontal line"), QStringLiteral("Vertical line"), QStringLiteral("Matrix")},
        QStringLiteral("How to place original pixels"));

    FMatrixSz = new QGroupBox(QStringLiteral("Matrix"), templ);
    FMatrixSz->setObjectName(QStringLiteral("MatrixSz"));
    FMatrixSz->setStatusTip(QStringLiteral("Matrix dimension"));
    FMatrixSz->setEnabled(false);
    // A row or a column as long as the largest screen holds.
    FEdMX = NewSpinEdit(FMatrixSz, QStringLiteral("EdMX"), 1, MaxMatrixSide, 4,
                        QStringLiteral("Horizontal dimension of matrix"));
    FEdMY = NewSpinEdit(FMatrixSz, QStringLiteral("EdMY"), 1, MaxMatrixSide, 4,
                        QStringLiteral("Vertical dimension of matrix"));
    // A value counts once it is typed to the end (Enter, leaving the field)
    // or stepped: the sizes answer every change, and would otherwise answer
    // the "1" on the way to "12", or the 20 on the way to 208.
    for (QSpinBox* edit : {FEdPxCnt, FEdMX, FEdMY})
        edit->setKeyboardTracking(false);
    auto* matrixLayout = new QGridLayout(FMatrixSz);
    matrixLayout->addWidget(NewLabel(FMatrixSz, QStringLiteral("X:"), FEdMX), 0, 0);
    matrixLayout->addWidget(FEdMX, 0, 1);
    matrixLayout->addWidget(NewLabel(FMatrixSz, QStringLiteral("Y:"), FEdMY), 1, 0);
    matrixLayout->addWidget(FEdMY, 1, 1);
    matrixLayout->setColumnStretch(1, 1);

    FEdClCnt = NewSpinEdit(templ, QStringLiteral("EdClCnt"), 0, 6, 0, QStringLiteral("Initial count of pixel clones"));
    FPlaceClMode = new TRadioGroup(templ, QStringLiteral("PlaceClMode"), QStringLiteral("Clone place"),
                                   {QStringLiteral("To the right"), QStringLiteral("Below")},
                                   QStringLiteral("How to place clones in relation to real pixels"));
    FPlaceClMode->setEnabled(false);

    FEdWidth =
        NewSpinEdit(templ, QStringLiteral("EdWidth"), 100, 4000, 800, QStringLiteral("Width of virtual screen"), 100);
    FEdHeight =
        NewSpinEdit(templ, QStringLiteral("EdHeight"), 100, 4000, 800, QStringLiteral("Height of virtual screen"), 100);

    // A layout larger than one pixel map is wired to several controllers
    // from the start; the sentence reads "controllers of at most N lamps".
    FSplitCtl = new QCheckBox(QStringLiteral("controllers of at most"), templ);
    FSplitCtl->setObjectName(QStringLiteral("SplitCtl"));
    FSplitCtl->setStatusTip(QStringLiteral("Hang the lamps on several controllers, in wiring order"));
    FSplitCtl->setChecked(true);
    // Its room is kept while it is hidden, so that the columns stand still
    // when the count passes one controller's worth, and its text is never
    // cut: the pixel column gives way.
    QSizePolicy keepRoom = FSplitCtl->sizePolicy();
    keepRoom.setHorizontalPolicy(QSizePolicy::Minimum);
    keepRoom.setRetainSizeWhenHidden(true);
    FSplitCtl->setSizePolicy(keepRoom);
    FEdCtlLamps = NewSpinEdit(templ, QStringLiteral("EdCtlLamps"), 1, TControllers::MaxLamps, TControllers::MaxLamps,
                              QStringLiteral("Most lamps on one controller"));
    FCtlLampsLabel = NewLabel(templ, QStringLiteral("lamps"), FEdCtlLamps);

    // Pixels on the left, clones and the screen size on the right.
    auto* pixels = new QGridLayout;
    pixels->addWidget(NewLabel(templ, QStringLiteral("Pixels count"), FEdPxCnt), 0, 0);
    pixels->addWidget(FEdPxCnt, 0, 1);
    pixels->addWidget(FPlacePxMode, 1, 0, 1, 2);
    pixels->addWidget(FMatrixSz, 2, 0, 1, 2);
    pixels->setRowStretch(3, 1);
    auto* clones = new QGridLayout;
    clones->addWidget(NewLabel(templ, QStringLiteral("Clones count"), FEdClCnt), 0, 0);
    clones->addWidget(FEdClCnt, 0, 1);
    clones->addWidget(FPlaceClMode, 1, 0, 1, 2);
    clones->addWidget(NewLabel(templ, QStringLiteral("Width"), FEdWidth), 2, 0);
    clones->addWidget(FEdWidth, 2, 1);
    clones->addWidget(NewLabel(templ, QStringLiteral("Height"), FEdHeight), 3, 0);
    clones->addWidget(FEdHeight, 3, 1);
    clones->addWidget(FSplitCtl, 4, 0, 1, 2);
    auto* ctlLamps = new QHBoxLayout;
    // Under the check box's text, so that the sentence reads on.
    ctlLamps->addSpacing(FSplitCtl->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                         FSplitCtl->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    ctlLamps->addWidget(FEdCtlLamps);
    ctlLamps->addWidget(FCtlLampsLabel);
    ctlLamps->addStretch();
    clones->addLayout(ctlLamps, 5, 0, 1, 2);
    clones->setRowStretch(6, 1);
    auto* templLayout = new QHBoxLayout(templ);
    // The columns stand a little closer than usual: the fixed dialog's
    // width is just enough for the controllers' sentence. Within them the
    // rows keep the usual spacing, which they would otherwise take from here.
    const int usual = templLayout->spacing();
    pixels->setSpacing(usual);
    clones->setSpacing(usual);
    templLayout->setSpacing(3);
    templLayout->addLayout(pixels);
    templLayout->addLayout(clones);

    FBtnCreate = new QPushButton(QStringLiteral("Create"), this);
    FBtnCreate->setObjectName(QStringLiteral("BtnCreate"));
    FBtnCreate->setStatusTip(QStringLiteral("Create new project with this settings"));
    FBtnCreate->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(FBtnCreate, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnCreate);
    buttons->addWidget(FBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(templ, 1);
    layout->addLayout(buttons);

    connect(FPlacePxMode->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            PlacePxModeClick();
    });
    connect(FEdClCnt, &QSpinBox::valueChanged, this, &TNewPrjDlg::EdClCntChange);
    connect(FEdPxCnt, &QSpinBox::valueChanged, this, &TNewPrjDlg::EdPxCntChange);
    connect(FEdMX, &QSpinBox::valueChanged, this, &TNewPrjDlg::EdMXChange);
    connect(FEdMY, &QSpinBox::valueChanged, this, &TNewPrjDlg::EdMYChange);
    connect(FSplitCtl, &QCheckBox::toggled, this, &TNewPrjDlg::SplitCtlChange);
    ShowControllerSplit();
}

TNewProjectValues TNewPrjDlg::Values() const
{
    TNewProjectValues values;
    values.PixelCount = FEdPxCnt->value();
    values.PixelPlace = FPlacePxMode->ItemIndex();
    values.MatrixX = FEdMX->value();
    values.MatrixY = FEdMY->value();
    values.CloneCount = FEdClCnt->value();
    values.ClonePlace = FPlaceClMode->ItemIndex();
    values.Width = FEdWidth->value();
    values.Height = FEdHeight->value();
    // Not offered is not asked for, whatever the box held before.
    if (OffersControllerSplit() && FSplitCtl->isChecked())
        values.ControllerLamps = FEdCtlLamps->value();
    return values;
}

QButtonGroup* TNewPrjDlg::PlacePxModeItems() const
{
    return FPlacePxMode->Buttons();
}

QButtonGroup* TNewPrjDlg::PlaceClModeItems() const
{
    return FPlaceClMode->Buttons();
}

void TNewPrjDlg::PlaceNear()
{
    const TWindows& windows = Windows();
    // A floating virtual screen is a window of its own; docked, it shows in
    // the main window.
    const QWidget* reference = windows.WorkScreen->isVisible() ? windows.WorkScreen->window() : windows.LCW;
    PlaceNear(reference->frameGeometry());
}

void TNewPrjDlg::PlaceNear(const QRect& reference)
{
    const QSize size = frameGeometry().size();
    // For a window at y 100 and a dialog 380 high: a window height of 800 gives 100 + 400 - 190 =
    // 310, which is kept. A height of 300 gives 60, above the window's top, so the dialog goes to
    // 100 + 300 + 25 = 425.
    const int left = reference.x() + reference.width() / 2 - size.width() / 2;
    int top = reference.y() + reference.height() / 2 - size.height() / 2;
    if (top <= reference.y())
        top = reference.y() + reference.height() + 25;
    move(left, top);
    // The place under a tall or low window can lie beyond the screen's edge, so the correction has
    // to come after the move.
    PullOntoScreen(*this, reference.center());
}

void TNewPrjDlg::SaveSettings(QSettings& settings) const
{
    // Saving and restoring share one list, whose names repeat those given to the controls in the
    // constructor. A control renamed there has to be renamed in the list too.
    StoredProperty::Save(settings, *this, StoredProperties);
}

void TNewPrjDlg::RestoreSettings(QSettings& settings)
{
    StoredProperty::Restore(settings, *this, StoredProperties);
    // The stored enabled states only repeat what the choices imply; a file
    // that says otherwise must not leave the matrix sizes usable for a line.
    PlacePxModeClick();
    EdClCntChange();
    SplitCtlChange();
}

void TNewPrjDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TNewPrjDlg::FormShow()
{
    // Runs at each showing, so Enter accepts the values as they stand even if another control had
    // the focus when the dialog was last closed.
    FBtnCreate->setFocus();
}

void TNewPrjDlg::PlacePxModeClick()
{
    FMatrixSz->setEnabled(FPlacePxMode->ItemIndex() == TNewProjectValues::ppMatrix);
}

void TNewPrjDlg::EdClCntChange()
{
    FPlaceClMode->setEnabled(FEdClCnt->value() > 0);
}

void TNewPrjDlg::SplitCtlChange()
{
    FEdCtlLamps->setEnabled(FSplitCtl->isChecked());
}

bool TNewPrjDlg::OffersControllerSplit() const
{
    return FEdPxCnt->value() > TControllers::MaxLamps;
}

void TNewPrjDlg::ShowControllerSplit()
{
    // Hidden rather than disabled: up to one controller's worth of lamps the
    // dialog is what it always was.
    const bool offered = OffersControllerSplit();
    for (QWidget* control : {static_cast<QWidget*>(FSplitCtl), static_cast<QWidget*>(FEdCtlLamps),
                             static_cast<QWidget*>(FCtlLampsLabel)})
        control->setVisible(offered);
}

void TNewPrjDlg::EdPxCntChange()
{
    ShowControllerSplit();
    const int count = FEdPxCnt->value();
    int columns = FEdMX->value();
    if (columns * FEdMY->value() < count)
        columns = SquareMatrixColumns(count);
    ShowMatrix(columns);
}

void TNewPrjDlg::EdMXChange()
{
    if (!FAdjusting)
        ShowMatrix(FEdMX->value());
}

void TNewPrjDlg::EdMYChange()
{
    if (FAdjusting)
        return;
    const int count = FEdPxCnt->value();
    const int wanted = FEdMY->value();
    int columns = FEdMX->value();
    // Not every number of rows can be made of the count (16 pixels make 4 or
    // 6 rows, never 5): the sizes go on to the next one that can, in the
    // direction of the user's step, so that a step is never undone.
    if (wanted > RowsOf(count, columns)) {
        while (columns > NarrowestMatrix() && RowsOf(count, columns) < wanted)
            --columns;
    } else {
        while (columns < FEdMX->maximum() && RowsOf(count, columns) > wanted)
            ++columns;
    }
    ShowMatrix(columns);
}

int TNewPrjDlg::NarrowestMatrix() const
{
    return RowsOf(FEdPxCnt->value(), FEdMY->maximum());
}

void TNewPrjDlg::ShowMatrix(int columns)
{
    const QScopedValueRollback adjusting(FAdjusting, true);
    columns = std::clamp(columns, NarrowestMatrix(), FEdMX->maximum());
    FEdMX->setValue(columns);
    FEdMY->setValue(RowsOf(FEdPxCnt->value(), columns));
}
