#pragma once

#include "script/core/scriptfile.h"

#include "ui/panel.h"
#include "debugrun.h"
#include "script/core/interpreter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

class QAction;
class QComboBox;
class QSlider;
class QTimer;
class QToolBar;
class TActions;
class TFindBar;
class TPrompter;
class TScriptEditor;

// What the script panel needs of the program around it: the questions, the
// log, the open project, and the virtual screen that shows what the
// debugger's script lights.
class TScriptPanelHost {
public:
    virtual ~TScriptPanelHost() = default;
    virtual TPrompter& Prompter() = 0;
    virtual TLogSink& Log() = 0;
    virtual TProject* Project() const = 0;
    // Paints the pixels' colours now, or with the screen's next refresh.
    virtual void ShowPixels(const TOwningList<TPixel>& pixels, bool atRefresh) = 0;
    // Paints a state still waiting for its refresh now.
    virtual void FinishPendingShow() = 0;
};

// The script editor panel: one script, its file, the interpreter that the
// debugger runs on it, and the debugger's run control with its timer.
class TScript : public TPanel, public TInterpreterHost, private TRunTimerHost {
    Q_OBJECT
public:
    TScript(TPanelHost* main, TScriptPanelHost& host);
    ~TScript() override;

    // The main window's commands exist only once every window does.
    void SetActions(const TActions& actions);

    // Empty for a script that was never saved.
    const QString& FileName() const { return FFileName; }
    bool Modified() const;

    void NewScript();
    // A file that cannot be read is logged and the editor keeps its text;
    // false then.
    bool OpenScript(const QString& fileName);
    // An empty name saves to FileName, or asks for one. Failures are logged
    // here and give false, so that whatever asked for the save stops.
    bool SaveScript(const QString& fileName = {});
    // True when the script may be dropped: unmodified, saved, or the user
    // chose not to save it.
    bool CanCloseScript();
    void UpdateCaption();

    TScriptEditor* Editor() const { return FEditor; }
    TFindBar* FindBar() const { return FFindBar; }
    QToolBar* ToolBar() const { return FToolBar; }
    QSlider* RunSpeed() const { return FRunSpeed; }
    // The speed selector is offered only while the script runs by itself.
    void SetRunSpeedVisible(bool visible);
    QTimer* RunTimer() const { return FRunTimer; }
    // Ticks of automatic execution since the panel was made.
    quint64 TickCount() const { return FTickCount; }
    TInterpreter& Interpreter() { return *FInterpreter; }
    // What the project starts and stops debugging through: the interpreter,
    // on the lamps of the panel's controller.
    TDebugHost& Debugger() { return FDebugger; }

    // The controller (from 0) the script drives: what "Import from
    // animation" writes, what the debugger runs on and what the lint counts.
    int Controller() const { return FController; }
    void SetController(int index);
    // The chooser, offered only while the project has several controllers.
    QComboBox* ControllerBox() const { return FControllerBox; }
    // The project's controllers changed (count, names, lamps): the chooser
    // and the caption follow, and a controller that is gone falls back to
    // the last one.
    void ControllersMayHaveChanged();
    // Another project: its first controller.
    void ProjectReplaced();
    TDebugRun& Run() { return *FRun; }

    // TInterpreterHost
    int LineCount() const override;
    std::optional<QString> LineText(int line) const override;
    int CaretLine() const override;
    void SetCaretLine(int line) override;
    void SetReadOnly(bool value) override;
    void ShowCaret() override;
    void RepaintEditor() override;
    void ShowPixels(const TOwningList<TPixel>& pixels) override;
    TLogSink& Log() override;
    TProject* Project() const override;
    bool Breakpoint(int line) const override;
    // Sets or clears a breakpoint on the caret's line.
    void ToggleBreakpointAtCaret();

    // The lint reads the text again a moment after typing stops, so that
    // keys never wait for it; LintNow does it at once.
    void ScheduleLint();
    void LintNow();
    // The project's pixels changed: pixel numbers are checked against them.
    void PixelsMayHaveChanged();
    static constexpr int LintDelay = 150;

signals:
    // The editor shows new findings of the lint.
    void FindingsChanged();
    // The interpreter's state may have changed: after a step, once per batch
    // of run timer ticks, when debugging starts or ends and when a run stops.
    // Views of the state read it when they next refresh.
    void InterpreterChanged();
    // The script was read from or written to the file of that name.
    void FileOpenedOrSaved(const QString& fileName);

private:
    // Starts the interpreter on the panel's controller's lamps, and spreads
    // what it shows over the whole template again for the screen.
    class TControllerDebugger : public TDebugHost {
    public:
        explicit TControllerDebugger(TScript& script) : FScript(script) {}
        bool Debug() const override { return FScript.FInterpreter->Debug(); }
        void StartDebug(const TOwningList<TPixel>& pixels) override;
        void StopDebug() override;

    private:
        TScript& FScript;
    };

    // TRunTimerHost
    void StartRunTimer(int interval) override;
    void StopRunTimer() override;

    // The lamp count pixel numbers are checked against; -1 without a project.
    int LintedPixels() const;
    // Whose lamps the findings name; empty for the project's own.
    QString LintedOwner() const;
    void RunSpeedChange(int position);
    void RunTimerTimer();
    void Tick();
    void FreezeEditor(bool frozen);
    bool AtTopSpeed() const;

    TScriptPanelHost& FHost;
    QToolBar* FToolBar;
    QSlider* FRunSpeed;
    QAction* FRunSpeedAction;
    QList<QAction*> FToolActions;
    TScriptEditor* FEditor;
    TFindBar* FFindBar;
    QTimer* FRunTimer;
    QTimer* FLintTimer;
    // The pixel count the findings were made with; -1 without a project.
    int FLintedPixels = -1;
    QString FLintedOwner;
    static constexpr int MaxCatchUpTicks = 8;
    QElapsedTimer FRunClock;
    qint64 FTicksAtSpeed = 0;
    quint64 FTickCount = 0;
    QString FFileName;
    // Line end and encoding the script was read with, kept on save.
    ScriptFile::TFormat FFormat;
    std::unique_ptr<TInterpreter> FInterpreter;
    std::unique_ptr<TDebugRun> FRun;
    TControllerDebugger FDebugger{*this};
    QComboBox* FControllerBox;
    QAction* FControllerAction;
    int FController = 0;
    // While a controller of several is debugged: the template's pixels as
    // the screen shows them, and where each lamp of the controller sits in
    // them. Empty otherwise, when the interpreter's pixels are the
    // template's own.
    std::unique_ptr<TOwningList<TPixel>> FShown;
    std::vector<qint32> FShownAt;
};
