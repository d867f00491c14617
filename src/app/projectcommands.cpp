#include "projectcommands.h"

#include "ui/actiontable.h"
#include "lcw.h"
#include "longtask.h"
#include "ui/log.h"
#include "newprjdlg.h"
#include "appsettings.h"
#include "ui/prompter.h"
#include "projectwatch.h"
#include "propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/ui/scriptpanel.h"

#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QFileInfo>
#include <QThreadPool>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The host of a project read beside the window: the options as they were
// when the reading began, and its log lines kept for the window's thread,
// which tells them once it takes the project. Nothing here reaches a widget.
class TReadingHost : public TProjectHost, private TLogSink {
public:
    explicit TReadingHost(const TOptionValues& options) : FOptions(options) {}
    TLogSink& Log() override { return *this; }
    TOptionValues Options() const override { return FOptions; }
    // Called on the window's thread once the reading ended.
    void Replay(TLogSink& log)
    {
        const std::lock_guard lock(FMutex);
        for (const auto& [text, kind] : FLines)
            log.Add(text, kind);
        FLines.clear();
    }

private:
    void Add(const QString& text, int kind) override
    {
        const std::lock_guard lock(FMutex);
        FLines.emplace_back(text, kind);
    }

    const TOptionValues FOptions;
    std::mutex FMutex;
    std::vector<std::pair<QString, int>> FLines;
};

} // namespace

TProjectCommands::TProjectCommands(const TUses& uses) : FUses(uses) {}
TProjectCommands::~TProjectCommands() = default;

void TProjectCommands::OpenProjectFile(const QString& fileName)
{
    // A big file takes a while: it is read beside the window into a project
    // of its own, and the open one stays as it is until the new one is
    // complete, so that a Cancel or an error loses nothing of it.
    TDocument& document = FUses.Document;
    const bool hadProject = document.Project() != nullptr;
    TReadingHost reading(Options());
    TOpenResult opened;
    TFileStamp stamp;
    // Before the progress box is up only input waits: a file handed over by
    // a second start may be opened meanwhile, and that later one wins.
    bool replaced = false;
    QObject guard;
    QObject::connect(&document, &TDocument::ProjectReplaced, &guard, [&replaced] { replaced = true; });
    const bool finished =
        TLongTask::Run(&FUses.Main, QStringLiteral("Opening project \"%1\"").arg(fileName), [&](TTaskProgress& progress) {
            // Frames are counted in 32 bits in the file.
            opened = TProject::Open(reading, fileName, [&progress](qint64 done, qint64 total) {
                return progress.Going(int(done), int(total));
            });
            // Read through once more for the digest: here, not in the window.
            if (opened.Ok())
                stamp = TFileStamp::Of(fileName);
        });
    if (replaced)
        return;
    if (!finished || opened.Cancelled) {
        Log().AddInfo(QStringLiteral("Opening of project \"%1\" cancelled").arg(fileName));
        return;
    }
    reading.Replay(Log());
    // A failure is logged. The open project stays; with none open, what
    // could be read is shown, without a file name.
    if (!opened.Ok() && hadProject)
        return;
    opened.Project->SetHost(*this);
    SetProject(std::move(opened.Project), opened.Ok() ? std::optional(stamp) : std::nullopt);
}

void TProjectCommands::NewProject(const TNewProjectValues& values)
{
    FUses.Document.Close();
    auto project = std::make_unique<TProject>(*this);
    GenerateTemplate(*project, values);
    SetProject(std::move(project));
    Log().AddInfo(QStringLiteral("Created new project"));
}

void TProjectCommands::SetProject(std::unique_ptr<TProject> project, std::optional<TFileStamp> stamp)
{
    FUses.Document.SetProject(std::move(project), std::move(stamp));
    // Shown is not enough: it may be a tab behind another.
    if (!FUses.Screen.InSight())
        FUses.Main.ShowPanel(&FUses.Screen);
    // The log tells the panel shown before the title that names the file.
    FUses.Main.UpdateCaptions();
}

bool TProjectCommands::QuerySaveProject()
{
    TProject* project = FUses.Document.Project();
    if (!project || !project->Modyfied())
        return true;
    const QString name = project->FileName().isEmpty() ? QString() : " \"" + project->FileName() + "\"";
    const QString text = QStringLiteral("Current project%1 not saved!\rDo you want to save it?").arg(name);
    switch (FUses.Prompter().AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Attention!"), text)) {
    case TPrompter::Yes:
        return SaveProject();
    case TPrompter::No:
        return true;
    default:
        return false;
    }
}

bool TProjectCommands::OpenProjectAsked(const QString& fileName)
{
    if (!QuerySaveProject())
        return false;
    OpenProjectFile(fileName);
    return true;
}

void TProjectCommands::ActNewExecute()
{
    if (!QuerySaveProject())
        return;
    TNewPrjDlg& dialog = FUses.NewProjectDialog;
    dialog.PlaceNear();
    // Before the main window appears (option -N) nobody could answer the
    // dialog: its stored values stand.
    if (FUses.Main.isVisible() && !FUses.Prompter().Execute(dialog))
        return;
    NewProject(dialog.Values());
}

void TProjectCommands::ActOpenExecute()
{
    // The question comes first: cancelling it shows no dialog.
    if (!QuerySaveProject())
        return;
    const QString name = FUses.Prompter().OpenFileName(TFileKind::Project);
    if (!name.isEmpty())
        OpenProjectFile(name);
}

void TProjectCommands::ActSaveExecute()
{
    TProject* project = FUses.Document.Project();
    if (!project || !project->Modyfied())
        return;
    SaveProject();
}

void TProjectCommands::ActSaveAsExecute()
{
    TProject* project = FUses.Document.Project();
    if (!project)
        return;
    const QString name = FUses.Prompter().SaveFileName(TFileKind::Project);
    if (name.isEmpty())
        return;
    project->SetFileName(name);
    SaveProject();
}

void TProjectCommands::ActSaveAllExecute()
{
    TProject* project = FUses.Document.Project();
    if (project && project->Modyfied())
        SaveProject();
    if (FUses.Script.Modified())
        FUses.Script.SaveScript();
}

bool TProjectCommands::SaveProject()
{
    TDocument& document = FUses.Document;
    TProject* project = document.Project();
    if (!project)
        return false;
    QString name = project->FileName();
    if (name.isEmpty()) {
        name = FUses.Prompter().SaveFileName(TFileKind::Project);
        if (name.isEmpty())
            return false;
    }
    QString error;
    if (!document.Save(name, error)) {
        if (!error.isEmpty())
            Log().AddError(error);
        return false;
    }
    Log().AddInfo(QStringLiteral("Save project to \"%1\"").arg(name));
    return true;
}

bool TProjectCommands::ConfirmOverwrite(const QString& fileName)
{
    const QString text = QStringLiteral("%1 was changed by another program since it was opened. Overwrite it?")
                             .arg(QFileInfo(fileName).fileName());
    return FUses.Prompter().AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Attention!"), text) ==
           TPrompter::Yes;
}

void TProjectCommands::Wire(const TActions& actions)
{
    TDocument& document = FUses.Document;
    document.SetOverwriteCheck([this](const QString& fileName) { return ConfirmOverwrite(fileName); });
    // Freeing a million frames of a project that goes takes a while: they
    // are plain data nobody refers to any more, freed beside the window (the
    // pool waits for them at the end). The rest, its picture and the fonts
    // of its labels, stays with the window's thread.
    document.SetDisposer([](std::unique_ptr<TProject> old) {
        auto frames = std::make_shared<TOwningList<TFrame>>(old->TakeFrames());
        old.reset();
        QThreadPool::globalInstance()->start([frames] { frames->Clear(); });
    });
    FWatch = std::make_unique<TProjectWatch>(document, FUses.Prompter, *this);
    const auto on = [&actions, this](const char* name, void (TProjectCommands::*handler)()) {
        OnCommand(actions[name], Log(), [this, handler] { (this->*handler)(); });
    };
    on("ActNew", &TProjectCommands::ActNewExecute);
    on("ActOpen", &TProjectCommands::ActOpenExecute);
    on("ActSave", &TProjectCommands::ActSaveExecute);
    on("ActSaveAs", &TProjectCommands::ActSaveAsExecute);
    on("ActSaveAll", &TProjectCommands::ActSaveAllExecute);
}

TLogSink& TProjectCommands::Log()
{
    return FUses.Log;
}

TOptionValues TProjectCommands::Options() const
{
    return FUses.Options.Values();
}

