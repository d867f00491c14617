#pragma once

#include "project/owninglist.h"
#include "script/core/showrun.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class QTimer;
class TActions;
class TDocument;
class TLogSink;
class TPixel;
class TPrompter;
class TScript;
class TSettings;
class QWidget;
class TWorkScreen;

// "Show run": every controller's script at once on the virtual screen, at
// the debugger's speeds. The project stays in debug mode while it runs, so
// that editing is locked as while debugging; its end gives the screen back
// as it was.
class TShowRunCommands : public QObject, private TShowRunView {
    Q_OBJECT
public:
    struct TUses {
        TDocument& Document;
        std::function<TPrompter&()> Prompter;
        TLogSink& Log;
        // Where the export last wrote the scripts.
        const TSettings& Settings;
        // The dialog's parent, on which it is placed.
        QWidget& Main;
        // Its speed selector sets the pace.
        TScript& Script;
        TWorkScreen& Screen;
    };
    explicit TShowRunCommands(const TUses& uses);
    ~TShowRunCommands() override;

    void Wire(const TActions& actions);

    // Asks which script each controller runs and starts the run.
    void ActShowRunExecute();
    // Starts the run on these scripts, one per controller in order.
    void Start(std::vector<QStringList> scripts);
    void Stop();
    bool Running() const { return FRun != nullptr; }
    const TShowRun* Run() const { return FRun.get(); }

private:
    void ShowPictures(const TShowRun& run) override;
    void TimerTick();
    int Interval() const;

    TUses FUses;
    QTimer* FTimer;
    std::unique_ptr<TShowRun> FRun;
    // The screen's pixels in template order, for the combined picture.
    TOwningList<TPixel> FScreen;
    bool FPictureDue = false;
    int FTabBefore = 0;
    QElapsedTimer FClock;
    qint64 FTicksAtSpeed = 0;
};
