#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QtGlobal>
#include <optional>

// The packets of the three protocols receivers of LED installations speak,
// byte for byte, and their readers for the monitor. Builders take the slots
// without the DMX start code.

// ANSI E1.31-2018 (streaming ACN).
namespace Sacn {
constexpr quint16 Port = 5568;
constexpr int MaxSlots = 512;
// A data packet of one universe; count is 1..MaxSlots. A sync universe of 0
// means the receiver shows the data at once.
QByteArray Data(const QUuid& cid, const QString& sourceName, quint8 priority, quint16 syncUniverse, quint8 sequence,
                bool terminated, quint16 universe, const quint8* slots, int count);
// The synchronisation packet that makes receivers show the data of every
// universe waiting for syncUniverse at once.
QByteArray Sync(const QUuid& cid, quint8 sequence, quint16 syncUniverse);
// 239.255.hi.lo, as an IPv4 number.
quint32 MulticastGroup(quint16 universe);

struct TData {
    QUuid Cid;
    QString SourceName;
    quint8 Priority = 0;
    quint8 Sequence = 0;
    quint16 SyncUniverse = 0;
    quint16 Universe = 0;
    bool Terminated = false;
    bool Preview = false;
    // The slots after the start code.
    QByteArray Slots;
};
// A data packet with start code 0; nothing for any other packet (sync,
// discovery, other start codes, damaged or short ones).
std::optional<TData> ParseData(const QByteArray& packet);
} // namespace Sacn

// Art-Net 4.
namespace ArtNet {
constexpr quint16 Port = 6454;
constexpr int MaxSlots = 512;
// ArtDmx of one port address (15 bits: net, subnet, universe); an odd count
// is padded with a zero slot, as the protocol wants an even length of 2..512.
QByteArray Dmx(quint8 sequence, quint8 physical, quint16 portAddress, const quint8* slots, int count);
QByteArray Sync();

struct TDmx {
    quint8 Sequence = 0;
    quint8 Physical = 0;
    quint16 PortAddress = 0;
    QByteArray Slots;
};
std::optional<TDmx> ParseDmx(const QByteArray& packet);
} // namespace ArtNet

// DDP version 1 with its 10-byte header.
namespace Ddp {
constexpr quint16 Port = 4048;
// Bytes of data in one packet: 480 lamps of three channels.
constexpr int MaxData = 1440;
// Sequence 1..15, or 0 for none; push on the last packet of a picture.
QByteArray Data(quint8 sequence, bool push, quint32 offset, const quint8* data, int length);

struct TData {
    quint8 Sequence = 0;
    bool Push = false;
    quint32 Offset = 0;
    QByteArray Bytes;
};
std::optional<TData> ParseData(const QByteArray& packet);
} // namespace Ddp
