#pragma once

#include <QtGlobal>

// What a lamp shows.
struct TPixelLook {
    quint8 R = 0;
    quint8 G = 0;
    quint8 B = 0;
    quint8 Bright = 0;
    qint8 Fade = 0;
    bool operator==(const TPixelLook&) const = default;
};

// Whether a lamp that holds got shows what want asks for: colour and fade
// exactly, and the brightness too unless the lamp is black. Nothing can be
// seen of a black lamp's brightness, and it never reaches a colour later:
// every command a generated script gives a lamp a colour with sets its
// brightness as well. The generator leaves a lamp out only when this holds
// for it, and the check of a script asks the same of every picture.
constexpr bool ShowsLook(const TPixelLook& want, const TPixelLook& got)
{
    if (want.R != got.R || want.G != got.G || want.B != got.B || want.Fade != got.Fade)
        return false;
    return want.Bright == got.Bright || (want.R == 0 && want.G == 0 && want.B == 0);
}
