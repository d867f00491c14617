#include "projectcommands.h"

#include "ui/actiontable.h"
#include "lcw.h"
#include "ui/log.h"
#include "newprjdlg.h"
#include "opt.h"
#include "ui/prompter.h"
#include "projectwatch.h"
#include "propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/scriptpanel.h"
#include "windows.h"

#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QFileInfo>

TProjectCommands::TProjectCommands() = default;
TProjectCommands::~TProjectCommands() = default;

void TProjectCommands::OpenProjectFile(const QString& fileName)
{
    // The old project goes before the new one is read: the program-wide
    // pixel numbering restarts with it.
    Windows().Document().Close();
    // A failure is logged; what could be read is shown, without a file name.
    SetProject(TProject::Open(*this, fileName).Project);
}

void TProjectCommands::NewProject(const TNewProjectValues& values)
{
    Windows().Document().Close();
    auto project = std::make_unique<TProject>(*this);
    GenerateTemplate(*project, values);
    SetProject(std::move(project));
    Log().AddInfo(QStringLiteral("Created new project"));
}

void TProjectCommands::SetProject(std::unique_ptr<TProject> project)
{
    TWindows& windows = Windows();
    windows.Document().SetProject(std::move(project));
    // Shown is not enough: it may be a tab behind another.
    if (!windows.WorkScreen->InSight())
        windows.LCW->ShowPanel(windows.WorkScreen);
    // The log tells the panel shown before the title that names the file.
    windows.LCW->UpdateCaptions();
}

bool TProjectCommands::QuerySaveProject()
{
    TProject* project = Windows().Document().Project();
    if (!project || !project->Modyfied())
        return true;
    const QString name = project->FileName().isEmpty() ? QString() : " \"" + project->FileName() + "\"";
    const QString text = QStringLiteral("Current project%1 not saved!\rDo you want to save it?").arg(name);
    switch (Windows().Prompter().AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Attention!"), text)) {
    case TPrompter::Yes:
        return Windows().Document().Save();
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
    TWindows& windows = Windows();
    TNewPrjDlg& dialog = *windows.NewPrjDlg;
    dialog.PlaceNear();
    // Before the main window appears (option -N) nobody could answer the
    // dialog: its stored values stand.
    if (windows.LCW->isVisible() && !windows.Prompter().Execute(dialog))
        return;
    NewProject(dialog.Values());
}

void TProjectCommands::ActOpenExecute()
{
    // The question comes first: cancelling it shows no dialog.
    if (!QuerySaveProject())
        return;
    const QString name = Windows().Prompter().OpenFileName(TFileKind::Project);
    if (!name.isEmpty())
        OpenProjectFile(name);
}

void TProjectCommands::ActSaveExecute()
{
    TProject* project = Windows().Document().Project();
    if (!project || !project->Modyfied())
        return;
    Windows().Document().Save();
}

void TProjectCommands::ActSaveAsExecute()
{
    TProject* project = Windows().Document().Project();
    if (!project)
        return;
    const QString name = Windows().Prompter().SaveFileName(TFileKind::Project);
    if (name.isEmpty())
        return;
    project->SetFileName(name);
    Windows().Document().Save();
}

void TProjectCommands::ActSaveAllExecute()
{
    TProject* project = Windows().Document().Project();
    if (project && project->Modyfied())
        Windows().Document().Save();
    if (Windows().Script->Modified())
        Windows().Script->SaveScript();
}

bool TProjectCommands::ConfirmOverwrite(const QString& fileName)
{
    const QString text = QStringLiteral("%1 was changed by another program since it was opened. Overwrite it?")
                             .arg(QFileInfo(fileName).fileName());
    return Windows().Prompter().AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Attention!"), text) ==
           TPrompter::Yes;
}

void TProjectCommands::Wire(const TActions& actions)
{
    TDocument& document = Windows().Document();
    document.SetOverwriteCheck([this](const QString& fileName) { return ConfirmOverwrite(fileName); });
    FWatch = std::make_unique<TProjectWatch>(
        document, []() -> TPrompter& { return Windows().Prompter(); }, *this);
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
    return *Windows().Log;
}

TOptionValues TProjectCommands::Options() const
{
    return Windows().Opt->Values();
}

QString TProjectCommands::AskSaveFileName()
{
    return Windows().Prompter().SaveFileName(TFileKind::Project);
}

