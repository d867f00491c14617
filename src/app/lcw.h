#pragma once

#include "ui/panel.h"

#include "ui/actiontable.h"
#include "handover.h"
#include "mainmenu.h"
#include "projectcommands.h"
#include "recentfiles.h"
#include "scriptcommands.h"
#include "workspace.h"

#include <QMainWindow>

class QTimer;
class TPanel;

// The main window: menu, tool bar, the program's commands, the command line,
// the window title and the panel docking.
class TDocument;
class TWindows;

class TLCW : public QMainWindow, public TPanelHost {
    Q_OBJECT
public:
    TLCW();

    // Reads the arguments (without the program name) once, right after all
    // windows exist, then loads the window layout.
    void ProcessCommandLine(const QStringList& arguments);

    // Title of the program and caption of the virtual screen, from the current
    // project's file name. The only code allowed to change the window title.
    void UpdateCaptions();
    const QString& ApplicationTitle() const { return FApplicationTitle; }

    void ShowPanel(TPanel* panel);
    // Every panel by its part in the docked workspace.
    static Workspace::TPanels WorkspacePanels(const TWindows& windows);
    // The window hosting the panel shown last among the log, the virtual
    // screen and the properties; null when that panel floats.
    QWidget* ActiveForm() const { return FActiveForm; }
    void SetActiveForm(QWidget* site) override;
    // A panel's close button only hides it.
    void PanelCloseQuery(TPanel* panel) override;
    QMainWindow* MainWindow() override { return this; }

    const QString& LayoutFileName() const { return FLayoutFileName; }
    static QString DefaultLayoutFileName();
    void LoadLayout();
    void ArrangeDefaultLayout();
    // Writes the layout; a failure is shown in a message box, or only
    // logged when nobody can be asked.
    void SaveLayout(bool ask = true);
    // Writes the layout when it differs from what the file was last given,
    // without a word in the log: a program that is killed keeps its panels.
    void SaveChangedLayout();

    // SIGTERM or SIGHUP: the program ends as the close command ends it, but
    // without the questions, which nobody could answer now. A modified
    // project goes to the recovery copy instead; the layout and the settings
    // are written.
    void EndBySignal(int signal);

    // The handlers the main window itself calls on: autosave, closing, the
    // command line and the files another start hands over. The windows'
    // composition root makes them and hands them in once.
    void SetCommands(TProjectCommands& projects, TScriptCommands& scripts);
    TProjectCommands& ProjectCommands() { return *FProjectCommands; }
    TScriptCommands& ScriptCommands() { return *FScriptCommands; }
    const TActions& Actions() const { return FActions; }
    const TMainMenus& Menus() const { return FMenus; }
    // The main window's share of the wiring, which the composition root
    // calls in its order: undo and redo with the title, the lint's problems,
    // the docking commands.
    void WireHistory(TDocument& document);
    void WireProblems(const TWindows& windows);
    void WireWorkspace(const TWindows& windows);
    // Sets every command's state from the program's state; runs whenever
    // the event loop goes idle.
    void ActListUpdate();

    // The autosave timer takes the options' interval and runs exactly when
    // autosave is on (and the interval is not 0, which never ticks).
    void ApplyAutosave();
    // Another copy of the program was started: this one comes to the front
    // and opens the files the other one names, or, when it names none, says
    // that only one may run.
    void UniqueInstanceOtherInstance(int parameterCount, const QStringList& parameters);
    TRecentFiles& RecentFiles() { return FRecentFiles; }
    QTimer* AutoSaveTimer() const { return FAutoSaveTimer; }

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void SetOwnTitle(const QString& title);

    TProjectCommands* FProjectCommands = nullptr;
    TScriptCommands* FScriptCommands = nullptr;
    TActions FActions{this};
    TMainMenus FMenus;
    QTimer* FAutoSaveTimer;
    QWidget* FActiveForm = nullptr;
    TRecentFiles FRecentFiles;
    THandOver FHandOver;
    QString FLayoutFileName;
    QString FApplicationTitle;
    QString FOwnTitle;
    bool FTitleGuard = false;
    bool FOwnCaptionUpdate = false;
    bool FRestoringTitle = false;
    bool FShown = false;
    // Set once the windows close for good: panels hidden then were not
    // hidden by the user.
    bool FClosing = false;
    // Ending on a signal: no question is asked, the recovery copy stays.
    bool FEndingBySignal = false;
    // Panels shown while the command line is read, shown again after the
    // stored layout is restored.
    bool FRecordShown = false;
    QList<TPanel*> FShownByCommandLine;
    // The program itself docks or floats panels: no room is made for them.
    bool FArranging = false;
    QByteArray FLayoutWritten;
    // The default layout was made before the window manager framed the
    // window: it is made again once the frame is known.
    bool FArrangeWhenFramed = false;
};
