/*
 * Moves a point along each axis by a lookup in one shared noise field, whose slice is chosen by
 * the seed.
 */
#include "damage_clusters/cutters/noise_displacer.h"

namespace Vitrane::VNShatter {
namespace {

float frequencyOf(float size) {
    // A size of 0 gives a tiny frequency instead of a division by zero, so that the points looked
    // up lie very close together.
    return size == 0 ? 0.00001f : 1 / size;
}

}  // namespace

NoiseDisplacer::NoiseDisplacer(int seed, float size, const VNPoint3& amplitude)
    : field_({.seed = seed,
              .type = Noise::NoiseType::ValueFractal,
              .frequency = frequencyOf(size),
              .octaves = 6,
              .lacunarity = 2,
              .gain = 1}),
      amplitude_(amplitude) {
    setSeed(seed);
    setSize(size);
}

void NoiseDisplacer::setSize(float size) {
    frequency_ = frequencyOf(size);
}

VNPoint3 NoiseDisplacer::displace(const VNPoint3& p) const {
    const VNPoint3 q = p * frequency_ + VNPoint3(0.5f);
    const auto along = [this](float amplitude, float u, float v) {
        // An axis without amplitude skips the lookup, which would cost six octaves for nothing.
        return amplitude == 0 ? 0 : amplitude * field_.at(u, v, z0_);
    };
    return p + VNPoint3(along(amplitude_.x, q.y, q.z), along(amplitude_.y, q.x, q.z),
                        along(amplitude_.z, q.x, q.y));
}

}  // namespace Vitrane::VNShatter
