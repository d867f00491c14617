#include "exportcommands.h"

#include "ui/actiontable.h"
#include "ui/log.h"
#include "ui/prompter.h"
#include "windows.h"

#include "document/document.h"
#include "export/animationexport.h"
#include "export/projectcopy.h"
#include "project/project.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace {

using TExporter = TExportResult (*)(TProject& project, const QString& target, double scale);

// Asks for the target, draws the copy into it and logs the outcome.
void Export(TFileKind kind, TExporter exporter)
{
    TWindows& windows = Windows();
    const TProject* project = windows.Document().Project();
    // The command is off without frames, but a key may still arrive in between.
    if (!project || project->FrameCount() == 0)
        return;
    const QString target = kind == TFileKind::PngSequence ? windows.Prompter().FolderName(kind)
                                                           : windows.Prompter().SaveFileName(kind);
    if (target.isEmpty())
        return;
    // An export stopped half-way leaves its pictures behind; making it again
    // must not need a trip to the file manager.
    if (kind == TFileKind::PngSequence && AnimationExport::HoldsOnlyEarlierFrames(target)) {
        const QString question =
            QStringLiteral("The folder \"%1\" holds the pictures of an earlier export. Replace them?").arg(target);
        if (windows.Prompter().AskYesNoCancel(QMessageBox::Question, QStringLiteral("Attention!"), question) !=
            TPrompter::Yes)
            return;
        if (const QString error = AnimationExport::RemoveEarlierFrames(target); !error.isEmpty()) {
            windows.Log->AddError(error);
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
        windows.Log->AddError(result.Error);
        return;
    }
    windows.Log->AddInfo(QStringLiteral("Export animation to \"%1\" (%2 frames)").arg(target).arg(result.Pictures));
}

} // namespace

void ExportCommands::Wire(const TActions& actions)
{
    TLogSink& log = *Windows().Log;
    OnCommand(actions["ActExportGif"], log, [] { Export(TFileKind::Gif, AnimationExport::WriteGif); });
    OnCommand(actions["ActExportPngs"], log, [] { Export(TFileKind::PngSequence, AnimationExport::WritePngs); });
}
