#pragma once

#include "frame.h"
#include "pixel.h"

#include <QString>
#include <vector>

// Effects that write a run of frames: pure functions from the lamps and the
// parameters to the frames' colours, so that a dialog can preview them and
// tests can check every frame.
namespace Effects {

enum class TKind { Chase, Wipe, Rainbow, Fade, ColourCycle, Twinkle };

// The order in which the lamps take part. Lamps at the same place (a column
// for left to right, a ring for outward from the centre) light together.
enum class TDirection { LeftToRight, TopToBottom, PixelNumbers, FromCentre };

enum class TFadeWay { In, Out, InOut };

struct TParams {
    TKind Kind = TKind::Chase;
    int Frames = 20;
    // Per frame, in 10 ms steps.
    quint8 Time = 10;
    // The lit colour and the colour of lamps not lit (0x00BBGGRR).
    TColor Colour = RGBToColor(255, 0, 0);
    TColor Background = RGBToColor(0, 0, 0);
    // The lit run of a chase in places; the lamps a twinkle lights per frame.
    int Width = 3;
    TDirection Direction = TDirection::LeftToRight;
    // Right to left, bottom to top, from the highest number, inward.
    bool Reverse = false;
    quint8 Bright = 255;
    // The controller's own fade per wait step, given to lit lamps only: a
    // background that fades would not stay the background.
    qint8 Fade = 0;
    TFadeWay FadeWay = TFadeWay::InOut;
    // A fade of the lamps' own colours rather than of Colour.
    bool KeepColours = false;
    quint32 Seed = 1;
};

constexpr int MaxFrames = 1000;

// A lamp the effect works on: its place in the template's list, its
// position and its number.
struct TLamp {
    int Index = 0;
    qint32 X = 0;
    qint32 Y = 0;
    qint32 Id = 0;
};

// The place of every lamp along the direction, counted from 0, and the
// number of places.
struct TPlaces {
    std::vector<int> Place;
    int Count = 0;
};
TPlaces PlacesOf(const std::vector<TLamp>& lamps, TDirection direction, bool reverse);

// Full saturation and value; hue in degrees 0..359. Whole numbers only, so
// the frames are the same on every machine.
TColor HueColor(int hue);

// The frames of the effect. Every frame starts as base (the template's
// entries, one per template pixel) and the effect writes the lamps' entries.
std::vector<TFrame> Generate(const std::vector<TFramePixel>& base, const std::vector<TLamp>& lamps,
                             const TParams& params, TProject* owner = nullptr);

// The parameters beyond those every effect has (frames, frame time,
// brightness, fade step). Direction brings its "other way", FadeWay the
// choice of the lamps' own colours.
enum class TParam { Colour, Background, Width, Direction, FadeWay, Seed };

// A parameter an effect uses. Width means something else to each effect that
// has it, so it comes with its label, hint and range.
struct TParamUse {
    TParam Param;
    const char* Label = nullptr;
    const char* Hint = nullptr;
    int Min = 0;
    int Max = 0;
};

// What one frame of an effect is written from; see effects.cpp.
struct TFrameWork;
using TWriteFrame = void (*)(const TFrameWork& work);

// Everything the program knows of one effect: the menus, the dialog, the
// tool's words and the tests are all built from these.
struct TDescriptor {
    TKind Kind;
    // The word of cuewright-tool: "chase".
    const char* Word;
    // The dialog's title and the undo step: "Chase"; the command adds "...".
    const char* Name;
    // The command's name in the command table: "ActEffectChase".
    const char* Command;
    // The command's hint.
    const char* Hint;
    // The command's picture in the program's icon set: "effectchase".
    const char* Icon;
    std::vector<TParamUse> Uses;
    TWriteFrame Write;

    // The use of a parameter, or null when the effect has none.
    const TParamUse* Use(TParam param) const;
};

// Every effect, in the order of the menu.
const std::vector<TDescriptor>& Descriptors();
const TDescriptor& Describe(TKind kind);
// The effect of a cuewright-tool word, or null.
const TDescriptor* FindWord(const QString& word);

// The effect's name as its command and its undo step call it.
QString Name(TKind kind);

} // namespace Effects
