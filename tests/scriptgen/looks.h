#pragma once

#include "project/pixel.h"

// Colours and pixel looks that the generator's tests build frames from.
constexpr TColor Red = RGBToColor(255, 0, 0);
constexpr TColor Green = RGBToColor(0, 255, 0);
constexpr TColor Blue = RGBToColor(0, 0, 255);
constexpr TColor Black = 0;

struct TLook {
    TColor color;
    qint8 fade = 0;
    quint8 bright = 255;
};
