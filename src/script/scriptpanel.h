#pragma once

#include "scriptfile.h"

#include "app/panel.h"
#include "interpreter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

class QAction;
class QSlider;
class QTimer;
class QToolBar;
class TActions;
class TScriptEditor;

// The script editor panel: one script, its file, and the interpreter that
// the debugger runs on it.
class TScript : public TPanel, public TInterpreterHost {
    Q_OBJECT
public:
    explicit TScript(TLCW* main);
    ~TScript() override;

    // The main window's commands exist only once every window does.
    void SetActions(const TActions& actions);

    // Empty for a script that was never saved.
    const QString& FileName() const { return FFileName; }
    bool Modified() const;

    void NewScript();
    // Throws EError with the file layer's message; the editor is then
    // unchanged.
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
    QToolBar* ToolBar() const { return FToolBar; }
    QSlider* RunSpeed() const { return FRunSpeed; }
    // The speed selector is offered only while the script runs by itself.
    void SetRunSpeedVisible(bool visible);
    QTimer* RunTimer() const { return FRunTimer; }
    // Ticks of automatic execution since the panel was made.
    quint64 TickCount() const { return FTickCount; }
    TInterpreter& Interpreter() { return *FInterpreter; }

    // TInterpreterHost
    int LineCount() const override;
    std::optional<QString> LineText(int line) const override;
    int CaretLine() const override;
    void SetCaretLine(int line) override;
    void SetReadOnly(bool value) override;
    void ShowCaret() override;
    void RepaintEditor() override;
    void StartRunTimer(int interval) override;
    void StopRunTimer() override;
    void ShowPixels(const TOwningList<TPixel>& pixels) override;
    TLogSink& Log() override;
    TProject* Project() const override;

private:
    void RunSpeedChange(int position);
    void RunTimerTimer();
    void Tick();
    void FreezeEditor(bool frozen);
    bool AtTopSpeed() const;

    QToolBar* FToolBar;
    QSlider* FRunSpeed;
    QAction* FRunSpeedAction;
    QList<QAction*> FToolActions;
    TScriptEditor* FEditor;
    QTimer* FRunTimer;
    static constexpr int MaxCatchUpTicks = 8;
    QElapsedTimer FRunClock;
    qint64 FTicksAtSpeed = 0;
    quint64 FTickCount = 0;
    QString FFileName;
    // Line end and encoding the script was read with, kept on save.
    ScriptFile::TFormat FFormat;
    std::unique_ptr<TInterpreter> FInterpreter;
};
