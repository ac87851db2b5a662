#pragma once

#include "geometry/maths/point.h"
#include "platform/noise/noise_kit.h"

namespace Vitrane::VNShatter {

/// Roughens cutting surfaces with six equally strong octaves of value noise.
class NoiseDisplacer {
public:
    /// `size` scales the noise field, and also the points that are looked up in it.
    NoiseDisplacer(int seed, float size, const VNPoint3& amplitude);

    /// Moves on to another slice of the same field.
    void setSeed(int seed) { z0_ = static_cast<float>(seed & 0x1FF); }
    /// Rescales the points that are looked up, and leaves the field as it is.
    void setSize(float size);

    /// Where the noise moves `p`. Each axis reads the field across the other two.
    VNPoint3 displace(const VNPoint3& p) const;

private:
    Noise::NoiseKit field_;
    float z0_ = 0;
    float frequency_ = 0;
    VNPoint3 amplitude_;
};

/// The size of the bumps, relative to what is cut, for a noise scale from 0 to 1.
constexpr float bumpSize(float noiseScale) {
    return (noiseScale - 1) * 4.5454545f + 5;
}

}  // namespace Vitrane::VNShatter
