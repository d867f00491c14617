#pragma once

#include "project/frame.h"

#include "pixellook.h"
#include "scriptlines.h"

#include <optional>
#include <set>
#include <vector>

// Pixels of one frame that share colour, fade and brightness: written as one
// pen setting and one pixel map.
class TPixGroup {
public:
    explicit TPixGroup(const TFramePixel& pixel) { Reset(pixel); }

    // Empties the group for the pixel's values, keeping the id storage.
    void Reset(const TFramePixel& pixel)
    {
        FIds.clear();
        FColor = pixel.PlainColor();
        FFade = pixel.Fade();
        FBright = pixel.Bright();
    }

    // Appends the pixel's id when it has the group's three values.
    bool TryAdd(const TFramePixel& pixel);
    void Add(qint32 id) { FIds.push_back(id); }

    const std::vector<qint32>& Ids() const { return FIds; }
    int Count() const { return static_cast<int>(FIds.size()); }
    TColor Color() const { return FColor; }
    qint8 Fade() const { return FFade; }
    quint8 Bright() const { return FBright; }

private:
    std::vector<qint32> FIds;
    TColor FColor;
    qint8 FFade;
    quint8 FBright;
};

// -1 when a has more pixels than b, 1 when fewer, 0 when as many.
inline int ComparePixGroups(const TPixGroup& a, const TPixGroup& b)
{
    if (a.Count() > b.Count())
        return -1;
    if (a.Count() < b.Count())
        return 1;
    return 0;
}

// The options and limits one export run writes with.
struct TScriptSettings {
    bool Optimize = false;
    bool Comment = false;
    // The template's pixel count: with optimisation, a first group of at
    // least half of it may be written with the group-wide commands.
    qint32 PixelCount = 0;
};

// The groups of one frame and the writing of its lines. One object serves
// every frame of an export: its groups are kept and refilled, so a long
// animation does not allocate them again for each frame.
class TPreparedPixGroup {
public:
    TPreparedPixGroup(TScriptLines& lines, const TScriptSettings& settings, std::set<qint32>& unaddressable);

    // Groups the frame's pixels, sorts the groups and appends the frame's
    // lines. Frames are handed over in the order the script shows them.
    void Generate(const TFrame& frame);

    // The steps of Generate, exposed for tests of the ordering.
    void Start(const TFrame& frame);
    void GroupPixel(const TFramePixel& pixel);
    void Sort();
    const std::vector<TPixGroup*>& Groups() const { return FGroups; }

private:
    void QuickSort(int l, int r);
    void WriteGroup(const TPixGroup& group, int k);

    // Whether every pixel left out as unchanged (of those a pixel map can
    // name) already shows the group's values, so that commands acting on
    // every pixel repaint none of them wrongly.
    bool LeftOutPixelsMatch(const TPixGroup& group) const;
    void WritePenGroup(const TPixGroup& group);
    void WriteGroupWide(const TPixGroup& group);
    // The lamps as the frame's wait leaves them for the next frame.
    void Wait(quint8 time);

    // What the controller's pen is known to hold while a frame is written.
    // Nothing is known at a frame's start, whatever ran before, and nothing
    // ever without optimisation, so that every group writes its whole pen.
    struct TPen {
        std::optional<TColor> Color;
        std::optional<qint8> Fade;
        std::optional<quint8> Bright;
    };
    // Which values the pixels left out as unchanged in this frame have.
    enum class TLeftOut { None, OneKey, MixedKeys };

    TScriptLines& FLines;
    TScriptSettings FSettings;
    std::set<qint32>& FUnaddressable;
    const TFrame* FFrame = nullptr;
    // Every group made so far; the first FGroups.size() of them are in use.
    // Its capacity covers a group per pixel, so FGroups' pointers stay valid.
    std::vector<TPixGroup> FPool;
    std::vector<TPixGroup*> FGroups;
    // Colour, fade and brightness of the groups of this frame, packed, in
    // the order they were made (the order of FPool).
    std::vector<quint64> FKeys;
    // Finds a key's group in an open-addressed table with at least twice as
    // many slots as the frame has pixels. Slots carry the number of the frame
    // they were filled for, so a new frame needs no clearing.
    struct TSlot {
        quint32 Frame = 0;
        quint32 Group = 0;
    };
    std::vector<TSlot> FSlots;
    int FSlotBits = 0;
    quint32 FFrameNumber = 0;
    TPen FPen;
    TLeftOut FLeftOut = TLeftOut::None;
    quint64 FLeftOutKey = 0;

    // With optimisation: what the controller's lamps that a pixel map can
    // name hold when the frame being written starts, by number, as the
    // lines written so far leave them. A lamp can only be left out when it
    // already shows the frame's values, and the wait before may have faded
    // it away from those of the frame before. Unknown until the script has
    // set the lamp, whatever the controller held before it. A lamp's values
    // are kept as their LookKey; UnknownLamp, which no colour, fade and
    // brightness pack to, marks a lamp not set yet.
    static constexpr quint64 UnknownLamp = ~quint64(0);
    std::vector<quint64> FLamps;
};

// Pixel maps name pixels with two hexadecimal digits.
constexpr qint32 MaxScriptPixel = 255;
