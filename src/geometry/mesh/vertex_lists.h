#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace Vitrane {

/// One short list for each vertex, all in one pool. Rebuilding reuses the storage, and nothing is
/// allocated for a single vertex. Adding an item invalidates the spans of all lists.
template <class Item>
class VNVertexLists {
public:
    int size() const { return static_cast<int>(lists_.size()); }
    bool empty() const { return lists_.empty(); }

    std::span<Item> operator[](int vertex) {
        return std::span(pool_).subspan(lists_[vertex].first, lists_[vertex].size);
    }
    std::span<const Item> operator[](int vertex) const {
        return std::span(pool_).subspan(lists_[vertex].first, lists_[vertex].size);
    }

    /// Starts again with `vertexCount` empty lists.
    void reset(int vertexCount) {
        lists_.assign(vertexCount, {});
        pool_.clear();
    }
    /// New lists are empty.
    void resize(int vertexCount) { lists_.resize(vertexCount); }

    /// Between `reset` and `allocate`, announces items to come, so that no list has to move.
    void expect(int vertex, int count = 1) { lists_[vertex].capacity += count; }
    void allocate() {
        int total = 0;
        for (List& list : lists_) {
            list.first = total;
            total += list.capacity;
        }
        pool_.resize(total);
    }

    void add(int vertex, Item item) {
        List& list = lists_[vertex];
        if (list.size == list.capacity) moveToEnd(list);
        pool_[list.first + list.size++] = item;
    }
    /// Keeps the order of the other items.
    template <class Test>
    void removeIf(int vertex, const Test& test) {
        lists_[vertex].size -=
            static_cast<int>(std::ranges::remove_if((*this)[vertex], test).size());
    }
    void clear(int vertex) { lists_[vertex].size = 0; }

private:
    struct List {
        int first = 0;
        int size = 0;
        int capacity = 0;
    };

    void moveToEnd(List& list) {
        constexpr int usualValence = 6;
        const int first = static_cast<int>(pool_.size());
        list.capacity = std::max(usualValence, 2 * list.capacity);
        pool_.resize(first + list.capacity);
        std::copy_n(pool_.begin() + list.first, list.size, pool_.begin() + first);
        list.first = first;
    }

    std::vector<List> lists_;
    std::vector<Item> pool_;
};

}  // namespace Vitrane
