#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/maths/bbox.h"
#include "geometry/maths/matrix.h"
#include "platform/noise/noise_kit.h"

namespace Vitrane {
class VNMesh;
}

namespace Vitrane::VNShatter {

/// All that decides where random points fall, apart from the mesh.
struct RandomCloudParams {
    int seed = 0;
    VNPoint3 size;        ///< Of the box around the origin in which points are tried.
    VNMatrix4 toMesh;     ///< Places that box on the mesh; must be invertible.
    VNPoint3 stretch{1};  ///< The share of the object's box that it takes.

    /// Unless the type is `None`, points fall only where the noise lies from `low` to `high`.
    Noise::NoiseType noiseType = Noise::NoiseType::None;
    float frequency = 0;  ///< In cells per unit of length.
    float roughness = 0;
    float low = -1;
    float high = 1;

    bool operator==(const RandomCloudParams&) const = default;
};

/// The seed points of a point cloud, in the frame of the Lattice gizmo.
class VoroSeedSet {
public:
    std::span<const VNPoint3> points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    const VNPoint3& point(int i) const { return points_[i]; }

    /// Forgets the points, and all that was learnt of the mesh. Cells made earlier stay usable.
    void reset() { *this = {}; }
    void assign(std::vector<VNPoint3> points);

    /// Makes the points the first `count` of an endless random sequence inside the mesh, which
    /// needs its triangle tree. A point that misses ten times is put on a face within the noise
    /// band, or left out when there is none. Points drawn before are reused until `reset` or until
    /// `params` change, so reset the set when the mesh changes.
    void scatter(const VNMesh& mesh, const RandomCloudParams& params, int count);

private:
    std::vector<VNPoint3> points_;

    std::optional<RandomCloudParams> drawnWith_;
    std::vector<std::optional<VNPoint3>> draws_;  ///< The random sequence so far.
    std::vector<int> bandFaces_;
};

}  // namespace Vitrane::VNShatter
