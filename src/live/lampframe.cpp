#include "live/lampframe.h"

#include "live/packets.h"
#include "project/controllers.h"
#include "project/pixel.h"

#include <algorithm>

TShowPicture PictureOf(const TControllers& controllers, const TOwningList<TPixel>& shown)
{
    TShowPicture picture(size_t(controllers.Count()));
    for (int c = 0; c < controllers.Count(); ++c) {
        const std::vector<qint32>& places = controllers.PixelsOf(c);
        TControllerPicture& lamps = picture[size_t(c)];
        lamps.resize(places.size());
        for (size_t place = 0; place < places.size(); ++place) {
            // The debugger's working copy may briefly hold fewer lamps than
            // the template it came from: the missing ones stay dark.
            const qint32 index = places[place];
            if (index < 0 || index >= shown.Count())
                continue;
            const TPixel* pixel = shown[index];
            // Lamps light as show mode draws them, whatever mode the window
            // is in: the brightness is the controller's, not a view setting.
            const quint8 bright = pixel->Bright();
            lamps[place] = {ScaleByBright(pixel->R(), bright), ScaleByBright(pixel->G(), bright),
                            ScaleByBright(pixel->B(), bright)};
        }
    }
    return picture;
}

namespace {

constexpr int DmxSlots = 512;

quint8 Limited(quint8 component, int limit)
{
    return quint8((int(component) * limit + 50) / 100);
}

// A lamp's three channels in the order its strip takes them.
void PutLamp(char* at, const TLampRgb& lamp, TColourOrder order, int limit)
{
    const quint8 r = Limited(lamp.R, limit);
    const quint8 g = Limited(lamp.G, limit);
    const quint8 b = Limited(lamp.B, limit);
    quint8 first = r, second = g, third = b;
    switch (order) {
    case TColourOrder::Rgb:
        break;
    case TColourOrder::Rbg:
        second = b, third = g;
        break;
    case TColourOrder::Grb:
        first = g, second = r;
        break;
    case TColourOrder::Gbr:
        first = g, second = b, third = r;
        break;
    case TColourOrder::Brg:
        first = b, second = r, third = g;
        break;
    case TColourOrder::Bgr:
        first = b, third = r;
        break;
    }
    at[0] = char(first);
    at[1] = char(second);
    at[2] = char(third);
}

std::vector<TUniverseSlots> DdpSlots(const TOutputSettings& output, const TControllerPicture& picture, int limit)
{
    std::vector<TUniverseSlots> packets;
    const quint32 base = quint32(std::max(output.FirstChannel, 1) - 1);
    const size_t lampsPerPacket = size_t(Ddp::MaxData / 3);
    for (size_t first = 0; first < picture.size(); first += lampsPerPacket) {
        const size_t count = std::min(lampsPerPacket, picture.size() - first);
        TUniverseSlots packet;
        packet.Offset = base + quint32(first * 3);
        packet.Slots.resize(qsizetype(count * 3));
        char* at = packet.Slots.data();
        for (size_t i = 0; i < count; ++i, at += 3)
            PutLamp(at, picture[first + i], output.Order, limit);
        packets.push_back(std::move(packet));
    }
    return packets;
}

} // namespace

std::vector<TUniverseSlots> SlotsOf(const TOutputSettings& output, const TControllerPicture& picture)
{
    if (output.Protocol == TOutputProtocol::None || picture.empty())
        return {};
    const int limit = std::clamp(output.BrightnessLimit, 0, 100);
    if (output.Protocol == TOutputProtocol::Ddp)
        return DdpSlots(output, picture, limit);

    const bool artNet = output.Protocol == TOutputProtocol::ArtNet;
    const int lowest = artNet ? 0 : 1;
    const int highest = artNet ? TOutputSettings::MaxArtNetUniverse : TOutputSettings::MaxSacnUniverse;
    const int perUniverse = std::clamp(output.LampsPerUniverse, 1, TOutputSettings::MaxLampsPerUniverse);
    // Settings come checked; should bad ones slip through, no lamp is sent
    // to a slot past 512 or a universe the protocol does not have.
    int startSlot = std::clamp(output.FirstChannel, 1, DmxSlots) - 1;
    int universe = std::clamp(output.FirstUniverse, lowest, highest);

    std::vector<TUniverseSlots> universes;
    size_t next = 0;
    while (next < picture.size() && universe <= highest) {
        // A lamp never straddles two universes: when the first channel leaves
        // no room for one, the lamps begin in the next universe.
        const int room = std::min(perUniverse, (DmxSlots - startSlot) / 3);
        if (room > 0) {
            const size_t count = std::min(size_t(room), picture.size() - next);
            TUniverseSlots part;
            part.Universe = quint16(universe);
            int size = startSlot + int(count) * 3;
            // Art-Net wants an even length; the pad slot stays dark.
            if (artNet && (size & 1))
                ++size;
            part.Slots.fill('\0', size);
            char* at = part.Slots.data() + startSlot;
            for (size_t i = 0; i < count; ++i, at += 3)
                PutLamp(at, picture[next + i], output.Order, limit);
            next += count;
            universes.push_back(std::move(part));
        }
        startSlot = 0;
        ++universe;
    }
    return universes;
}
