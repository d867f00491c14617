#pragma once

#include "live/lampframe.h"
#include "live/packets.h"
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
    // The ports listened on; tests give 0 for a free one of the system's.
    struct TPorts {
        quint16 Sacn = Sacn::Port;
        quint16 ArtNet = ArtNet::Port;
        quint16 Ddp = Ddp::Port;
    };

    explicit TLampReceiver(QObject* parent = nullptr);
    ~TLampReceiver() override;

    // False, with the reason, when not one of the ports could be bound. True
    // when some could: error then names those that could not (another
    // program has them), empty when all were bound. DDP is listened for only
    // when a target sends DDP.
    bool Start(std::vector<TLampSender::TTarget> targets, QString* error);
    bool Start(std::vector<TLampSender::TTarget> targets, QString* error, const TPorts& ports);
    void Stop();
    bool Listening() const;
    // What arrived so far: every target's lamps in place order, black where
    // nothing came.
    TShowPicture Picture() const;
    // The ports bound since Start, 0 for one not listened on.
    TPorts BoundPorts() const;
    // Who sent the packet that last changed the picture:
    // "sACN from 127.0.0.1 "Cuewright"", "Art-Net from 10.0.0.5".
    QString LastSource() const;
    // Packets taken since Start (damaged, foreign and overruled ones left out).
    qint64 Packets() const;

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
