#pragma once

#include <QString>

class TActions;

// The script file commands and the debugger's commands: each action's
// handler, wired once when the windows exist. The work is the script
// panel's; these decide the order of questions and dialogs.
class TScriptCommands {
public:
    void Wire(const TActions& actions);

    static void ActScriptNewExecute();
    static void ActScriptOpenExecute();
    // Opens a script chosen elsewhere than in the open dialog as Open does:
    // only once the current script may go. False when the user kept it.
    static bool OpenScriptAsked(const QString& fileName);
    static void ActScriptSaveExecute();
    static void ActScriptSaveAsExecute();
    // Switches debugging and shows the animation as the script sees it; the
    // screen's mode tabs stay locked while debugging.
    static void ActDebugExecute();
    // Writes the project's animation into the script: at the caret, or in
    // place of the whole script once it may be dropped.
    static void ActExportToScriptExecute();
};
