/*
 * Carries out the script panel's commands: opening and saving, debugging, searching, and
 * generating scripts from the project's frames. Whatever would replace the editor's text first
 * asks the panel whether the present script may be closed, and a refusal leaves everything as it
 * is. Generated scripts are checked against the project's frames; a failed check is logged as a
 * warning and does not stop the export. Wire connects the actions to these methods or straight to
 * the panel, its debugger and its find bar.
 */
#include "scriptcommands.h"

#include "ui/actiontable.h"
#include "appsettings.h"
#include "ui/prompter.h"
#include "ui/log.h"

#include "document/document.h"
#include "project/nativename.h"
#include "project/project.h"
#include "scriptgen/controllerscripts.h"
#include "scriptgen/exportcheck.h"
#include "screen/workscreen.h"
#include "script/ui/findbar.h"
#include "script/core/interpreter.h"
#include "script/ui/scripteditor.h"
#include "script/ui/scriptpanel.h"

#include <QAction>
#include <QFileInfo>
#include <QTabBar>

void TScriptCommands::ActScriptNewExecute()
{
    TScript* script = &FUses.Script;
    if (script->CanCloseScript())
        script->NewScript();
}

// The question about the present script comes before the file dialog, so a refusal there spares
// the user choosing a file. An empty name means that no file was chosen.
void TScriptCommands::ActScriptOpenExecute()
{
    TScript* script = &FUses.Script;
    if (!script->CanCloseScript())
        return;
    const QString name = FUses.Prompter().OpenFileName(TFileKind::Script);
    // A file that cannot be read is logged; the editor keeps its text.
    if (!name.isEmpty())
        script->OpenScript(name);
}

// The same path as the Open command with the name already known. False means only that the present
// script was not given up; true does not say that the file could be read.
bool TScriptCommands::OpenScriptAsked(const QString& fileName)
{
    TScript* script = &FUses.Script;
    if (!script->CanCloseScript())
        return false;
    script->OpenScript(fileName);
    return true;
}

void TScriptCommands::ActScriptSaveExecute()
{
    FUses.Script.SaveScript();
}

void TScriptCommands::ActScriptSaveAsExecute()
{
    const QString name = FUses.Prompter().SaveFileName(TFileKind::Script);
    if (!name.isEmpty())
        FUses.Script.SaveScript(name);
}

// Switches debugging on or off and brings the animation tab to the front in both cases.
void TScriptCommands::ActDebugExecute()
{
    TWorkScreen* screen = &FUses.Screen;
    TProject* project = screen->Project();
    if (!project)
        return;
    FUses.Document.SetDebugMode(!project->DebugMode());
    // As if the user chose the tab; the tab bar reports no change when it
    // shows that tab already, so the handler runs here in that case.
    constexpr int showAnimation = 2;
    if (screen->Tabs()->currentIndex() != showAnimation)
        screen->Tabs()->setCurrentIndex(showAnimation);
    else
        screen->TabsChange(showAnimation);
    // DebugMode is read again here, after the switch: the tabs are locked while debugging is on
    // and released when it goes off.
    screen->Tabs()->setEnabled(!project->DebugMode());
}

// Generates the script for one controller, checks it, then either inserts it at the caret or
// replaces the editor's text with it.
void TScriptCommands::ActExportToScriptExecute()
{
    TProject* project = FUses.Document.Project();
    if (!project)
        return;
    // The script drives the panel's controller: its lamps, by their places.
    const int controller = FUses.Script.Controller();
    QStringList lines;
    // No result and an empty script both end the command here, before the editor is touched.
    const std::optional<TExportedFrames> frames = ExportToScript(*project, lines, controller);
    if (!frames || lines.isEmpty())
        return;
    const TOptionValues options = FUses.Options.Values();
    // The generated lines are replayed against the frames they came from, so
    // that a script showing anything else never goes out unnoticed.
    const TExportCheck check = CheckExport(*project, controller, lines, *frames);
    if (!check.Passed())
        project->Host().Log().AddWarning(check.Summary());
    TScript* script = &FUses.Script;
    // Every line gets an end, the last one too: "a" and "b" become "a\nb\n". Text inserted at the
    // caret thus pushes what follows onto a line of its own.
    QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Inserting keeps the text that is there, so the question about closing the script is not
    // needed. The begin and end markers are added in this mode only.
    if (options.InsertScript) {
        if (options.Comment)
            text = QStringLiteral(" begin of generated script\n") + text + QStringLiteral(" end of generated script\n");
        script->Editor()->InsertAtCaret(text);
        return;
    }
    // The script's file name stays: a later save writes the result there.
    // The final line end leaves an empty last line, which the debugger
    // never executes.
    if (script->CanCloseScript())
        script->Editor()->ReplaceAll(text);
}

// Writes the scripts of the project's controllers into one folder, after a single question
// covering all the files that would be replaced.
void TScriptCommands::ActExportAllControllersExecute()
{
    TProject* project = FUses.Document.Project();
    if (!project)
        return;
    const QString folder = FUses.Prompter().FolderName(TFileKind::Script);
    if (folder.isEmpty())
        return;
    // The paths are worked out before anything is written, so that the question can name the files
    // already there.
    const QStringList paths = ControllerScripts::FilePaths(*project, folder);
    QStringList existing;
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            existing << QFileInfo(path).fileName();
    if (!existing.isEmpty()) {
        // Folder and file names go in with one two-argument call. Chained calls would take a "%3"
        // inside the folder's name for the place of the file list.
        const QString text = QStringLiteral("Replace %1 existing script files in \"%2\"?\n%3")
                                 .arg(existing.size())
                                 .arg(NativeName::Display(folder), existing.join(QStringLiteral(", ")));
        // No and Cancel mean the same here: nothing is written, not even the files that do not
        // exist yet.
        if (FUses.Prompter().AskYesNoCancel(QMessageBox::Warning, QStringLiteral("Export all controllers"), text) !=
            TPrompter::Yes)
            return;
    }
    TLogSink& log = project->Host().Log();
    // The callback gets the controller's index with its check, so each warning can start with that
    // controller's name. It uses locals by reference and is meant for the duration of WriteAll
    // only.
    const ControllerScripts::TWritten written =
        ControllerScripts::WriteAll(*project, folder, [&](int controller, const TExportCheck& check) {
            if (!check.Passed())
                log.AddWarning(QStringLiteral("%1: %2")
                                   .arg(project->Controllers().Controller(controller).Name(), check.Summary()));
        });
    // An error leaves before the folder is remembered, so the setting keeps its earlier value.
    if (!written.Error.isEmpty()) {
        log.AddError(written.Error);
        return;
    }
    // Remembered even when no file was written; the message below appears only for one file or
    // more.
    FUses.Settings.SetControllersFolder(folder);
    if (written.Files > 0)
        log.AddInfo(QStringLiteral("Scripts of %1 controllers written to folder \"%2\"")
                        .arg(written.Files)
                        .arg(NativeName::Display(folder)));
}

// The handlers keep plain pointers to this object, the panel and its find bar, so all three must
// outlive the actions' use.
void TScriptCommands::Wire(const TActions& a)
{
    TLogSink& log = FUses.Log;
    auto on = [&a, &log](const char* name, auto handler) { OnCommand(a[name], log, handler); };
    on("ActScriptNew", [this] { ActScriptNewExecute(); });
    on("ActScriptOpen", [this] { ActScriptOpenExecute(); });
    on("ActScriptSave", [this] { ActScriptSaveExecute(); });
    on("ActScriptSaveAs", [this] { ActScriptSaveAsExecute(); });
    on("ActExportToScript", [this] { ActExportToScriptExecute(); });
    on("ActExportAllControllers", [this] { ActExportAllControllersExecute(); });
    TScript* script = &FUses.Script;
    script->SetActions(a);
    on("ActDebug", [this] { ActDebugExecute(); });
    // The debugger is fetched through Run() each time a command arrives, not once while wiring.
    on("ActDebugStep", [script] { script->Run().ActDbgStepExecute(); });
    on("ActDebugRun", [script] { script->Run().ActAutoRunExecute(); });
    on("ActDebugRunTo", [script] { script->Run().ActRunToExecute(); });
    on("ActBreakpoint", [script] { script->ToggleBreakpointAtCaret(); });
    on("ActDebugStop", [script] { script->Run().ActDbgStopExecute(); });
    // Unlike the debugger, the find bar is fetched once: it must exist by now and stay the same
    // object.
    TFindBar* find = script->FindBar();
    on("ActFind", [find] { find->OpenFind(); });
    on("ActFindNext", [find] { find->FindNext(); });
    on("ActFindPrev", [find] { find->FindPrevious(); });
    on("ActReplace", [find] { find->OpenReplace(); });
    on("ActGotoLine", [find] { find->OpenGotoLine(); });
}
