// Datagrams of any bytes as the monitor meets them: no reader crashes or reads
// past the end, what one accepts holds no more slots than its protocol
// carries, and built again from what was read it reads back the same.

#include "live/packets.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

const quint8* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const quint8*>(data.constData());
}

void CheckSacn(const QByteArray& packet)
{
    const std::optional<Sacn::TData> data = Sacn::ParseData(packet);
    if (!data)
        return;
    if (data->Slots.size() > Sacn::MaxSlots || data->Universe == 0 || data->Priority > 200)
        std::abort();
    // A data packet of no slots is read but never built.
    if (data->Slots.isEmpty())
        return;
    const std::optional<Sacn::TData> again =
        Sacn::ParseData(Sacn::Data(data->Cid, data->SourceName, data->Priority, data->SyncUniverse, data->Sequence,
                                   data->Terminated, data->Universe, Bytes(data->Slots), int(data->Slots.size())));
    if (!again || again->Cid != data->Cid || again->Priority != data->Priority ||
        again->SyncUniverse != data->SyncUniverse || again->Sequence != data->Sequence ||
        again->Terminated != data->Terminated || again->Universe != data->Universe || again->Slots != data->Slots)
        std::abort();
}

void CheckArtNet(const QByteArray& packet)
{
    const std::optional<ArtNet::TDmx> dmx = ArtNet::ParseDmx(packet);
    if (!dmx)
        return;
    if (dmx->Slots.isEmpty() || dmx->Slots.size() > ArtNet::MaxSlots || dmx->PortAddress > 0x7fff)
        std::abort();
    const std::optional<ArtNet::TDmx> again = ArtNet::ParseDmx(
        ArtNet::Dmx(dmx->Sequence, dmx->Physical, dmx->PortAddress, Bytes(dmx->Slots), int(dmx->Slots.size())));
    // An odd count comes back with its padding slot.
    if (!again || again->Sequence != dmx->Sequence || again->Physical != dmx->Physical ||
        again->PortAddress != dmx->PortAddress || !again->Slots.startsWith(dmx->Slots) ||
        again->Slots.size() != dmx->Slots.size() + (dmx->Slots.size() & 1))
        std::abort();
}

void CheckDdp(const QByteArray& packet)
{
    const std::optional<Ddp::TData> data = Ddp::ParseData(packet);
    if (!data)
        return;
    if (data->Sequence > 15 || quint64(data->Offset) + quint64(data->Bytes.size()) > (quint64(1) << 32))
        std::abort();
    if (data->Bytes.size() > Ddp::MaxData)
        return;
    const std::optional<Ddp::TData> again =
        Ddp::ParseData(Ddp::Data(data->Sequence, data->Push, data->Offset, Bytes(data->Bytes), int(data->Bytes.size())));
    if (!again || again->Sequence != data->Sequence || again->Push != data->Push || again->Offset != data->Offset ||
        again->Bytes != data->Bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer's own buffer, not a copy with a terminating zero behind it,
    // so that the sanitizer sees a read of even one byte past the end.
    const QByteArray packet = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckSacn(packet);
    CheckArtNet(packet);
    CheckDdp(packet);
    return 0;
}
