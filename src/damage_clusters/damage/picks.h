#pragma once

#include <span>
#include <vector>

#include "engine/element.h"
#include "platform/noise/noise_kit.h"

/// The kinds of damage that judge each candidate by itself. Each gives the ids it picks.
namespace Vitrane::VNShatter {

/// Draws `percent` of the candidates with the runtime's generator, which it seeds.
std::vector<int> pickAtRandom(std::span<const int> candidates, float percent, int seed);

/// Picks the elements whose box holds no more than `threshold`.
struct ParallelDamageBySizeProc {
    ElementSpan elements;
    float threshold = 0;

    std::vector<int> run(std::span<const int> candidates) const;
};

/// Picks the elements at whose centre the noise lies outside the band from `low` to `high`.
struct ParallelDamageNoiseProc {
    ElementSpan elements;
    Noise::NoiseSettings noise;  ///< The lookup noise is the procedure's own.
    float low = 0;
    float high = 0;

    std::vector<int> run(std::span<const int> candidates) const;
};

}  // namespace Vitrane::VNShatter
