#pragma once
// Collections of the class library: an indexed list that grows by a step and may
// own its items, a sorted one that finds an item's place by a comparison, and a
// sorted collection of strings.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cl {

// Items are pointers; an owning collection deletes what it removes with FreeAll,
// AtFree and its own end. Room starts at `limit` and grows by `delta`; with a
// delta of 0 a full collection refuses more items.
template <typename T>
class Collection {
public:
    Collection(std::size_t limit, std::size_t delta, bool owns = true)
        : limit_(limit), delta_(delta), owns_(owns) {
        items_.reserve(limit);
    }
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    virtual ~Collection() {
        if (owns_)
            FreeAll();
    }

    std::size_t Count() const { return items_.size(); }
    std::size_t Limit() const { return limit_; }
    // Null for an index out of range.
    T* At(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // The item's index, or -1.
    int IndexOf(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : int(it - items_.begin());
    }
    // Appends (a sorted collection puts the item in its place); false when full,
    // and the item stays the caller's.
    virtual bool Insert(T* item) { return AtInsert(items_.size(), item); }
    bool AtInsert(std::size_t index, T* item) {
        if (index > items_.size() || !Grow())
            return false;
        items_.insert(items_.begin() + std::ptrdiff_t(index), item);
        return true;
    }
    // Takes the item out without freeing it.
    bool AtDelete(std::size_t index) {
        if (index >= items_.size())
            return false;
        items_.erase(items_.begin() + std::ptrdiff_t(index));
        return true;
    }
    bool Delete(const T* item) {
        int i = IndexOf(item);
        return i >= 0 && AtDelete(std::size_t(i));
    }
    bool AtFree(std::size_t index) {
        T* item = At(index);
        if (!AtDelete(index))
            return false;
        delete item;
        return true;
    }
    void DeleteAll() { items_.clear(); }
    void FreeAll() {
        std::vector<T*> gone;
        gone.swap(items_);
        for (T* item : gone)
            delete item;
    }
    void ForEach(const std::function<void(T*)>& action) const {
        for (T* item : std::vector<T*>(items_))
            action(item);
    }
    T* FirstThat(const std::function<bool(T*)>& test) const {
        for (T* item : items_)
            if (test(item))
                return item;
        return nullptr;
    }

protected:
    std::vector<T*> items_;

private:
    bool Grow() {
        if (items_.size() < limit_)
            return true;
        if (delta_ == 0)
            return false;
        limit_ += delta_;
        items_.reserve(limit_);
        return true;
    }
    std::size_t limit_, delta_;
    bool owns_;
};

// Kept in the order of Compare; an item equal to one already there is refused
// unless duplicates are allowed, and then goes after its equals.
template <typename T>
class SortedCollection : public Collection<T> {
public:
    using Collection<T>::Collection;
    bool duplicates = false;

    // <0, 0 or >0 as a sorts before, with or after b.
    virtual int Compare(const T& a, const T& b) const = 0;

    // Where the item is or would go; true when an equal item is there.
    bool Search(const T& key, std::size_t& index) const {
        std::size_t lo = 0, hi = this->items_.size();
        bool found = false;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            int c = Compare(*this->items_[mid], key);
            if (c < 0) {
                lo = mid + 1;
            } else {
                if (c == 0)
                    found = true;
                hi = mid;
            }
        }
        index = lo;
        return found;
    }
    bool Insert(T* item) override {
        std::size_t index;
        if (Search(*item, index)) {
            if (!duplicates)
                return false;
            while (index < this->items_.size() && Compare(*this->items_[index], *item) == 0)
                ++index;
        }
        return this->AtInsert(index, item);
    }
    int IndexOf(const T* item) const {
        std::size_t index;
        if (!item || !Search(*item, index))
            return -1;
        for (; index < this->items_.size() && Compare(*this->items_[index], *item) == 0; ++index)
            if (this->items_[index] == item)
                return int(index);
        return -1;
    }
};

// Strings in byte order (code page 1252 bytes, compared as unsigned).
class StringCollection : public SortedCollection<std::string> {
public:
    using SortedCollection<std::string>::SortedCollection;
    int Compare(const std::string& a, const std::string& b) const override {
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    bool Add(std::string_view text) {
        auto item = std::make_unique<std::string>(text);
        if (!Insert(item.get()))
            return false;
        item.release();
        return true;
    }
};

} // namespace cl
