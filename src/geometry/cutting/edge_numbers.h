#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace Vitrane {

/// Numbers undirected edges in the order in which they are first named. A cut concerns only the few
/// edges near its plane, and finds them here without building the edges of the whole mesh.
class EdgeNumbers {
public:
    /// Forgets all edges and makes room for at most `capacity`.
    void reset(std::size_t capacity) {
        slots_.assign(std::bit_ceil(capacity + capacity / 2 + 2), {});
        count_ = 0;
    }

    /// An edge not met before gets the number of those that were.
    int operator()(int a, int b) {
        const int low = std::min(a, b), high = std::max(a, b);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash(low, high);; ++at) {
            Slot& slot = slots_[at & mask];
            if (slot.low < 0) slot = {low, high, count_++};
            if (slot.low == low && slot.high == high) return slot.number;
        }
    }

private:
    struct Slot {
        int low = -1, high = -1, number = -1;
    };

    /// Multiplicative hashing by the golden ratio.
    static std::size_t hash(std::uint64_t low, std::uint64_t high) {
        constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
        return ((low * golden + high) * golden) >> 32;
    }

    std::vector<Slot> slots_;
    int count_ = 0;
};

}  // namespace Vitrane
