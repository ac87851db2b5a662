/*
 * Checks properties of the noise types where exact values would say little: smoothness, centring,
 * spread, repeatability and range. Two helpers do most of the work: one samples a kit along a
 * slanted line, the other finds the largest jump between neighbouring samples. The same settings
 * must give the same samples, so whole vectors can be compared or collected in a set.
 */
#include "platform/noise/noise_kit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

namespace Noise {
namespace {

/// Values along a line that crosses some hundreds of grid cells, a hundredth of a cell apart.
std::vector<float> sampled(const NoiseSettings& settings) {
    const NoiseKit noise(settings);
    std::vector<float> values;
    for (int i = -20000; i < 20000; ++i)
        values.push_back(noise.at(i * 0.7f, i * 0.53f, i * -0.41f));
    return values;
}

// Gives 0 for fewer than two values.
float largestStep(const std::vector<float>& values) {
    float step = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        step = std::max(step, std::abs(values[i] - values[i - 1]));
    }
    return step;
}

TEST(NoiseKit, SmoothTypesAreContinuousCentredAndFollowTheSeed) {
    using enum NoiseType;
    for (const NoiseType type :
         {Value, Gradient, Simplex, ValueFractal, GradientFractal, SimplexFractal}) {
        SCOPED_TRACE(int(type));
        const std::vector<float> values = sampled({.seed = 7, .type = type});
        EXPECT_LT(largestStep(values), 0.12f);
        // Summed from 0.0, so in double; starting from an integer 0 would cut off every partial
        // sum.
        EXPECT_NEAR(std::accumulate(values.begin(), values.end(), 0.0) / values.size(), 0, 0.05);
        // Both ends must be reached, which a constant or nearly flat field would fail although it
        // is smooth and centred.
        EXPECT_LT(std::ranges::min(values), -0.45f);
        EXPECT_GT(std::ranges::max(values), 0.45f);
        EXPECT_EQ(values, sampled({.seed = 7, .type = type}));
        EXPECT_NE(values, sampled({.seed = 8, .type = type}));
    }
    // White noise jumps by more than 1.5 between neighbours, which shows that the step measure can
    // tell it from the smooth types.
    EXPECT_GT(largestStep(sampled({.type = White})), 1.5f);
    EXPECT_EQ(NoiseKit({.type = None}).at(1, 2, 3), 0);
}

TEST(NoiseKit, EveryModeGivesAFieldOfItsOwn) {
    // Handed over by pointer for the cellular mode that reads another kit, so it has to outlive
    // the sampling in the loops.
    const NoiseKit lookup;
    std::set<std::vector<float>> fields;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            fields.insert(sampled({.type = NoiseType::ValueFractal,
                                   .interpolation = Interpolation(a),
                                   .fractalType = FractalType(b)}));
        }
        for (int b = 0; b < 8; ++b) {
            fields.insert(sampled({.type = NoiseType::Cellular,
                                   .cellularDistance = CellularDistance(a),
                                   .cellularReturn = CellularReturn(b),
                                   .lookup = &lookup}));
        }
    }
    // A set drops duplicates. If a mode were ignored, two fields would coincide and fewer than 33
    // remain.
    EXPECT_EQ(fields.size(), 3 * (3 + 8));
    // Without octaves the fractal falls back to a single layer of its base noise.
    EXPECT_EQ(sampled({.type = NoiseType::ValueFractal, .octaves = 0}),
              sampled({.type = NoiseType::Value}));
    // Samples lie about 0.97 units apart, a hundredth of a cell, so the bound lets the distance
    // change hardly faster than the way travelled. A nearest point missed at a cell border would
    // show as a jump.
    EXPECT_LT(largestStep(sampled(
                  {.type = NoiseType::Cellular, .cellularReturn = CellularReturn::Distance})),
              0.011f);
}

TEST(NoiseKit, StaysInRangeWhateverItIsGiven) {
    using Limits = std::numeric_limits<float>;
    const float extremes[] = {0, -3e9f, Limits::max(), Limits::infinity(), Limits::quiet_NaN()};
    // The numbers are cast to the type as they are, so one like -1 has to be coped with too.
    for (int type = -1; type <= 9; ++type) {
        for (const float setting : extremes) {
            const NoiseKit noise({.seed = -1,
                                  .type = NoiseType(type),
                                  .frequency = setting,
                                  .octaves = std::numeric_limits<int>::max(),
                                  .lacunarity = setting,
                                  .gain = setting,
                                  .cellularReturn = CellularReturn::Distance2Div});
            // A comparison with NaN is false, so a NaN result fails here as well as one out of
            // range.
            for (const float c : extremes) EXPECT_LE(std::abs(noise.at(c, 1.5f, -c)), 1) << type;
        }
    }
}

}  // namespace
}  // namespace Noise
