#include "live/packets.h"

#include <QByteArrayView>
#include <cstring>

namespace {

void PutU16(char* at, quint16 value)
{
    at[0] = char(value >> 8);
    at[1] = char(value & 0xff);
}

void PutU32(char* at, quint32 value)
{
    at[0] = char(value >> 24);
    at[1] = char((value >> 16) & 0xff);
    at[2] = char((value >> 8) & 0xff);
    at[3] = char(value & 0xff);
}

quint16 GetU16(const char* at)
{
    return quint16((quint16(quint8(at[0])) << 8) | quint8(at[1]));
}

quint32 GetU32(const char* at)
{
    return (quint32(quint8(at[0])) << 24) | (quint32(quint8(at[1])) << 16) | (quint32(quint8(at[2])) << 8) |
           quint32(quint8(at[3]));
}

} // namespace

namespace Sacn {
namespace {

constexpr char Identifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr quint32 VectorRootData = 0x00000004;
constexpr quint32 VectorRootExtended = 0x00000008;
constexpr quint32 VectorFramingData = 0x00000002;
constexpr quint32 VectorFramingSync = 0x00000001;
constexpr quint8 VectorDmpSetProperty = 0x02;
constexpr quint8 AddressAndDataType = 0xa1;
constexpr quint8 OptionPreview = 0x80;
constexpr quint8 OptionTerminated = 0x40;
// Where each layer starts, and the size of a data packet before its slots.
constexpr int RootFlagsAt = 16;
constexpr int CidAt = 22;
constexpr int FramingAt = 38;
constexpr int SourceNameAt = 44;
constexpr int SourceNameSize = 64;
constexpr int DmpAt = 115;
constexpr int StartCodeAt = 125;
constexpr int DataHeader = 126;
constexpr int SyncSize = 49;
constexpr quint16 MaxUniverse = 63999;

// A PDU's flags and length word: the flags are always 0x7, the length counts
// from the word itself to the end of the packet.
quint16 FlagsAndLength(int packetSize, int pduStart)
{
    return quint16(0x7000 | ((packetSize - pduStart) & 0x0fff));
}

bool IsFlagsAndLength(const char* packet, int packetSize, int pduStart)
{
    return GetU16(packet + pduStart) == FlagsAndLength(packetSize, pduStart);
}

void PutRoot(char* at, int packetSize, quint32 vector, const QUuid& cid)
{
    PutU16(at, 0x0010);
    PutU16(at + 2, 0x0000);
    std::memcpy(at + 4, Identifier, sizeof Identifier);
    PutU16(at + RootFlagsAt, FlagsAndLength(packetSize, RootFlagsAt));
    PutU32(at + 18, vector);
    const QByteArray id = cid.toRfc4122();
    std::memcpy(at + CidAt, id.constData(), 16);
}

bool IsRoot(const char* packet, int packetSize, quint32 vector)
{
    return GetU16(packet) == 0x0010 && GetU16(packet + 2) == 0x0000 &&
           std::memcmp(packet + 4, Identifier, sizeof Identifier) == 0 &&
           IsFlagsAndLength(packet, packetSize, RootFlagsAt) && GetU32(packet + 18) == vector;
}

// The source name in UTF-8 within 63 bytes and its terminating zero, cut
// where a character starts so that a receiver never shows half a letter.
QByteArray SourceNameBytes(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() >= SourceNameSize) {
        qsizetype cut = SourceNameSize - 1;
        while (cut > 0 && (quint8(bytes[cut]) & 0xc0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

} // namespace

QByteArray Data(const QUuid& cid, const QString& sourceName, quint8 priority, quint16 syncUniverse, quint8 sequence,
                bool terminated, quint16 universe, const quint8* values, int count)
{
    // A packet a receiver would refuse is never built.
    if (count < 1 || count > MaxSlots || values == nullptr)
        return {};
    const int size = DataHeader + count;
    QByteArray packet(size, '\0');
    char* p = packet.data();
    PutRoot(p, size, VectorRootData, cid);

    PutU16(p + FramingAt, FlagsAndLength(size, FramingAt));
    PutU32(p + FramingAt + 2, VectorFramingData);
    const QByteArray name = SourceNameBytes(sourceName);
    std::memcpy(p + SourceNameAt, name.constData(), size_t(name.size()));
    p[108] = char(priority);
    PutU16(p + 109, syncUniverse);
    p[111] = char(sequence);
    p[112] = char(terminated ? OptionTerminated : 0);
    PutU16(p + 113, universe);

    PutU16(p + DmpAt, FlagsAndLength(size, DmpAt));
    p[117] = char(VectorDmpSetProperty);
    p[118] = char(AddressAndDataType);
    PutU16(p + 119, 0x0000);
    PutU16(p + 121, 0x0001);
    PutU16(p + 123, quint16(count + 1));
    p[StartCodeAt] = 0;
    std::memcpy(p + DataHeader, values, size_t(count));
    return packet;
}

QByteArray Sync(const QUuid& cid, quint8 sequence, quint16 syncUniverse)
{
    QByteArray packet(SyncSize, '\0');
    char* p = packet.data();
    PutRoot(p, SyncSize, VectorRootExtended, cid);
    PutU16(p + FramingAt, FlagsAndLength(SyncSize, FramingAt));
    PutU32(p + FramingAt + 2, VectorFramingSync);
    p[44] = char(sequence);
    PutU16(p + 45, syncUniverse);
    // Two reserved bytes stay zero.
    return packet;
}

quint32 MulticastGroup(quint16 universe)
{
    return (quint32(239) << 24) | (quint32(255) << 16) | quint32(universe);
}

std::optional<TData> ParseData(const QByteArray& packet)
{
    const int size = int(packet.size());
    if (size < DataHeader || size > DataHeader + MaxSlots)
        return std::nullopt;
    const char* p = packet.constData();
    if (!IsRoot(p, size, VectorRootData))
        return std::nullopt;
    if (!IsFlagsAndLength(p, size, FramingAt) || GetU32(p + FramingAt + 2) != VectorFramingData)
        return std::nullopt;
    if (!IsFlagsAndLength(p, size, DmpAt) || quint8(p[117]) != VectorDmpSetProperty ||
        quint8(p[118]) != AddressAndDataType || GetU16(p + 119) != 0x0000 || GetU16(p + 121) != 0x0001)
        return std::nullopt;
    // The count must name exactly the bytes that follow, start code included.
    if (GetU16(p + 123) != size - StartCodeAt || p[StartCodeAt] != 0)
        return std::nullopt;

    TData data;
    data.Universe = GetU16(p + 113);
    // Universe 0 and those above the last are reserved (discovery among them).
    if (data.Universe < 1 || data.Universe > MaxUniverse)
        return std::nullopt;
    data.Priority = quint8(p[108]);
    if (data.Priority > 200)
        return std::nullopt;
    data.Cid = QUuid::fromRfc4122(QByteArrayView(p + CidAt, 16));
    const char* name = p + SourceNameAt;
    const void* end = std::memchr(name, 0, SourceNameSize);
    const qsizetype nameLength = end ? static_cast<const char*>(end) - name : SourceNameSize;
    data.SourceName = QString::fromUtf8(name, nameLength);
    data.SyncUniverse = GetU16(p + 109);
    data.Sequence = quint8(p[111]);
    const quint8 options = quint8(p[112]);
    data.Terminated = (options & OptionTerminated) != 0;
    data.Preview = (options & OptionPreview) != 0;
    data.Slots = packet.mid(DataHeader);
    return data;
}

} // namespace Sacn

namespace ArtNet {
namespace {

constexpr char Identifier[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr quint16 OpDmx = 0x5000;
constexpr quint16 OpSync = 0x5200;
constexpr quint16 ProtocolVersion = 14;
constexpr int DmxHeader = 18;

void PutHeader(char* p, quint16 opCode)
{
    std::memcpy(p, Identifier, sizeof Identifier);
    // The op code is the one little-endian field of the protocol.
    p[8] = char(opCode & 0xff);
    p[9] = char(opCode >> 8);
    PutU16(p + 10, ProtocolVersion);
}

} // namespace

QByteArray Dmx(quint8 sequence, quint8 physical, quint16 portAddress, const quint8* values, int count)
{
    if (count < 1 || count > MaxSlots || values == nullptr)
        return {};
    const int length = count + (count & 1);
    QByteArray packet(DmxHeader + length, '\0');
    char* p = packet.data();
    PutHeader(p, OpDmx);
    p[12] = char(sequence);
    p[13] = char(physical);
    p[14] = char(portAddress & 0xff);
    p[15] = char((portAddress >> 8) & 0x7f);
    PutU16(p + 16, quint16(length));
    std::memcpy(p + DmxHeader, values, size_t(count));
    return packet;
}

QByteArray Sync()
{
    QByteArray packet(14, '\0');
    PutHeader(packet.data(), OpSync);
    return packet;
}

std::optional<TDmx> ParseDmx(const QByteArray& packet)
{
    const int size = int(packet.size());
    if (size < DmxHeader + 1 || size > DmxHeader + MaxSlots)
        return std::nullopt;
    const char* p = packet.constData();
    if (std::memcmp(p, Identifier, sizeof Identifier) != 0 || quint8(p[8]) != (OpDmx & 0xff) ||
        quint8(p[9]) != (OpDmx >> 8))
        return std::nullopt;
    // Later versions keep the layout; older ones are not spoken to.
    if (GetU16(p + 10) < ProtocolVersion)
        return std::nullopt;
    // Art-Net asks for an even length but some senders send an odd one; what
    // the length names must be exactly what came.
    const int length = GetU16(p + 16);
    if (length < 1 || length > MaxSlots || size != DmxHeader + length)
        return std::nullopt;
    if ((quint8(p[15]) & 0x80) != 0)
        return std::nullopt;
    TDmx dmx;
    dmx.Sequence = quint8(p[12]);
    dmx.Physical = quint8(p[13]);
    dmx.PortAddress = quint16((quint16(quint8(p[15])) << 8) | quint8(p[14]));
    dmx.Slots = packet.mid(DmxHeader);
    return dmx;
}

} // namespace ArtNet

namespace Ddp {
namespace {

constexpr quint8 VersionMask = 0xc0;
constexpr quint8 Version1 = 0x40;
constexpr quint8 FlagTimecode = 0x10;
constexpr quint8 FlagStorage = 0x08;
constexpr quint8 FlagReply = 0x04;
constexpr quint8 FlagQuery = 0x02;
constexpr quint8 FlagPush = 0x01;
// The published code for RGB with 8 bits per element (type 1 in bits 5-3,
// size code 3 in bits 2-0), as WLED and other receivers name it; readers
// take the bytes as they come whatever the type says.
constexpr quint8 TypeRgb8 = 0x0b;
constexpr quint8 DefaultOutputDevice = 1;
constexpr quint8 AllDevices = 255;
constexpr int Header = 10;
constexpr int TimecodeHeader = 14;

} // namespace

QByteArray Data(quint8 sequence, bool push, quint32 offset, const quint8* data, int length)
{
    if (length < 0 || length > MaxData || (length > 0 && data == nullptr))
        return {};
    QByteArray packet(Header + length, '\0');
    char* p = packet.data();
    p[0] = char(Version1 | (push ? FlagPush : 0));
    p[1] = char(sequence & 0x0f);
    p[2] = char(TypeRgb8);
    p[3] = char(DefaultOutputDevice);
    PutU32(p + 4, offset);
    PutU16(p + 8, quint16(length));
    if (length > 0)
        std::memcpy(p + Header, data, size_t(length));
    return packet;
}

std::optional<TData> ParseData(const QByteArray& packet)
{
    const qsizetype size = packet.size();
    if (size < Header)
        return std::nullopt;
    const char* p = packet.constData();
    const quint8 flags = quint8(p[0]);
    if ((flags & VersionMask) != Version1)
        return std::nullopt;
    // Queries, replies and stored settings carry no lamps.
    if ((flags & (FlagQuery | FlagReply | FlagStorage)) != 0)
        return std::nullopt;
    const quint8 destination = quint8(p[3]);
    if (destination != DefaultOutputDevice && destination != AllDevices)
        return std::nullopt;
    const int header = (flags & FlagTimecode) ? TimecodeHeader : Header;
    if (size < header)
        return std::nullopt;
    const quint32 offset = GetU32(p + 4);
    const quint16 length = GetU16(p + 8);
    if (size != header + length)
        return std::nullopt;
    // A buffer that would wrap past 4 GiB names no real receiver's bytes.
    if (quint64(offset) + length > quint64(0xffffffffu) + 1)
        return std::nullopt;
    TData data;
    data.Sequence = quint8(p[1]) & 0x0f;
    data.Push = (flags & FlagPush) != 0;
    data.Offset = offset;
    data.Bytes = packet.mid(header);
    return data;
}

} // namespace Ddp
