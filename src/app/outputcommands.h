#pragma once

#include "screen/workscreen.h"

#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QString;
class TActions;
class TControllersPanel;
class TDocument;
class TInfoLine;
class TLampSender;
class TLogSink;
class TSettings;

// "Output to lamps": while it is on, every picture the virtual screen shows
// goes to the controllers' outputs. Off, with the project closing or the
// program ending, every lamp is sent black once and the streams are ended.
class TOutputCommands : private TPictureObserver {
public:
    struct TUses {
        TDocument& Document;
        TLogSink& Log;
        // Holds the source's identity the receivers know.
        TSettings& Settings;
        TWorkScreen& Screen;
        TControllersPanel& Controllers;
        TInfoLine& Info;
    };
    explicit TOutputCommands(const TUses& uses);
    ~TOutputCommands() override;
    TOutputCommands(const TOutputCommands&) = delete;
    TOutputCommands& operator=(const TOutputCommands&) = delete;

    void Wire(const TActions& actions);

    // False when no controller of the project has an output: the log says so
    // and output stays off.
    bool Start();
    void Stop();
    bool Running() const { return FSender != nullptr; }
    // The sender while output is on, else null.
    TLampSender* Sender() const { return FSender.get(); }

private:
    void PictureShown(const TProject& project) override;
    // The controllers changed: the sender takes their outputs anew.
    void TakeTargets();
    void Failed(int controller, const QString& message);
    void Recovered(int controller);
    void ClearFaults();
    void ShowState();
    // The info line's part: pictures a second and universes.
    void ShowRate(double picturesPerSecond, int universes);

    TUses FUses;
    // What the document's and the sender's signals reach: it goes with the
    // commands, and their connections with it.
    QObject FReceiver;
    QAction* FCommand = nullptr;
    std::unique_ptr<TLampSender> FSender;
    // What was logged per controller, so that a failure is told once.
    std::vector<QString> FFaults;
};
