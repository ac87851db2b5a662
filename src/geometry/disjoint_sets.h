#pragma once

#include <algorithm>
#include <vector>

namespace Vitrane {

/// Union-find over the numbers below a count. Each set is named by its least member, so the names
/// depend only on which sets were joined, not on the order of the joins.
class DisjointSets {
public:
    DisjointSets() = default;
    explicit DisjointSets(int count) { reset(count); }

    /// Makes every number a set of its own.
    void reset(int count) {
        parent_.resize(count);
        for (int i = 0; i < count; ++i) parent_[i] = i;
    }
    int size() const { return static_cast<int>(parent_.size()); }

    int find(int i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    /// Whether the two were in different sets.
    bool join(int a, int b) {
        a = find(a), b = find(b);
        if (a == b) return false;
        parent_[std::max(a, b)] = std::min(a, b);
        return true;
    }

private:
    std::vector<int> parent_;
};

}  // namespace Vitrane
