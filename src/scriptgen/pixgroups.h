#pragma once

#include "project/frame.h"

#include "scriptlines.h"

#include <memory>
#include <set>
#include <vector>

// Pixels of one frame that share colour, fade and brightness: written as one
// pen setting and one pixel map.
class TPixGroup {
public:
    explicit TPixGroup(const TFramePixel& pixel)
        : FColor(pixel.PlainColor()), FFade(pixel.Fade()), FBright(pixel.Bright())
    {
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
int ComparePixGroups(const TPixGroup& a, const TPixGroup& b);

// The options and limits one export run writes with.
struct TScriptSettings {
    bool Optimize = false;
    bool Comment = false;
    // The template's pixel count: a first group of at least half of it is
    // written with the group-wide commands.
    qint32 PixelCount = 0;
};

// The groups of one frame and the writing of its lines.
class TPreparedPixGroup {
public:
    TPreparedPixGroup(TScriptLines& lines, const TFrame* prevFrame, const TFrame& frame, const TScriptSettings& settings,
                      std::set<qint32>& unaddressable);

    // Groups the frame's pixels, sorts the groups and appends the frame's lines.
    void Generate();

    // Exposed for tests of the ordering.
    void GroupPixel(const TFramePixel& pixel);
    void Sort();
    const std::vector<std::unique_ptr<TPixGroup>>& Groups() const { return FGroups; }

private:
    void QuickSort(int l, int r);
    void WriteGroup(const TPixGroup& group, int k);
    void AddLine(QStringView text);

    TScriptLines& FLines;
    const TFrame* FPrevFrame;
    const TFrame& FFrame;
    TScriptSettings FSettings;
    std::set<qint32>& FUnaddressable;
    std::vector<std::unique_ptr<TPixGroup>> FGroups;
    // Colour, fade and brightness of each group, packed, in the same order.
    std::vector<quint64> FKeys;
    qint32 FPixelIndex = 0;
    TColor FLastColor = 0;
    qint8 FLastFade = 0;
    quint8 FLastBright = 0;
};

// Pixel maps name pixels with two hexadecimal digits.
constexpr qint32 MaxScriptPixel = 255;
