#include "projectcommands.h"

#include "ui/actiontable.h"
#include "lcw.h"
#include "ui/log.h"
#include "newprjdlg.h"
#include "appsettings.h"
#include "ui/prompter.h"
#include "projectwatch.h"
#include "propform.h"
#include "screen/animform.h"
#include "screen/workscreen.h"
#include "script/scriptpanel.h"

#include "document/document.h"
#include "project/project.h"

#include <QAction>
#include <QFileInfo>

TProjectCommands::TProjectCommands(const TUses& uses) : FUses(uses) {}
TProjectCommands::~TProjectCommands() = default;

void TProjectCommands::OpenProjectFile(const QString& fileName)
{
    // The old project goes before the new one is read: the program-wide
    // pixel numbering restarts with it.
    FUses.Document.Close();
    // A failure is logged; what could be read is shown, without a file name.
    SetProject(TProject::Open(*this, fileName).Project);
}

void TProjectCommands::NewProject(const TNewProjectValues& values)
{
    FUses.Document.Close();
    auto project = std::make_unique<TProject>(*this);
    GenerateTemplate(*project, values);
    SetProject(std::move(project));
    Log().AddInfo(QStringLiteral("Created new project"));
}

void TProjectCommands::SetProject(std::unique_ptr<TProject> project)
{
    FUses.Document.SetProject(std::move(project));
    // Shown is not enough: it may be a tab behind another.
    if (!FUses.Screen.InSight())
        FUses.Main.ShowPanel(&FUses.Screen);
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
        return FUses.Document.Save();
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
    FUses.Document.Save();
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
    FUses.Document.Save();
}

void TProjectCommands::ActSaveAllExecute()
{
    TProject* project = FUses.Document.Project();
    if (project && project->Modyfied())
        FUses.Document.Save();
    if (FUses.Script.Modified())
        FUses.Script.SaveScript();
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

void TProjectCommands::RequestRepaint()
{
    FUses.Screen.Repaint();
}

void TProjectCommands::UpdateCaptions()
{
    FUses.Main.UpdateCaptions();
}

void TProjectCommands::BitmapResized(int width, int height)
{
    FUses.Screen.BitmapResized(width, height);
}

QString TProjectCommands::AskSaveFileName()
{
    return FUses.Prompter().SaveFileName(TFileKind::Project);
}

TDebugHost* TProjectCommands::Debugger()
{
    return &FUses.Script.Interpreter();
}
