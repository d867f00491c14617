#pragma once

#include <QList>
#include <memory>

class QSettings;
class QString;
class QWidget;
class TLayoutCommands;
class TLCW;
class TOpt;
class TEffectDlg;
class TFillDlg;
class TImportImageDlg;
class TNewPrjDlg;
class TLog;
class TAnimForm;
class TInfo;
class TWorkScreen;
class TPropForm;
class TScript;
class THistoryPanel;
class TControllersPanel;
class TProblemsPanel;
class TWatchPanel;
class TPrompter;
class TDocument;
class TShowRunCommands;
class TOutputCommands;
class TListenCommands;
class TScriptPanelHost;
class TSettingsWriter;
class TRecovery;
class TSettings;
class TSettingsEffects;

// The program's ten windows, created once in a fixed order; Windows() is the
// program-wide name of the set. The log is fifth: nothing before it may log.
// The command handlers never reach for the set: it hands each what it works
// with when it wires them.
// Tests create and destroy their own set; only one set exists at a time.
//
// The windows' stored settings come from one ini file, each window in a
// section of its own: read when the window is made, written soon after they
// change and when the windows go. An empty file name keeps them in memory
// only.
class TWindows {
public:
    explicit TWindows(const QString& settingsFile);
    ~TWindows();
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;

    // Questions and file dialogs; tests put in one that answers by script.
    TPrompter& Prompter() const { return *FPrompter; }
    // The layout commands' handlers, with the dialogs they keep.
    TLayoutCommands& LayoutCommands() const;
    void SetPrompter(std::unique_ptr<TPrompter> prompter);

    // In creation order.
    QList<QWidget*> All() const;

    // The open project and its history; the windows that show or edit it
    // are handed it when they are made.
    TDocument& Document() const { return *FDocument; }
    // Every controller's script running at once on the virtual screen.
    TShowRunCommands& ShowRun() const;
    // What the screen shows sent to the controllers' lamps.
    TOutputCommands& Output() const;
    TListenCommands& Listen() const;
    // The user's settings, which the options dialog edits; made before the
    // windows, from the file's "Opt" section.
    TSettings& Settings() const { return *FOptions; }

    // Keeps copies of the modified project in folder, named after the
    // instance's identifier. Off until started; the program starts it, and
    // tests that look at the copies.
    void StartRecovery(const QString& folder, const QString& identifier, int interval);
    TRecovery* Recovery() const { return FRecovery.get(); }
    TSettingsWriter* SettingsWriter() const { return FSettingsWriter.get(); }

    TLCW* LCW = nullptr;
    TOpt* Opt = nullptr;
    TFillDlg* FillDlg = nullptr;
    TNewPrjDlg* NewPrjDlg = nullptr;
    TLog* Log = nullptr;
    TAnimForm* AnimForm = nullptr;
    TInfo* Info = nullptr;
    TWorkScreen* WorkScreen = nullptr;
    TPropForm* PropForm = nullptr;
    TScript* Script = nullptr;
    // Beside the ten: the list of the project's changes.
    THistoryPanel* History = nullptr;
    // The lint's findings of the script.
    TProblemsPanel* Problems = nullptr;
    // And the debugger's state.
    TWatchPanel* Watch = nullptr;
    // The parameters of the effects that write frames.
    TEffectDlg* EffectDlg = nullptr;
    // How a picture goes into the frames.
    TImportImageDlg* ImportImageDlg = nullptr;
    // Which lamp hangs on which controller.
    TControllersPanel* Controllers = nullptr;

private:
    // Made first and freed last: every window may refer to it.
    std::unique_ptr<TDocument> FDocument;
    std::unique_ptr<TSettings> FOptions;
    // What the settings change at once in the open project.
    std::unique_ptr<TSettingsEffects> FOptionEffects;
    // How the script panel reaches the other windows.
    std::unique_ptr<TScriptPanelHost> FScriptHost;
    std::unique_ptr<TLCW> FMain;
    std::unique_ptr<TPrompter> FPrompter;
    std::unique_ptr<QSettings> FSettings;
    std::unique_ptr<TSettingsWriter> FSettingsWriter;
    std::unique_ptr<TRecovery> FRecovery;

    // The command handlers, each made with the windows it works with.
    struct TCommands;
    std::unique_ptr<TCommands> FCommands;

    // Every window's stored values into the settings' sections.
    void StoreSettings(QSettings& settings) const;
    // The composition root: makes the command handlers and connects the
    // commands and the windows to one another, once all windows exist.
    void WireCommands();
};

// The set of windows that exists now.
TWindows& Windows();
bool WindowsExist();
