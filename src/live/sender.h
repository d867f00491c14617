#pragma once

#include "live/lampframe.h"
#include "project/output.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <memory>
#include <vector>

// Sends pictures to the controllers' outputs from a thread of its own, so
// that the window never waits for the network. Show only replaces the
// picture waiting to go out: one overtaken before it is sent is dropped.
class TLampSender : public QObject {
    Q_OBJECT
public:
    struct TTarget {
        QString Name;
        TOutputSettings Output;
        int Lamps = 0;
    };
    // The source's CID: kept in the settings by the window, so that
    // receivers see one source from one start of the program to the next.
    explicit TLampSender(const QUuid& cid, QObject* parent = nullptr);
    // Ends as Stop does.
    ~TLampSender() override;

    // The controllers, in order; host names are resolved in the background.
    void SetTargets(std::vector<TTarget> targets);
    // Sent when it differs from the last one; the last one goes out again at
    // least once a second, as receivers drop a silent source.
    void Show(TShowPicture picture);
    // Every lamp black once and sACN streams ended with the
    // stream-terminated option; returns when that went out.
    void Stop();
    // The universes the targets span.
    int Universes() const;
    // How often the last picture goes out again; a second unless a test
    // wants to see it sooner.
    void SetKeepAlive(std::chrono::milliseconds period);

signals:
    // Told once per controller until it works again; delivered on the
    // thread that made the sender.
    void ControllerFailed(int controller, const QString& message);
    void ControllerRecovered(int controller);
    // About once a second while sending.
    void Statistics(double picturesPerSecond, int universes);

private:
    class TWorker;
    std::unique_ptr<TWorker> FWorker;
};
