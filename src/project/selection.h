#pragma once

#include <QtGlobal>
#include <algorithm>
#include <unordered_set>
#include <vector>

class TClone;

// Left, Top, Right, Bottom in bitmap pixels; Right and Bottom are exclusive
// when points are tested against it.
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    qint32 Width() const { return Right - Left; }
    qint32 Height() const { return Bottom - Top; }
    bool Contains(qint32 x, qint32 y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
    bool operator==(const TRect&) const = default;
};

// The picked pixels and clones in the order they were picked, with the
// rectangle around their circles. It refers to the template's items and
// never frees them.
class TSelection {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TClone* operator[](int index) const { return FItems[size_t(index)]; }
    TClone* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
    int IndexOf(const TClone* item) const;
    bool Includes(const TClone* item) const { return FMembers.count(item) > 0; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Appends the item unless it is already there; the rectangle follows.
    void Add(TClone* item);
    void Delete(int index);
    void Clear();
    // Drops the items for which pred is true (they are leaving the template);
    // the rectangle follows.
    template <class Pred>
    void RemoveIf(Pred pred)
    {
        const size_t before = FItems.size();
        std::erase_if(FItems, [&](TClone* item) {
            if (!pred(item))
                return false;
            FMembers.erase(item);
            return true;
        });
        if (FItems.size() != before)
            UpdateRect();
    }

    const TRect& Rect() const { return FRect; }
    void UpdateRect();
    // Holds a rubber band instead of the computed rectangle until the next
    // recomputation.
    void SetRect(const TRect& rect);

    void Move(qint32 dx, qint32 dy);
    // Against the circles of the items, or against the rectangle.
    bool Contains(qint32 x, qint32 y, bool byItems) const;
    bool HasPixels() const;

    // Turns the items about the rectangle's centre; positive angles turn
    // clockwise on the screen because y grows downwards.
    void Rotate(double angle);
    // Mirror inside the rectangle, which therefore stays as it is.
    void MirrorH();
    void MirrorV();

private:
    std::vector<TClone*> FItems;
    // Membership and a rectangle grown item by item keep selecting tens of
    // thousands of items linear.
    std::unordered_set<const TClone*> FMembers;
    TRect FRect;
    bool FRectComputed = true;
};
