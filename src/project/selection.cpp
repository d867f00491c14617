#include "selection.h"

#include "pixel.h"

#include <algorithm>
#include <cmath>
#include <limits>

int TSelection::IndexOf(const TClone* item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TSelection::Add(TClone* item)
{
    const bool added = FMembers.insert(item).second;
    if (added)
        FItems.push_back(item);
    // Growing the computed rectangle by the new circle gives what a full
    // recomputation would; a rubber band or a repeated item recomputes.
    if (added && FRectComputed && FItems.size() > 1)
        item->ExtendRect(FRect.Left, FRect.Top, FRect.Right, FRect.Bottom);
    else
        UpdateRect();
}

void TSelection::Delete(int index)
{
    FMembers.erase(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
}

void TSelection::Clear()
{
    FItems.clear();
    FMembers.clear();
    UpdateRect();
}

void TSelection::UpdateRect()
{
    FRectComputed = true;
    FRect = TRect();
    if (FItems.empty())
        return;
    // Right and Bottom start at 0, so they never fall below it even when every
    // item lies at negative coordinates.
    FRect.Left = std::numeric_limits<qint32>::max();
    FRect.Top = std::numeric_limits<qint32>::max();
    for (const TClone* item : FItems)
        item->ExtendRect(FRect.Left, FRect.Top, FRect.Right, FRect.Bottom);
}

void TSelection::SetRect(const TRect& rect)
{
    if (FRect == rect)
        return;
    FRect = rect;
    FRectComputed = false;
}

void TSelection::Move(qint32 dx, qint32 dy)
{
    if (FItems.empty())
        return;
    for (TClone* item : FItems) {
        item->SetX(item->X() + dx);
        item->SetY(item->Y() + dy);
    }
    UpdateRect();
}

bool TSelection::Contains(qint32 x, qint32 y, bool byItems) const
{
    if (!byItems)
        return FRect.Contains(x, y);
    return std::any_of(FItems.begin(), FItems.end(), [x, y](const TClone* item) { return item->HitTest(x, y); });
}

bool TSelection::HasPixels() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const TClone* item) { return item->IsPixel(); });
}

void TSelection::Rotate(double angle)
{
    // Integer division truncating toward zero, as the centre was always taken.
    const qint32 cx = static_cast<qint32>((qint64(FRect.Left) + FRect.Right) / 2);
    const qint32 cy = static_cast<qint32>((qint64(FRect.Top) + FRect.Bottom) / 2);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (TClone* item : FItems) {
        const double dx = double(item->X()) - cx;
        const double dy = double(item->Y()) - cy;
        const double nx = dx * c - dy * s;
        const double ny = dx * s + dy * c;
        // Halves go to the even neighbour (the default rounding mode).
        item->SetX(static_cast<qint32>(std::nearbyint(cx + nx)));
        item->SetY(static_cast<qint32>(std::nearbyint(cy + ny)));
    }
    UpdateRect();
}

void TSelection::MirrorH()
{
    for (TClone* item : FItems)
        item->SetX(FRect.Left + FRect.Right - item->X());
}

void TSelection::MirrorV()
{
    for (TClone* item : FItems)
        item->SetY(FRect.Top + FRect.Bottom - item->Y());
}
