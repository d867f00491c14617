/*
 * Sets, fades and removes the venue picture of the open project. Wire ties three actions to the
 * handlers, and each lasting change goes through LayoutEdit::SetVenue as a named step. Only the
 * opacity dialog writes to the project directly, as a live preview, and that is taken back before
 * the step is made. Because a dialog may be open while the project is replaced, the handlers that
 * wait for one check for this before they touch the project again.
 */
#include "venuecommands.h"

#include "document/document.h"
#include "document/layoutsteps.h"
#include "project/project.h"
#include "ui/actiontable.h"
#include "ui/prompter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

TVenueOpacityDlg::TVenueOpacityDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Venue picture opacity"));
    FSlider = new QSlider(Qt::Horizontal, this);
    FSlider->setRange(0, 100);
    FSlider->setMinimumWidth(240);
    FSpin = new QSpinBox(this);
    FSpin->setRange(0, 100);
    FSpin->setSuffix(QStringLiteral(" %"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Opacity:"), this));
    row->addWidget(FSlider, 1);
    row->addWidget(FSpin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Slider and spin box drive each other, and this ends because setting an equal value emits
    // nothing. Typing 60 moves the slider to 60, which sets the box to 60 again without effect and
    // emits OpacityChanged once.
    connect(FSlider, &QSlider::valueChanged, this, [this](int value) {
        FSpin->setValue(value);
        emit OpacityChanged(value);
    });
    connect(FSpin, &QSpinBox::valueChanged, FSlider, &QSlider::setValue);
}

int TVenueOpacityDlg::Opacity() const
{
    return FSlider->value();
}

// Shows a starting value without emitting OpacityChanged, so it starts no preview. The blocked
// slider cannot pass the value on, so the spin box is set as well.
void TVenueOpacityDlg::SetOpacity(int percent)
{
    const QSignalBlocker quiet(FSlider);
    FSlider->setValue(percent);
    FSpin->setValue(percent);
}

void TVenueCommands::Wire(const TActions& actions)
{
    OnCommand(actions["ActSetVenue"], FUses.Log, [this] { SetPicture(); });
    OnCommand(actions["ActVenueOpacity"], FUses.Log, [this] { Opacity(); });
    OnCommand(actions["ActRemoveVenue"], FUses.Log, [this] { Remove(); });
}

void TVenueCommands::SetPicture()
{
    TProject* project = FUses.Document.Project();
    if (!project || project->Mode() != modeTemplateEdit)
        return;
    const QString path = FUses.Prompter().OpenFileName(TFileKind::Image);
    // The project may have changed while the prompt was open, and the picture was chosen for the
    // earlier one.
    if (path.isEmpty() || FUses.Document.Project() != project)
        return;
    // A picture is decoded once, here; the step keeps it for undo and redo.
    TVenue venue = project->Venue();
    // Loads into a copy, so a picture that cannot be read leaves the project's venue as it was.
    if (!venue.Load(path)) {
        FUses.Log.AddError(QStringLiteral("The picture \"%1\" cannot be read").arg(QDir::toNativeSeparators(path)));
        return;
    }
    LayoutEdit::SetVenue(FUses.Document, QStringLiteral("Set venue picture"), venue);
}

void TVenueCommands::Opacity()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project || !project->Venue().IsSet() || project->Mode() != modeTemplateEdit)
        return;
    // A copy, not a reference: the preview changes the project's venue, and this value has to
    // survive it.
    const TVenue before = project->Venue();
    TVenueOpacityDlg dialog(&FUses.Main);
    dialog.SetOpacity(before.Opacity());
    // A project handed over by a later start may replace this one while the
    // dialog is open: the preview is then for nobody.
    bool gone = false;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &dialog, [&gone] { gone = true; });
    QObject::connect(&dialog, &TVenueOpacityDlg::OpacityChanged, &dialog, [&](int percent) {
        if (gone)
            return;
        project->Venue().SetOpacity(percent);
        document.PictureEdited();
    });
    const bool accepted = FUses.Prompter().Execute(dialog);
    // The project pointer belongs to the replaced project and must not be used from here on.
    if (gone)
        return;
    // The preview was no step: the opacity goes back, and the step takes it
    // from there, so undo returns to what was before the dialog.
    project->Venue() = before;
    TVenue after = before;
    after.SetOpacity(dialog.Opacity());
    // Cancel skips SetVenue, and the restored venue still has to be announced. From 80 with a
    // preview at 30, Cancel ends at 80, while OK goes back to 80 and then makes the step from 80
    // to 30. When SetVenue returns false, the document is told here too.
    if (!accepted || !LayoutEdit::SetVenue(document, QStringLiteral("Venue picture opacity"), after))
        document.PictureEdited();
}

void TVenueCommands::Remove()
{
    TProject* project = FUses.Document.Project();
    // Without a picture there is nothing to take away, so no step is asked for.
    if (!project || !project->Venue().IsSet())
        return;
    LayoutEdit::SetVenue(FUses.Document, QStringLiteral("Remove venue picture"), TVenue());
}
