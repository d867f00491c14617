#pragma once

#include "pixel.h"

// The user's settings as the rest of the program reads them. The program's
// settings object holds them (the options dialog is only its editor); readers
// ask for them at the moment they need a value, so a change counts from the
// next use on.
struct TOptionValues {
    // Project
    bool GridShow = true;
    bool GridSnap = true;
    bool GridSquare = true;
    bool GridHexagon = false;
    bool CloneVisible = true;
    bool CloneToFreeSpace = false;
    bool CloneToRight = true;
    // Pixels and animation
    TColor PixelColor = 0x000000;
    qint32 Fade = 0;
    qint32 Bright = 255;
    qint32 Duration = 10;
    TColor Background = 0xF0F0F0;
    // Script
    bool Optimize = false;
    bool Comment = false;
    bool OneFrame = false;
    bool InsertScript = false;
    // Other
    bool Autosave = false;
    qint32 Interval = 5;
    bool HideToolBar = false;
    bool OnTop = true;
};

class TOptions {
public:
    virtual ~TOptions() = default;
    virtual TOptionValues Values() const = 0;
};
