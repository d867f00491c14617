#include "imagecommands.h"

#include "importimagedlg.h"
#include "longtask.h"
#include "ui/actiontable.h"
#include "ui/log.h"
#include "ui/prompter.h"

#include "document/document.h"
#include "project/imageimport.h"
#include "project/project.h"
#include "screen/animform.h"

#include <QAction>

namespace {

void ImportImage(const TImageCommands::TUses& uses)
{
    TDocument& document = uses.Document;
    TProject* project = document.Project();
    if (!project)
        return;
    const QString fileName = uses.Prompter().OpenFileName(TFileKind::Image);
    if (fileName.isEmpty())
        return;
    // A file that cannot be imported is reported before any question: the
    // failure goes to the log as the command's error.
    TImageImport import(fileName);
    import.CheckLimits(project->PixelCount());

    TImportImageDlg& dialog = uses.Dialog;
    const TFrameSelection offered = uses.FrameList.Selection();
    dialog.Prepare(fileName, import.Size(), import.PictureCount(), offered.Current,
                   offered.Rows.empty() ? -1 : offered.Rows.back());
    if (!uses.Prompter().Execute(dialog))
        return;
    // A long animation takes a while to decode: the window goes on painting
    // and the user may cancel, which changes nothing.
    std::vector<QPoint> centres;
    centres.reserve(size_t(project->PixelCount()));
    for (const TPixel* pixel : project->Template().Pixels())
        centres.emplace_back(pixel->X(), pixel->Y());
    std::vector<TImportedPicture> pictures;
    const TImageFit fit = dialog.Fit();
    bool replaced = false;
    QObject guard;
    QObject::connect(&document, &TDocument::ProjectAboutToBeReplaced, &guard, [&replaced] { replaced = true; });
    const bool finished = TLongTask::Run(&uses.Main, QStringLiteral("Importing picture \"%1\"").arg(fileName),
                                         [&](TTaskProgress& progress) {
                                             pictures = import.ReadPictures(centres, fit, [&](int read, int count) {
                                                 return progress.Going(read, count);
                                             });
                                         });
    // Before the progress box is up only input waits: a file handed over
    // by a second start may have replaced the project meanwhile.
    if (replaced)
        return;
    if (!finished) {
        uses.Log.AddInfo(QStringLiteral("Import of picture \"%1\" cancelled").arg(fileName));
        return;
    }
    // The frames are read before the question: a damaged file changes
    // nothing, not even the frame the painting would have been stored in.
    if (!uses.FrameList.ConfirmColourChanges())
        return;
    const TFrameSelection chosen = uses.FrameList.Selection();
    const QString step = QStringLiteral("Import image");
    if (dialog.IntoSelected() && chosen.Current >= 0) {
        // The frame as it is now: storing the painting may have changed it.
        const int row = chosen.Current;
        auto frames = TImageImport::MakeFrames(*project, pictures, project->Frame(row));
        document.WriteFrames(step, TFrameSelection{{row}, row}, std::move(frames), true);
        uses.Log.AddInfo(
            QStringLiteral("Imported 1 frame from picture \"%1\" into frame %2").arg(fileName).arg(row + 1));
        return;
    }
    auto frames = TImageImport::MakeFrames(*project, pictures, nullptr);
    const int count = int(frames.size());
    document.WriteFrames(step, chosen, std::move(frames), false);
    const int first = project->FrameIndex() + 1;
    uses.Log.AddInfo(count == 1 ? QStringLiteral("Imported 1 frame from picture \"%1\" as new frame %2")
                                      .arg(fileName)
                                      .arg(first)
                                : QStringLiteral("Imported %1 frames from picture \"%2\" as new frames %3 to %4")
                                      .arg(count)
                                      .arg(fileName)
                                      .arg(first)
                                      .arg(first + count - 1));
}

} // namespace

void TImageCommands::Wire(const TActions& actions)
{
    OnCommand(actions["ActImportImage"], FUses.Log, [this] { ImportImage(FUses); });
}
