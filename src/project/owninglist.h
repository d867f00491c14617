#pragma once

#include <algorithm>
#include <cassert>
#include <memory>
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
        explicit const_iterator(Base it) : FIt(it) {}
        T* operator*() const { return FIt->get(); }
        const_iterator& operator++()
        {
            ++FIt;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return FIt == other.FIt; }

    private:
        Base FIt;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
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
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    T* Insert(int index, std::unique_ptr<T> item)
    {
        auto it = FItems.insert(FItems.begin() + index, std::move(item));
        return it->get();
    }
    // Removes and frees the item at index.
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    // Removes the item at index and hands it to the caller.
    std::unique_ptr<T> Extract(int index)
    {
        std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(index)]);
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Exchange(int a, int b) { std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]); }
    void Clear() { FItems.clear(); }
    // Removes and frees, in one pass, every item for which pred is true.
    template <class Pred>
    void RemoveIf(Pred pred)
    {
        std::erase_if(FItems, [&pred](const std::unique_ptr<T>& p) { return pred(p.get()); });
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
};
