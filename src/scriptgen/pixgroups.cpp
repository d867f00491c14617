#include "pixgroups.h"

#include "script/core/fade.h"

#include <algorithm>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Two upper-case hexadecimal digits of a byte; returns the position after them.
char* PutHex2(char* out, unsigned value)
{
    out[0] = HexDigits[(value >> 4) & 0xF];
    out[1] = HexDigits[value & 0xF];
    return out + 2;
}

// The two letters of a command and its "=".
char* PutCommand(char* out, char first, char second)
{
    out[0] = first;
    out[1] = second;
    out[2] = '=';
    return out + 3;
}

// A line of a command with one byte operand, such as "WT=0A".
void AddByteCommand(TScriptLines& lines, char first, char second, unsigned value)
{
    PutHex2(PutCommand(lines.Extend(5), first, second), value);
    lines.EndLine();
}

quint64 GroupKey(const TFramePixel& pixel)
{
    return LookKey(pixel.PlainColor(), pixel.Fade(), pixel.Bright());
}

quint64 GroupKey(const TPixGroup& group)
{
    return LookKey(group.Color(), group.Fade(), group.Bright());
}

// "PC=", "GC=": the colour as red, green, blue.
void AddColorCommand(TScriptLines& lines, char first, TColor color)
{
    char* out = PutCommand(lines.Extend(9), first, 'C');
    out = PutHex2(out, color & 0xFF);
    out = PutHex2(out, (color >> 8) & 0xFF);
    PutHex2(out, (color >> 16) & 0xFF);
    lines.EndLine();
}

} // namespace

bool TPixGroup::TryAdd(const TFramePixel& pixel)
{
    // The pixel's own colour: a dimmed one would be dimmed twice by the controller.
    if (pixel.PlainColor() != FColor || pixel.Fade() != FFade || pixel.Bright() != FBright)
        return false;
    FIds.push_back(pixel.Id());
    return true;
}

TPreparedPixGroup::TPreparedPixGroup(TScriptLines& lines, const TScriptSettings& settings,
                                     std::set<qint32>& unaddressable)
    : FLines(lines), FSettings(settings), FUnaddressable(unaddressable)
{
    // The controller has a lamp for each template pixel; only the first 256
    // can be named.
    if (FSettings.Optimize)
        FLamps.assign(size_t(std::clamp(FSettings.PixelCount, 0, MaxScriptPixel + 1)), UnknownLamp);
}

void TPreparedPixGroup::Start(const TFrame& frame)
{
    FFrame = &frame;
    FGroups.clear();
    FKeys.clear();
    FPen = {};
    FLeftOut = TLeftOut::None;
    FPool.reserve(frame.Pixels().size());
    while ((size_t(1) << FSlotBits) < std::max<size_t>(1024, 2 * frame.Pixels().size()))
        ++FSlotBits;
    if (++FFrameNumber == 0 || FSlots.size() != size_t(1) << FSlotBits) {
        // A new table, or stamps that would repeat after four billion frames.
        FSlots.assign(size_t(1) << FSlotBits, TSlot{});
        FFrameNumber = 1;
    }
}

void TPreparedPixGroup::GroupPixel(const TFramePixel& pixel)
{
    const qint32 id = pixel.Id();
    if (id < 0 || id > MaxScriptPixel) {
        FUnaddressable.insert(id);
        return;
    }
    const quint64 key = GroupKey(pixel);
    // Without optimisation there are no lamps to compare with.
    if (size_t(id) < FLamps.size() && ShowsKey(key, FLamps[size_t(id)])) {
        // Once two left-out pixels differ, no group can match them all.
        if (FLeftOut != TLeftOut::MixedKeys) {
            if (FLeftOut == TLeftOut::None) {
                FLeftOut = TLeftOut::OneKey;
                FLeftOutKey = key;
            } else if (key != FLeftOutKey) {
                FLeftOut = TLeftOut::MixedKeys;
            }
        }
        return;
    }
    // The first group with the same values takes the pixel.
    const size_t mask = FSlots.size() - 1;
    size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - FSlotBits));
    while (FSlots[slot].Frame == FFrameNumber) {
        const quint32 group = FSlots[slot].Group;
        if (FKeys[group] == key) {
            FPool[group].Add(pixel.Id());
            return;
        }
        slot = (slot + 1) & mask;
    }
    FSlots[slot] = {FFrameNumber, quint32(FGroups.size())};
    FKeys.push_back(key);
    if (FGroups.size() < FPool.size()) {
        FPool[FGroups.size()].Reset(pixel);
    } else {
        FPool.emplace_back(pixel);
    }
    FGroups.push_back(&FPool[FGroups.size()]);
    FGroups.back()->Add(pixel.Id());
}

void TPreparedPixGroup::Sort()
{
    if (FGroups.size() >= 2)
        QuickSort(0, static_cast<int>(FGroups.size()) - 1);
}

void TPreparedPixGroup::QuickSort(int l, int r)
{
    // The classic middle-pivot quicksort. It is not stable, and the order it
    // leaves among groups of equal size is part of the written script.
    do {
        int i = l;
        int j = r;
        int p = (l + r) / 2;
        do {
            while (ComparePixGroups(*FGroups[size_t(p)], *FGroups[size_t(i)]) > 0)
                ++i;
            while (ComparePixGroups(*FGroups[size_t(p)], *FGroups[size_t(j)]) < 0)
                --j;
            if (i <= j) {
                std::swap(FGroups[size_t(i)], FGroups[size_t(j)]);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j);
        l = i;
    } while (l < r);
}

void TPreparedPixGroup::Generate(const TFrame& frame)
{
    Start(frame);
    for (const TFramePixel& pixel : frame.Pixels())
        GroupPixel(pixel);
    Sort();
    for (size_t k = 0; k < FGroups.size(); ++k)
        WriteGroup(*FGroups[k], int(k));
    if (FSettings.Comment)
        FLines.AddLine("show frame ");
    AddByteCommand(FLines, 'W', 'T', frame.Time());
    Wait(frame.Time());
}

void TPreparedPixGroup::Wait(quint8 time)
{
    // The wait shows the lamps, then fades them for its steps.
    for (quint64& lamp : FLamps) {
        const qint8 fade = qint8(quint8(lamp >> 8));
        if (fade == 0 || lamp == UnknownLamp)
            continue;
        const TFading after = FadeAfter(quint8(lamp), fade, time);
        lamp = LookKey(TColor(lamp >> 16), after.Fade, after.Bright);
    }
}

bool TPreparedPixGroup::LeftOutPixelsMatch(const TPixGroup& group) const
{
    return FLeftOut == TLeftOut::None || (FLeftOut == TLeftOut::OneKey && FLeftOutKey == GroupKey(group));
}

void TPreparedPixGroup::WriteGroup(const TPixGroup& group, int k)
{
    // The group-wide commands and "CLR" repaint every pixel of the
    // controller: only the first and largest group may use them, and only
    // when no pixel left out as unchanged would come out wrong.
    if (FSettings.Optimize && k == 0 && group.Count() >= FSettings.PixelCount / 2 && LeftOutPixelsMatch(group))
        WriteGroupWide(group);
    else
        WritePenGroup(group);
}

void TPreparedPixGroup::WriteGroupWide(const TPixGroup& group)
{
    if (group.Color() == 0 && group.Fade() == 0 && group.Bright() == 255) {
        FLines.AddLine("CLR");
        FPen = {TColor(0), qint8(0), quint8(255)};
        // "CLR" leaves every lamp black at brightness 0, which shows as the
        // group's black at 255 does.
        std::fill(FLamps.begin(), FLamps.end(), LookKey(0, 0, 0));
        return;
    }
    // The pixels are set already, so no map follows; the pen is untouched.
    AddColorCommand(FLines, 'G', group.Color());
    AddByteCommand(FLines, 'G', 'F', quint8(group.Fade()));
    AddByteCommand(FLines, 'G', 'B', group.Bright());
    std::fill(FLamps.begin(), FLamps.end(), GroupKey(group));
}

void TPreparedPixGroup::WritePenGroup(const TPixGroup& group)
{
    if (FPen.Color != group.Color())
        AddColorCommand(FLines, 'P', group.Color());
    if (FPen.Fade != group.Fade())
        AddByteCommand(FLines, 'P', 'F', quint8(group.Fade()));
    if (FPen.Bright != group.Bright())
        AddByteCommand(FLines, 'P', 'B', group.Bright());
    if (FSettings.Comment)
        FLines.AddLine("pixel map");
    // Ids are 0..255 here: larger ones join no group.
    char* out = PutCommand(FLines.Extend(3 + 2 * qsizetype(group.Ids().size())), 'P', 'M');
    for (qint32 id : group.Ids())
        out = PutHex2(out, unsigned(id));
    FLines.EndLine();
    if (!FSettings.Optimize)
        return;
    FPen = {group.Color(), group.Fade(), group.Bright()};
    const quint64 key = GroupKey(group);
    for (qint32 id : group.Ids()) {
        if (size_t(id) < FLamps.size())
            FLamps[size_t(id)] = key;
    }
}
