#include "exportcommands.h"

#include "ui/actiontable.h"
#include "ui/log.h"
#include "ui/prompter.h"

#include "document/document.h"
#include "export/animationexport.h"
#include "export/projectcopy.h"
#include "project/project.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace {

using TExporter = TExportResult (*)(TProject& project, const QString& target, double scale);

// Asks for the target, draws the copy into it and logs the outcome.
void Export(const TExportCommands::TUses& uses, TFileKind kind, TExporter exporter)
{
    const TProject* project = uses.Document.Project();
    // The command is off without frames, but a key may still arrive in between.
    if (!project || project->FrameCount() == 0)
        return;
    const QString target = kind == TFileKind::PngSequence ? uses.Prompter().FolderName(kind)
                                                           : uses.Prompter().SaveFileName(kind);
    if (target.isEmpty())
        return;
    // An export stopped half-way leaves its pictures behind; making it again
    // must not need a trip to the file manager.
    if (kind == TFileKind::PngSequence && AnimationExport::HoldsOnlyEarlierFrames(target)) {
        const QString question =
            QStringLiteral("The folder \"%1\" holds the pictures of an earlier export. Replace them?").arg(target);
        if (uses.Prompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), question) !=
            TPrompter::Yes)
            return;
        if (const QString error = AnimationExport::RemoveEarlierFrames(target); !error.isEmpty()) {
            uses.Log.AddError(error);
            return;
        }
    }
    TExportResult result;
    {
        // A long animation takes a while, and the window waits for it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        TProjectCopy copy(*project, project->Host().Options());
        // The pictures are the screen's at its real size: the zoom is only
        // how the panel shows them.
        result = copy.Project() ? exporter(*copy.Project(), target, 1) : TExportResult{copy.Error()};
    }
    if (!result.Ok()) {
        uses.Log.AddError(result.Error);
        return;
    }
    uses.Log.AddInfo(QStringLiteral("Export animation to \"%1\" (%2 frames)").arg(target).arg(result.Pictures));
}

} // namespace

void TExportCommands::Wire(const TActions& actions)
{
    TLogSink& log = FUses.Log;
    OnCommand(actions["ActExportGif"], log, [this] { Export(FUses, TFileKind::Gif, AnimationExport::WriteGif); });
    OnCommand(actions["ActExportPngs"], log,
              [this] { Export(FUses, TFileKind::PngSequence, AnimationExport::WritePngs); });
}
