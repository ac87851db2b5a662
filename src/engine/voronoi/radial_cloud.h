#pragma once

#include <vector>

#include "geometry/maths/point.h"

namespace Vitrane::VNShatter {

/// Shares run from 0 to 1.
struct RadialCloudParams {
    int seed = 0;
    float radius = 1;      ///< Positive.
    float divergence = 0;  ///< How far a point of the outer ring may stray on each axis.
    bool restrictToPlane = false;

    int rings = 2;
    float focus = 0;        ///< The share of the radius towards which the rings crowd.
    float strength = 0;     ///< The share of the way that they go.
    float ringsRandom = 0;  ///< The share of the way to its neighbours that a ring may move.

    int rays = 2;
    float raysRandom = 0;  ///< The same for a ray.
    float twist = 0;       ///< The angle by which the outer ring lags, in radians.
};

/// The pattern of an impact: the points where rings and rays around the origin of the XY plane
/// meet, ring by ring from the inside.
std::vector<VNPoint3> radialCloud(const RadialCloudParams& params);

}  // namespace Vitrane::VNShatter
