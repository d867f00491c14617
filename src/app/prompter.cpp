/*
 * Puts questions to the user in modal Qt dialogs over FParent and turns the outcome into plain
 * answers. Both file methods go through RunFileDialog and return an empty string when the user
 * cancels, so callers must test for it before using the name.
 */
#include "prompter.h"

#include <QFileDialog>

namespace {
const QStringList Filters = {QStringLiteral("Cuewright project file (*.lcwbp)"),
                             QStringLiteral("Lumaweave script file (*.sc)")};

QString RunFileDialog(QWidget* parent, TFileKind kind, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setNameFilters(Filters);
    // The kind's number less one is the index into Filters, so the order there must follow
    // TFileKind: 1 selects the project filter, 2 the script filter.
    dialog.selectNameFilter(Filters[int(kind) - 1]);
    dialog.setAcceptMode(mode);
    dialog.setViewMode(QFileDialog::Detail);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("lcwbp"));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

// Escape ends in Cancel, as does a result other than Yes or No, so dropping changes takes an
// explicit No.
TPrompter::TAnswer TDialogPrompter::AskYesNoCancel(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    FParent);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

QString TDialogPrompter::OpenFileName(TFileKind kind)
{
    return RunFileDialog(FParent, kind, QFileDialog::AcceptOpen);
}

QString TDialogPrompter::SaveFileName(TFileKind kind)
{
    return RunFileDialog(FParent, kind, QFileDialog::AcceptSave);
}

void TDialogPrompter::Inform(QMessageBox::Icon icon, const QString& caption, const QString& text,
                             QMessageBox::StandardButton button)
{
    QMessageBox box(icon, caption, text, button, FParent);
    box.exec();
}
