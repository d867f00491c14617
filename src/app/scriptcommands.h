#pragma once

#include <QString>

#include <functional>

class TActions;
class TDocument;
class TLogSink;
class TOptions;
class TPrompter;
class TScript;
class TSettings;
class TWorkScreen;

// The script file commands and the debugger's commands: each action's
// handler, wired once when the windows exist. The work is the script
// panel's; these decide the order of questions and dialogs.
class TScriptCommands {
public:
    // What the handlers work with, handed by the windows' composition root.
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        const TOptions& Options;
        // Keeps the folder the export wrote, for the show run.
        TSettings& Settings;
        TScript& Script;
        // Shows the animation while debugging.
        TWorkScreen& Screen;
    };
    explicit TScriptCommands(const TUses& uses) : FUses(uses) {}

    void Wire(const TActions& actions);

    void ActScriptNewExecute();
    void ActScriptOpenExecute();
    // Opens a script chosen elsewhere than in the open dialog as Open does:
    // only once the current script may go. False when the user kept it.
    bool OpenScriptAsked(const QString& fileName);
    void ActScriptSaveExecute();
    void ActScriptSaveAsExecute();
    // Switches debugging and shows the animation as the script sees it; the
    // screen's mode tabs stay locked while debugging.
    void ActDebugExecute();
    // Writes the project's animation into the script: at the caret, or in
    // place of the whole script once it may be dropped.
    void ActExportToScriptExecute();
    // Writes every controller's script into a chosen folder, one file each,
    // asking before it replaces any.
    void ActExportAllControllersExecute();

private:
    TUses FUses;
};
