#pragma once

#include "project/owninglist.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <memory>

class QTimer;
class TActions;
class TDocument;
class TInfoLine;
class TLampReceiver;
class TLogSink;
class TPixel;
class TWorkScreen;

// "Listen for lamps": the virtual screen shows, lamp by lamp, what reaches
// the controllers' outputs over the network, whoever sends it. The project
// is held in debug mode while it listens, so that editing is locked as in a
// show run; what arrives only ever reaches the screen, never the project.
class TListenCommands : public QObject {
    Q_OBJECT
public:
    struct TUses {
        TDocument& Document;
        TLogSink& Log;
        TWorkScreen& Screen;
        TInfoLine& Info;
    };
    explicit TListenCommands(const TUses& uses);
    ~TListenCommands() override;

    void Wire(const TActions& actions);

    void ActListenExecute();
    // True when it listens afterwards.
    bool Start();
    void Stop();
    bool Listening() const;
    // The monitor's ports for tests; the protocols' own by default.
    void SetPortsForTests(quint16 sacn, quint16 artNet, quint16 ddp);
    const TLampReceiver& Receiver() const { return *FReceiver; }

private:
    void ShowPicture();
    void SourceSeen(const QString& description, double packetsPerSecond);
    void ShowSources();

    TUses FUses;
    std::unique_ptr<TLampReceiver> FReceiver;
    // The screen's pixels in template order, coloured as the lamps arrived.
    TOwningList<TPixel> FScreen;
    // The template's colours before, put back when listening ends.
    TOwningList<TPixel> FBefore;
    int FTabBefore = 0;
    bool FListening = false;
    quint16 FPorts[3];
    // Each source's rate and when it was last told.
    struct TSource {
        double Rate = 0;
        qint64 At = 0;
    };
    QMap<QString, TSource> FSources;
    QElapsedTimer FClock;
    QTimer* FQuiet;
};
