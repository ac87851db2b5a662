#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>

#include "platform/host/maths/point3.h"

namespace Vitrane::Testing {

/// All the chance of one case, so that its number makes the same case on every machine.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}

    /// Both bounds included.
    int between(int low, int high) { return low + static_cast<int>(engine_() % (high - low + 1)); }
    float real(float low, float high) { return low + (high - low) * (engine_() / 4294967296.0f); }
    bool oneIn(int odds) { return between(1, odds) == 1; }
    Host::Point3 point(float low, float high) {
        return {real(low, high), real(low, high), real(low, high)};
    }

    template <class Item>
    Item oneOf(std::initializer_list<Item> items) {
        return among(items);
    }
    template <class Range>
    auto among(const Range& items) {
        return std::begin(items)[between(0, static_cast<int>(std::size(items)) - 1)];
    }

private:
    std::mt19937 engine_;
};

}  // namespace Vitrane::Testing
