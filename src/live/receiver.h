#pragma once

#include "live/lampframe.h"
#include "live/sender.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// Listens for sACN (the multicast groups of the targets' universes and
// unicast), Art-Net and DDP and keeps each controller's lamps as they arrive.
// It only ever reads: nothing received touches a project.
class TLampReceiver : public QObject {
    Q_OBJECT
public:
    explicit TLampReceiver(QObject* parent = nullptr);
    ~TLampReceiver() override;

    // False, with the reason, when not one of the ports could be bound.
    bool Start(std::vector<TLampSender::TTarget> targets, QString* error);
    void Stop();
    bool Listening() const;
    // What arrived so far: every target's lamps in place order, black where
    // nothing came.
    TShowPicture Picture() const;

signals:
    // At most once per turn of the event loop.
    void PictureChanged();
    // A source and its rate, about once a second: "sACN from 10.0.0.5
    // "Cuewright", 40 packets/s".
    void SourceSeen(const QString& description, double packetsPerSecond);

private:
    class TSockets;
    std::unique_ptr<TSockets> FSockets;
};
