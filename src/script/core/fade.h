#pragma once

#include <QtGlobal>

#include <algorithm>

// A lamp's brightness and fade as the controller moves them while it waits.
struct TFading {
    quint8 Bright = 0;
    qint8 Fade = 0;
    bool operator==(const TFading&) const = default;
};

// The brightness and fade after steps wait steps. A falling lamp (fade above
// 0) loses fade per step, down to 0. A rising one (fade below 0) gains -fade
// per step up to 255, where it turns to fall at that rate; a lamp already at
// 255 takes one step to turn. In a signed byte -(-128) is -128 again, so a
// lamp rising by 128 stays lit at 255. The interpreter fades its pixels with
// this, and the generator foresees with it what a lamp shows at the next
// frame, so the two can never disagree.
constexpr TFading FadeAfter(quint8 bright, qint8 fade, qint64 steps)
{
    if (fade == 0 || steps <= 0)
        return {bright, fade};
    if (fade > 0)
        return {quint8(std::max<qint64>(bright - steps * fade, 0)), fade};
    const qint32 rise = -fade;
    const qint64 toTop = bright >= 255 ? 1 : (255 - bright + rise - 1) / rise;
    if (steps < toTop)
        return {quint8(bright + steps * rise), fade};
    const qint8 turned = qint8(quint8(rise));
    if (turned < 0)
        return {255, turned};
    return {quint8(std::max<qint64>(255 - (steps - toTop) * turned, 0)), turned};
}
