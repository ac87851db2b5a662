#pragma once

#include <algorithm>
#include <cstdint>

#include <boost/dynamic_bitset.hpp>

#include "geometry/parallel.h"

namespace Vitrane {

/// One bit for each vertex, face, edge or element. Neighbouring bits share a word, so workers must
/// not write to one set at the same time: fill it with `bitsWhere`.
using VNBitSet = boost::dynamic_bitset<std::uint64_t>;

/// The set of `count` bits in which bit i is `test(i)`. Each worker fills whole words.
template <class Test>
VNBitSet bitsWhere(int count, const Test& test, int grain = lightGrain) {
    constexpr int wordBits = VNBitSet::bits_per_block;
    VNBitSet bits(count);
    const auto fillWord = [&](int word) {
        const int end = std::min(count, (word + 1) * wordBits);
        for (int i = word * wordBits; i < end; ++i) {
            if (test(i)) bits.set(i);
        }
    };
    guardedParallelFor(0, static_cast<int>(bits.num_blocks()), fillWord,
                       std::max(1, grain / wordBits));
    return bits;
}

/// Calls `visit(i)` for every set bit, in ascending order.
template <class Visit>
void forEachBit(const VNBitSet& bits, const Visit& visit) {
    for (auto i = bits.find_first(); i != VNBitSet::npos; i = bits.find_next(i)) {
        visit(static_cast<int>(i));
    }
}

}  // namespace Vitrane
