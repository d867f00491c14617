#include "prompter.h"

#include "project/imageimport.h"
#include "project/nativename.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

struct TFilter {
    QString Text;
    QString Suffix;
};

const TFilter ProjectFilter = {QStringLiteral("Cuewright project file (*.lcwbp)"), QStringLiteral("lcwbp")};
const TFilter ScriptFilter = {QStringLiteral("Lumaweave script file (*.sc)"), QStringLiteral("sc")};
const TFilter GifFilter = {QStringLiteral("GIF animation (*.gif)"), QStringLiteral("gif")};

// The filters a dialog offers: projects and scripts share theirs, so either
// kind can be reached from the other's dialog; a GIF is only ever a GIF.
// Pictures come in many formats, and a file of an unusual name may still be
// one: the reader goes by the content.
QList<TFilter> FiltersOf(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Gif:
        return {GifFilter};
    case TFileKind::Image:
        return {{TImageImport::NameFilter(), QString()}, {QStringLiteral("All files (*)"), QString()}};
    default:
        return {ProjectFilter, ScriptFilter};
    }
}

TFilter ChosenFilter(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Image:
        return FiltersOf(kind).constFirst();
    case TFileKind::Script:
        return ScriptFilter;
    case TFileKind::Gif:
        return GifFilter;
    default:
        return ProjectFilter;
    }
}

// Qt's dialog finds no file under the name it made of one whose name is not
// UTF-8, and would say it is not there, or save over it without asking.
class TFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString listed = files.size() == 1 ? files.front() : QString();
        const QString native = NativeName::FromQtReading(listed);
        if (listed.isEmpty() || native == listed || QFileInfo::exists(listed) || !NativeName::Exists(native)) {
            QFileDialog::accept();
            return;
        }
        switch (fileMode()) {
        case QFileDialog::ExistingFile:
            QDialog::accept();
            return;
        case QFileDialog::Directory:
            if (IsFolder(native))
                QDialog::accept();
            else
                QFileDialog::accept();
            return;
        case QFileDialog::AnyFile:
            if (IsFolder(native))
                return;
            // Qt's own question, which it asks of the names it can spell.
            if (acceptMode() == QFileDialog::AcceptOpen ||
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(listed).fileName()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
                QDialog::accept();
            return;
        default:
            QFileDialog::accept();
        }
    }

private:
    static bool IsFolder(const QString& name)
    {
        struct stat status {};
        return ::stat(NativeName::Encode(name).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    }
};

} // namespace

QString TDialogPrompter::RunFileDialog(TFileKind kind, bool save, bool chooseFolder)
{
    const QFileDialog::AcceptMode mode = save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    TFileDialog dialog(FParent);
    // Qt would otherwise open wherever any dialog was last: projects,
    // scripts and exports usually live apart.
    const QString last = Folder(kind);
    dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath());
    dialog.setAcceptMode(mode);
    dialog.setViewMode(QFileDialog::Detail);
    if (chooseFolder || kind == TFileKind::PngSequence) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        const QList<TFilter> filters = FiltersOf(kind);
        QStringList texts;
        for (const TFilter& filter : filters)
            texts << filter.Text;
        dialog.setNameFilters(texts);
        dialog.selectNameFilter(ChosenFilter(kind).Text);
        if (mode == QFileDialog::AcceptSave) {
            dialog.setFileMode(QFileDialog::AnyFile);
            // A name typed without extension takes the chosen filter's.
            const auto suffixOf = [filters](const QString& text) {
                for (const TFilter& filter : filters)
                    if (filter.Text == text)
                        return filter.Suffix;
                return filters.constFirst().Suffix;
            };
            dialog.setDefaultSuffix(ChosenFilter(kind).Suffix);
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
        } else {
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Qt lists a name with a byte that is not UTF-8 as a name it cannot open;
    // a file saved into such a folder, or over such a file, goes there too.
    const QString chosen = NativeName::FromQtReading(dialog.selectedFiles().constFirst());
    // A folder dialog, too, next opens where the chosen folder lies.
    SetFolder(kind, QFileInfo(chosen).absolutePath());
    return chosen;
}

TPrompter::TAnswer TDialogPrompter::AskYesNoCancel(QMessageBox::Icon icon, const QString& caption,
                                                   const QString& text)
{
    // A file name in the text may hold a byte that is not UTF-8.
    QMessageBox box(icon, caption, NativeName::Display(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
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

QString TDialogPrompter::FolderName(TFileKind kind)
{
    // A folder of scripts is no script file: the dialog offers folders.
    return RunFileDialog(kind, false, true);
}

void TDialogPrompter::Inform(QMessageBox::Icon icon, const QString& caption, const QString& text,
                             QMessageBox::StandardButton button)
{
    QMessageBox box(icon, caption, NativeName::Display(text), button, FParent);
    box.exec();
}

bool TDialogPrompter::Execute(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
