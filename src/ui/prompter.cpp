#include "prompter.h"

#include <QFileDialog>

namespace {
const QStringList Filters = {QStringLiteral("Cuewright project file (*.lcwbp)"),
                             QStringLiteral("Lumaweave script file (*.sc)")};

QString RunFileDialog(QWidget* parent, TFileKind kind, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setNameFilters(Filters);
    dialog.selectNameFilter(Filters[int(kind) - 1]);
    dialog.setAcceptMode(mode);
    dialog.setViewMode(QFileDialog::Detail);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without extension takes the chosen filter's.
        const auto suffixOf = [](const QString& filter) {
            return filter == Filters[int(TFileKind::Script) - 1] ? QStringLiteral("sc") : QStringLiteral("lcwbp");
        };
        dialog.setDefaultSuffix(suffixOf(Filters[int(kind) - 1]));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

TPrompter::TAnswer TDialogPrompter::AskYesNoCancel(QMessageBox::Icon icon, const QString& caption,
                                                   const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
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

bool TDialogPrompter::Execute(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
