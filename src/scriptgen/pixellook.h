#pragma once

#include "project/pixel.h"

// What a lamp shows.
struct TPixelLook {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;
    quint8 Bright = 0;
    qint8 Fade = 0;
    bool operator==(const TPixelLook&) const = default;
};

// Colour, fade and brightness packed into one number, as the generator
// groups pixels by them: colour from bit 16, fade as a byte from bit 8.
constexpr quint64 LookKey(TColor color, qint8 fade, quint8 bright)
{
    return quint64(color & 0xFFFFFF) << 16 | quint64(quint8(fade)) << 8 | bright;
}

constexpr quint64 LookKey(const TPixelLook& look)
{
    return LookKey(RGBToColor(look.R, look.G, look.B), look.Fade, look.Bright);
}

// Whether a lamp that holds the values of the key held shows those of want:
// colour and fade exactly, and the brightness too unless the lamp is black.
// Nothing can be seen of a black lamp's brightness, and it never reaches a
// colour later: every command a generated script gives a lamp a colour with
// sets its brightness as well. The generator leaves a lamp out only when
// this holds for it, and the check of a script asks the same of every
// picture.
constexpr bool ShowsKey(quint64 want, quint64 held)
{
    return held == want || (want >> 16 == 0 && held >> 8 == want >> 8);
}

constexpr bool ShowsLook(const TPixelLook& want, const TPixelLook& got)
{
    return ShowsKey(LookKey(want), LookKey(got));
}
