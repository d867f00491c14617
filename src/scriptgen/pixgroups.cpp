#include "pixgroups.h"

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Two upper-case hexadecimal digits of a byte.
void AppendHex2(QString& text, unsigned value)
{
    text += QLatin1Char(HexDigits[(value >> 4) & 0xF]);
    text += QLatin1Char(HexDigits[value & 0xF]);
}

quint64 GroupKey(const TFramePixel& pixel)
{
    return quint64(pixel.PlainColor()) << 16 | quint64(quint8(pixel.Fade())) << 8 | pixel.Bright();
}

bool SameValues(const TFramePixel& a, const TFramePixel& b)
{
    return a.PlainColor() == b.PlainColor() && a.Fade() == b.Fade() && a.Bright() == b.Bright();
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

int ComparePixGroups(const TPixGroup& a, const TPixGroup& b)
{
    if (a.Count() > b.Count())
        return -1;
    if (a.Count() < b.Count())
        return 1;
    return 0;
}

TPreparedPixGroup::TPreparedPixGroup(TScriptLines& lines, const TFrame* prevFrame, const TFrame& frame,
                                     const TScriptSettings& settings, std::set<qint32>& unaddressable)
    : FLines(lines), FPrevFrame(prevFrame), FFrame(frame), FSettings(settings), FUnaddressable(unaddressable)
{
}

void TPreparedPixGroup::AddLine(QStringView text)
{
    FLines.AddLine(text);
}

void TPreparedPixGroup::GroupPixel(const TFramePixel& pixel)
{
    if (FSettings.Optimize && FPrevFrame) {
        const size_t index = size_t(FPixelIndex++);
        // A pixel the previous frame does not have counts as changed.
        const auto& previous = FPrevFrame->Pixels();
        if (index < previous.size() && SameValues(pixel, previous[index]))
            return;
    }
    if (pixel.Id() < 0 || pixel.Id() > MaxScriptPixel) {
        FUnaddressable.insert(pixel.Id());
        return;
    }
    // The first group with the same values takes the pixel. Comparing packed
    // keys finds it without touching the groups themselves.
    const quint64 key = GroupKey(pixel);
    for (size_t i = 0; i < FKeys.size(); ++i) {
        if (FKeys[i] == key) {
            FGroups[i]->Add(pixel.Id());
            return;
        }
    }
    FKeys.push_back(key);
    FGroups.push_back(std::make_unique<TPixGroup>(pixel));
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
                std::swap(FKeys[size_t(i)], FKeys[size_t(j)]);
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

void TPreparedPixGroup::Generate()
{
    for (const TFramePixel& pixel : FFrame.Pixels())
        GroupPixel(pixel);
    Sort();
    for (size_t k = 0; k < FGroups.size(); ++k)
        WriteGroup(*FGroups[k], int(k));
    if (FSettings.Comment)
        AddLine(u"show frame ");
    QString& line = FLines.Current();
    line += QLatin1String("WT=");
    AppendHex2(line, FFrame.Time());
    FLines.EndLine();
}

void TPreparedPixGroup::WriteGroup(const TPixGroup& group, int k)
{
    QString colorCmd = QStringLiteral("PC=");
    QString fadeCmd = QStringLiteral("PF=");
    QString brightCmd = QStringLiteral("PB=");
    if (FSettings.Optimize && k == 0 && group.Count() >= FSettings.PixelCount / 2) {
        colorCmd[0] = fadeCmd[0] = brightCmd[0] = QLatin1Char('G');
        if (group.Color() == 0 && group.Fade() == 0 && group.Bright() == 255) {
            colorCmd = QStringLiteral("CLR");
            fadeCmd.clear();
            brightCmd.clear();
        }
    }
    // Values equal to those written for the group before are left out. After
    // "CLR" this alone decides, so a fade or brightness that differs from the
    // cleared pen is written and not lost.
    if (k > 0 && FSettings.Optimize) {
        if (group.Color() == FLastColor)
            colorCmd.clear();
        if (group.Bright() == FLastBright)
            brightCmd.clear();
        if (group.Fade() == FLastFade)
            fadeCmd.clear();
    }
    // Lines are written straight into the output buffer.
    const bool clear = colorCmd == QLatin1String("CLR");
    QString& line = FLines.Current();
    if (clear) {
        AddLine(colorCmd);
    } else if (!colorCmd.isEmpty()) {
        line += colorCmd;
        AppendHex2(line, group.Color() & 0xFF);
        AppendHex2(line, (group.Color() >> 8) & 0xFF);
        AppendHex2(line, (group.Color() >> 16) & 0xFF);
        FLines.EndLine();
    }
    if (!fadeCmd.isEmpty()) {
        line += fadeCmd;
        AppendHex2(line, quint8(group.Fade()));
        FLines.EndLine();
    }
    if (!brightCmd.isEmpty()) {
        line += brightCmd;
        AppendHex2(line, group.Bright());
        FLines.EndLine();
    }
    if (!clear) {
        if (FSettings.Comment)
            AddLine(u"pixel map");
        line += QLatin1String("PM=");
        // Ids are 0..255 here: larger ones join no group.
        for (qint32 id : group.Ids())
            AppendHex2(line, unsigned(id));
        FLines.EndLine();
    }
    FLastColor = group.Color();
    FLastBright = group.Bright();
    FLastFade = group.Fade();
}
