#pragma once

#include <cstdint>
#include <random>

/// Draws that are the same on every platform, which the standard distributions are not.
namespace Vitrane {

/// One draw from `lower` to `upper`. The upper bound comes first, and rounding can reach it.
inline float randomRange(std::mt19937& engine, float upper, float lower) {
    return static_cast<float>(engine()) / 4294967296.0f * (upper - lower) + lower;
}

/// One draw from `lower` up to, but not including, `upper`, which again comes first. An empty range
/// gives `lower`, and still draws.
inline int randomIntInRange(std::mt19937& engine, std::int64_t upper, int lower) {
    const auto draw = static_cast<std::int64_t>(engine());
    return upper > lower ? static_cast<int>(lower + draw % (upper - lower)) : lower;
}

/// One draw of 31 bits, fit to seed another engine.
inline int nextRandom(std::mt19937& engine) {
    return randomIntInRange(engine, std::int64_t{1} << 31, 0);
}

constexpr void clampInt(int& value, int lower, int upper) {
    value = value < lower ? lower : value > upper ? upper : value;
}

/// A NaN becomes `lower`.
constexpr void clampFloat(float& value, float lower, float upper) {
    value = !(value >= lower) ? lower : value > upper ? upper : value;
}

}  // namespace Vitrane
