#include "prompter.h"

#include "project/imageimport.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>

namespace {
const QStringList Filters = {QStringLiteral("Cuewright project file (*.lcwbp)"),
                             QStringLiteral("Lumaweave script file (*.sc)")};

// Pictures come in many formats, and a file of an unusual name may still
// be one: the reader goes by the content.
const QStringList& ImageFilters()
{
    static const QStringList filters = {TImageImport::NameFilter(), QStringLiteral("All files (*)")};
    return filters;
}

} // namespace

QString TDialogPrompter::RunFileDialog(TFileKind kind, bool save)
{
    const QFileDialog::AcceptMode mode = save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    QFileDialog dialog(FParent);
    // Qt would otherwise open wherever any dialog was last: projects and
    // scripts usually live apart.
    const QString folder = Folder(kind);
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    if (kind == TFileKind::Image) {
        dialog.setNameFilters(ImageFilters());
        dialog.selectNameFilter(ImageFilters().front());
    } else {
        dialog.setNameFilters(Filters);
        dialog.selectNameFilter(Filters[int(kind) - 1]);
    }
    dialog.setAcceptMode(mode);
    dialog.setViewMode(QFileDialog::Detail);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without extension takes the chosen filter's.
        const auto suffixOf = [](const QString& filter) {
            return filter == Filters[int(TFileKind::Script) - 1] ? QStringLiteral("sc") : QStringLiteral("lcwbp");
        };
        dialog.setDefaultSuffix(suffixOf(Filters[kind == TFileKind::Script ? 1 : 0]));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    SetFolder(kind, QFileInfo(chosen).absolutePath());
    return chosen;
}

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
    return RunFileDialog(kind, false);
}

QString TDialogPrompter::SaveFileName(TFileKind kind)
{
    return RunFileDialog(kind, true);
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
