/*
 * Asks how a picture goes into the frames, in a dialog that is filled anew for each import.
 * Prepare must run before the dialog is shown: it describes the file and enables only the targets
 * that file allows. The dialog changes no frame itself; once it is accepted, the caller reads Fit
 * and IntoSelected and does the import. The user's last choice of target outlives a file that
 * cannot use it, while the fit alone goes through the settings.
 */
#include "importimagedlg.h"

#include "settings.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Saving and restoring share this list, so that what is written is also what is read back.
const std::initializer_list<TStoredProperty> StoredProperties = {{"Fit", "ItemIndex"}};

// These numbers are both button ids and positions, so they must follow the order of the captions
// given to the target group.
enum { targetInto = 0, targetNew = 1 };

} // namespace

TImportImageDlg::TImportImageDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ImportImageDlg"));
    setWindowTitle(QStringLiteral("Import image"));
    setStatusTip(QStringLiteral("Put the colours of a picture into the animation frames"));

    FFileInfo = new QLabel(this);
    FFileInfo->setObjectName(QStringLiteral("FileInfo"));
    FFileInfo->setStatusTip(QStringLiteral("The picture file and its size"));
    // Plain text shows a file name such as "<b>.png" as it is, not as markup.
    FFileInfo->setTextFormat(Qt::PlainText);
    FFileInfo->setWordWrap(true);

    // The captions must stand in the order of the values of TImageFit, because Fit compares the
    // chosen position with them.
    FFit = new TRadioGroup(this, QStringLiteral("Fit"), QStringLiteral("Fit"),
                           {QStringLiteral("Keep aspect ratio"), QStringLiteral("Stretch")},
                           QStringLiteral("How the picture is laid over the pixels"));
    FTarget = new TRadioGroup(this, QStringLiteral("Target"), QStringLiteral("Target"),
                              {QStringLiteral("Into the selected frame"), QStringLiteral("As a new frame")},
                              QStringLiteral("Which frame takes the picture's colours"));
    // Only a click counts as the user's wish. When Prepare selects "As a new frame" because
    // nothing else is possible, this does not run and the earlier wish stays.
    connect(FTarget->Buttons(), &QButtonGroup::idClicked, this, [this](int id) { FIntoWanted = id == targetInto; });
    auto* groups = new QHBoxLayout;
    groups->addWidget(FFit, 1);
    groups->addWidget(FTarget, 1);

    FTargetInfo = new QLabel(this);
    FTargetInfo->setObjectName(QStringLiteral("TargetInfo"));
    FTargetInfo->setTextFormat(Qt::PlainText);
    FTargetInfo->setWordWrap(true);

    FBtnOk = new QPushButton(QStringLiteral("Ok"), this);
    FBtnOk->setObjectName(QStringLiteral("BtnOk"));
    FBtnOk->setStatusTip(QStringLiteral("Import the picture"));
    FBtnOk->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    buttons->addWidget(FBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFileInfo);
    layout->addLayout(groups);
    layout->addWidget(FTargetInfo);
    layout->addStretch();
    layout->addLayout(buttons);
    // As wide as a long file name needs, no wider than the labels wrap to.
    FFileInfo->setMinimumWidth(380);
    // The dialog follows its layout's size, so it grows when a text wraps onto more lines, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TImportImageDlg::Prepare(const QString& fileName, QSize size, int pictures, int currentRow, int lastChosenRow)
{
    const QString name = QFileInfo(fileName).fileName();
    // An invalid size leaves the name alone on the label. A 64 x 32 file with 5 pictures gives "64
    // x 32 pixels, 5 pictures" below its name.
    QString info = size.isValid() ? QStringLiteral("%1\n%2 x %3 pixels").arg(name).arg(size.width()).arg(size.height())
                                  : name;
    const bool animated = pictures > 1;
    if (animated)
        info += QStringLiteral(", %1 pictures").arg(pictures);
    FFileInfo->setText(info);
    FFileInfo->setToolTip(fileName);

    // Rows count from 0, so the first frame is a valid target and only a negative row means none.
    const bool intoPossible = !animated && currentRow >= 0;
    FTarget->Buttons()->button(targetInto)->setEnabled(intoPossible);
    FTarget->setEnabled(!animated);
    // After an animation forced a new frame, the next still picture with a selected row gets "Into
    // the selected frame" again if that was the last wish.
    FTarget->SetItemIndex(intoPossible && FIntoWanted ? targetInto : targetNew);
    const QString place = lastChosenRow >= 0 ? QStringLiteral("after frame %1").arg(lastChosenRow + 1)
                                              : QStringLiteral("at the end of the animation");
    if (animated)
        FTargetInfo->setText(QStringLiteral("An animation: its %1 pictures become %1 new frames %2, each shown as "
                                            "long as its picture.")
                                 .arg(pictures)
                                 .arg(place));
    else if (currentRow < 0)
        FTargetInfo->setText(QStringLiteral("No frame is selected: a new frame goes %1.").arg(place));
    else
        FTargetInfo->setText(QStringLiteral("The selected frame is frame %1; a new frame goes %2.")
                                 .arg(currentRow + 1)
                                 .arg(place));
    FBtnOk->setFocus();
}

TImageFit TImportImageDlg::Fit() const
{
    return FFit->ItemIndex() == int(TImageFit::Stretch) ? TImageFit::Stretch : TImageFit::KeepAspect;
}

bool TImportImageDlg::IntoSelected() const
{
    // The group is disabled for an animation, which therefore never counts as going into the
    // selected frame.
    return FTarget->isEnabled() && FTarget->ItemIndex() == targetInto;
}

void TImportImageDlg::SaveSettings(QSettings& settings) const
{
    StoredProperty::Save(settings, *this, StoredProperties);
}

void TImportImageDlg::RestoreSettings(QSettings& settings)
{
    StoredProperty::Restore(settings, *this, StoredProperties);
}
