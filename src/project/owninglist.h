#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// An ordered list that owns its items: removing an item, clearing the list or
// destroying it frees the items. Readers see plain pointers, so views and the
// selection can refer to items without owning them.
template <class T>
class TOwningList {
public:
    class const_iterator {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        const_iterator() = default;
        explicit const_iterator(Base it) : FIt(it) {}
        T* operator*() const { return FIt->get(); }
        const_iterator& operator++()
        {
            ++FIt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++FIt;
            return before;
        }
        bool operator==(const const_iterator& other) const { return FIt == other.FIt; }

    private:
        Base FIt;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
    // Grows with every change of the list's membership or order, so that a
    // table computed from the list knows when it is out of date.
    quint64 Revision() const { return FRevision; }
    bool IsEmpty() const { return FItems.empty(); }

    T* operator[](int index) const
    {
        assert(index >= 0 && index < Count());
        return FItems[static_cast<size_t>(index)].get();
    }
    T* First() const { return IsEmpty() ? nullptr : FItems.front().get(); }
    T* Last() const { return IsEmpty() ? nullptr : FItems.back().get(); }

    T* Add(std::unique_ptr<T> item)
    {
        ++FRevision;
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    T* Insert(int index, std::unique_ptr<T> item)
    {
        ++FRevision;
        auto it = FItems.insert(FItems.begin() + index, std::move(item));
        return it->get();
    }
    // Removes and frees the item at index.
    void Delete(int index)
    {
        ++FRevision;
        FItems.erase(FItems.begin() + index);
    }
    // Removes the item at index and hands it to the caller.
    std::unique_ptr<T> Extract(int index)
    {
        ++FRevision;
        std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(index)]);
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Exchange(int a, int b)
    {
        ++FRevision;
        std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
    }
    void Clear()
    {
        ++FRevision;
        FItems.clear();
    }
    // Removes and frees, in one pass, every item for which pred is true.
    template <class Pred>
    void RemoveIf(Pred pred)
    {
        ++FRevision;
        std::erase_if(FItems, [&pred](const std::unique_ptr<T>& p) { return pred(p.get()); });
    }

    // Items taken out with the positions they had, ascending; what a later
    // Restore needs to put them back exactly.
    using TExtracted = std::vector<std::pair<int, std::unique_ptr<T>>>;

    // Removes every item for which pred is true, in one pass, and hands them
    // over instead of freeing them.
    template <class Pred>
    TExtracted ExtractIf(Pred pred)
    {
        ++FRevision;
        TExtracted taken;
        std::vector<std::unique_ptr<T>> kept;
        kept.reserve(FItems.size());
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (pred(FItems[i].get()))
                taken.emplace_back(static_cast<int>(i), std::move(FItems[i]));
            else
                kept.push_back(std::move(FItems[i]));
        }
        FItems = std::move(kept);
        return taken;
    }
    // Puts items back at their former positions, in one pass: the inverse of
    // ExtractIf on the list it left.
    void Restore(TExtracted items)
    {
        ++FRevision;
        std::vector<std::unique_ptr<T>> merged;
        merged.reserve(FItems.size() + items.size());
        size_t from = 0;
        for (auto& [position, item] : items) {
            while (static_cast<int>(merged.size()) < position && from < FItems.size())
                merged.push_back(std::move(FItems[from++]));
            merged.push_back(std::move(item));
        }
        while (from < FItems.size())
            merged.push_back(std::move(FItems[from++]));
        FItems = std::move(merged);
    }

    int IndexOf(const T* item) const
    {
        auto it = std::find_if(FItems.begin(), FItems.end(), [item](const auto& p) { return p.get() == item; });
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

private:
    std::vector<std::unique_ptr<T>> FItems;
    quint64 FRevision = 0;
};
