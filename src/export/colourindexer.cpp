#include "colourindexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr quint32 RgbMask = 0x00FFFFFF;

// The kept colour nearest to a colour, by the distance in RGB; of equally
// near ones the first. A rich picture has thousands of rare colours, so
// rather than comparing each with every kept one, the colour cube is cut
// into cells, and each cell lists, when first asked, the kept colours that
// can be nearest to some point in it: those no farther from the cell than
// the farthest corner of the cell is from some kept colour.
class TNearestColour {
public:
    TNearestColour(const std::vector<QRgb>& kept) : FKept(kept), FCount(int(kept.size()))
    {
        FFirst.fill(-1);
        // Per axis and cell, each kept colour's distance to the cell's span,
        // nearest and farthest, squared: a cell's list adds them up.
        for (int axis = 0; axis < 3; ++axis)
            for (int cell = 0; cell < Cells; ++cell) {
                const int low = cell * Side, high = low + Side - 1;
                std::vector<int>& nearest = FNearAxis[size_t(axis * Cells + cell)];
                std::vector<int>& farthest = FFarAxis[size_t(axis * Cells + cell)];
                nearest.resize(size_t(FCount));
                farthest.resize(size_t(FCount));
                for (int k = 0; k < FCount; ++k) {
                    const int v = Component(FKept[size_t(k)], axis);
                    const int n = v < low ? low - v : v > high ? v - high : 0;
                    const int f = std::max(std::abs(v - low), std::abs(v - high));
                    nearest[size_t(k)] = n * n;
                    farthest[size_t(k)] = f * f;
                }
            }
    }

    int Find(quint32 colour)
    {
        const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF), b = int(colour & 0xFF);
        const int cell = ((r >> CellBits) * Cells + (g >> CellBits)) * Cells + (b >> CellBits);
        if (FFirst[size_t(cell)] < 0)
            List(cell, r >> CellBits, g >> CellBits, b >> CellBits);
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        const int first = FFirst[size_t(cell)];
        const int end = first + FSize[size_t(cell)];
        for (int i = first; i < end; ++i) {
            const int k = FCandidates[size_t(i)];
            const QRgb kept = FKept[size_t(k)];
            const int dr = r - qRed(kept), dg = g - qGreen(kept), db = b - qBlue(kept);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        return best;
    }

private:
    static constexpr int CellBits = 5;
    static constexpr int Cells = 256 >> CellBits;
    static constexpr int Side = 1 << CellBits;

    static int Component(QRgb colour, int axis) { return axis == 0 ? qRed(colour) : axis == 1 ? qGreen(colour) : qBlue(colour); }

    void List(int cell, int cr, int cg, int cb)
    {
        const int* nr = FNearAxis[size_t(cr)].data();
        const int* ng = FNearAxis[size_t(Cells + cg)].data();
        const int* nb = FNearAxis[size_t(2 * Cells + cb)].data();
        const int* fr = FFarAxis[size_t(cr)].data();
        const int* fg = FFarAxis[size_t(Cells + cg)].data();
        const int* fb = FFarAxis[size_t(2 * Cells + cb)].data();
        // Every point of the cell has a kept colour within the bound, so
        // its nearest one is no farther from the cell than that.
        int bound = std::numeric_limits<int>::max();
        for (int k = 0; k < FCount; ++k)
            bound = std::min(bound, fr[k] + fg[k] + fb[k]);
        FFirst[size_t(cell)] = int(FCandidates.size());
        for (int k = 0; k < FCount; ++k)
            if (nr[k] + ng[k] + nb[k] <= bound)
                FCandidates.push_back((unsigned char)k);
        FSize[size_t(cell)] = int(FCandidates.size()) - FFirst[size_t(cell)];
    }

    const std::vector<QRgb>& FKept;
    int FCount;
    std::array<std::vector<int>, 3 * Cells> FNearAxis;
    std::array<std::vector<int>, 3 * Cells> FFarAxis;
    std::array<int, Cells * Cells * Cells> FFirst;
    std::array<int, Cells * Cells * Cells> FSize{};
    std::vector<unsigned char> FCandidates;
};

const quint32* Row(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

} // namespace

// The colours of a rectangle with their pixel counts, numbered in the order
// first met, in an open hash table.
class TColourIndexer::TColourTable {
public:
    struct TEntry {
        quint32 Colour = 0;
        quint32 Count = 0;
        quint32 Index = 0; // in the picture's table
        quint32 Slot = 0;  // where the hash table holds its number
    };

    void Clear()
    {
        for (const TEntry& entry : FEntries)
            FSlots[entry.Slot] = Empty;
        FEntries.clear();
    }
    // The number of a colour, which is added when it is new.
    quint32 Number(quint32 colour)
    {
        if ((FEntries.size() + 1) * 2 > FSlots.size())
            Grow();
        quint32 slot = Hash(colour);
        while (FSlots[slot] != Empty) {
            if (FEntries[FSlots[slot]].Colour == colour)
                return FSlots[slot];
            slot = (slot + 1) & FMask;
        }
        FSlots[slot] = quint32(FEntries.size());
        FEntries.push_back({colour, 0, 0, slot});
        return FSlots[slot];
    }
    std::vector<TEntry>& Entries() { return FEntries; }

private:
    static constexpr quint32 Empty = 0xFFFFFFFF;
    quint32 Hash(quint32 colour) const { return ((colour * 0x9E3779B1u) >> FShift) & FMask; }
    void Grow()
    {
        const size_t size = std::max<size_t>(1024, FSlots.size() * 2);
        FSlots.assign(size, Empty);
        FMask = quint32(size - 1);
        FShift = 32 - quint32(std::countr_zero(size));
        for (quint32 number = 0; number < FEntries.size(); ++number) {
            quint32 slot = Hash(FEntries[number].Colour);
            while (FSlots[slot] != Empty)
                slot = (slot + 1) & FMask;
            FSlots[slot] = number;
            FEntries[number].Slot = slot;
        }
    }

    std::vector<quint32> FSlots; // numbers of colours, or Empty
    std::vector<TEntry> FEntries;
    quint32 FMask = 0;
    quint32 FShift = 32;
};

TColourIndexer::TColourIndexer() : FColours(std::make_unique<TColourTable>()) {}

TColourIndexer::~TColourIndexer() = default;

void TColourIndexer::Count(const QImage& picture, const QRect& rect)
{
    TColourTable& colours = *FColours;
    colours.Clear();
    FRuns.clear();
    std::vector<TColourTable::TEntry>& entries = colours.Entries();
    const auto add = [&](quint32 colour, quint32 length) {
        const quint32 number = colours.Number(colour);
        entries[number].Count += length;
        FRuns.push_back({number, length});
    };
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const quint32* row = Row(picture, y);
        quint32 run = row[rect.left()] & RgbMask;
        quint32 length = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const quint32 colour = row[x] & RgbMask;
            if (colour == run) {
                ++length;
                continue;
            }
            add(run, length);
            run = colour;
            length = 1;
        }
        add(run, length);
    }
}

void TColourIndexer::ChooseTable(std::vector<QRgb>& table)
{
    std::vector<TColourTable::TEntry>& entries = FColours->Entries();
    table.clear();
    if (entries.size() <= TableSize) {
        for (TColourTable::TEntry& entry : entries) {
            entry.Index = quint32(table.size());
            table.push_back(entry.Colour | 0xFF000000);
        }
        return;
    }
    std::vector<quint32> byCount(entries.size());
    for (quint32 i = 0; i < byCount.size(); ++i)
        byCount[i] = i;
    // The most frequent first; of equally frequent ones the lower colour, so
    // that the same picture always gives the same table.
    std::nth_element(byCount.begin(), byCount.begin() + TableSize - 1, byCount.end(), [&](quint32 a, quint32 b) {
        const TColourTable::TEntry& x = entries[a];
        const TColourTable::TEntry& y = entries[b];
        return x.Count != y.Count ? x.Count > y.Count : x.Colour < y.Colour;
    });
    for (size_t i = 0; i < TableSize; ++i) {
        entries[byCount[i]].Index = quint32(i);
        table.push_back(entries[byCount[i]].Colour | 0xFF000000);
    }
    TNearestColour nearest(table);
    for (size_t i = TableSize; i < byCount.size(); ++i)
        entries[byCount[i]].Index = quint32(nearest.Find(entries[byCount[i]].Colour));
}

void TColourIndexer::Index(const QImage& picture, const QRect& rect, TIndexedPicture& out)
{
    out.Rect = rect;
    Count(picture, rect);
    ChooseTable(out.Table);
    out.Indices.resize(size_t(rect.width()) * size_t(rect.height()));
    const std::vector<TColourTable::TEntry>& entries = FColours->Entries();
    unsigned char* at = out.Indices.data();
    for (const TRun& run : FRuns) {
        std::memset(at, int(entries[run.Colour].Index), run.Length);
        at += run.Length;
    }
}
