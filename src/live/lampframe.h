#pragma once

#include "project/output.h"
#include "project/owninglist.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

class TControllers;
class TPixel;

// A lamp as it lights: its colour scaled by its brightness, as show mode
// draws it.
struct TLampRgb {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;
    bool operator==(const TLampRgb&) const = default;
};
// One controller's lamps in place order.
using TControllerPicture = std::vector<TLampRgb>;
// Every controller's lamps, controllers in order: what the virtual screen
// shows at one moment.
using TShowPicture = std::vector<TControllerPicture>;

// The picture of the shown pixels, which stand in template order.
TShowPicture PictureOf(const TControllers& controllers, const TOwningList<TPixel>& shown);

// The slots one packet carries: a universe's DMX slots, or for DDP the bytes
// at an offset of the receiver's buffer.
struct TUniverseSlots {
    quint16 Universe = 0;
    quint32 Offset = 0;
    QByteArray Slots;
    bool operator==(const TUniverseSlots&) const = default;
};
// A controller's lamps as its output sends them: in its colour order, held
// to its brightness limit, cut into its universes (DDP: into packets).
std::vector<TUniverseSlots> SlotsOf(const TOutputSettings& output, const TControllerPicture& picture);
