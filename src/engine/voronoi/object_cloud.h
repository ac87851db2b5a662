#pragma once

#include <span>
#include <vector>

#include "geometry/maths/point.h"
#include "platform/host/maths/interval.h"

namespace Host {
class INode;
}

namespace Vitrane::VNShatter {

struct ObjectCloudParams {
    int seed = 0;
    float divergence = 0;     ///< How far a point may stray on each axis.
    int percent = 100;        ///< Of the vertices or particles, taken at even strides.
    float splineStep = 1;     ///< The distance between points along a spline.
    int splineLimit = 30000;  ///< For each shape; rounding adds up to one point for each spline.
    /// Once there are more points than this, the cloud may be left unfinished.
    int ceiling = 1'000'000;
};

/// Points in world space from each node in turn: a mesh's vertices, a particle system's live
/// particles, or points along a shape's splines. Null nodes and other objects give none.
/// Host thread only.
std::vector<VNPoint3> objectCloud(std::span<Host::INode* const> nodes, Host::TimeValue t,
                                  const ObjectCloudParams& params);

}  // namespace Vitrane::VNShatter
