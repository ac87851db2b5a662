#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace Vitrane::VNShatter {

/// Draws from a list without putting back; what is left keeps its order. A Fenwick tree counts the
/// items left, so that a draw costs log n instead of closing the gap. The list must outlive it.
class Urn {
public:
    explicit Urn(std::span<const int> items)
        : items_(items), left_(items.size() + 1), size_(std::ssize(items)) {
        for (int node = 1; node <= size_; ++node) left_[node] = node & -node;
    }

    int size() const { return size_; }

    /// Takes the item at `number` modulo `size()` among those left. Needs one to be left.
    int draw(std::uint32_t number) {
        assert(size_ > 0);
        int rank = static_cast<int>(number % size_--);
        std::size_t before = 0;
        for (std::size_t step = std::bit_floor(items_.size()); step > 0; step /= 2) {
            const std::size_t node = before + step;
            if (node > items_.size()) continue;
            if (left_[node] <= rank) {
                rank -= left_[node];
                before = node;
            } else {
                --left_[node];
            }
        }
        return items_[before];
    }

private:
    std::span<const int> items_;
    std::vector<int> left_;  ///< Node n counts the `n & -n` items that end with item n - 1.
    int size_;
};

}  // namespace Vitrane::VNShatter
