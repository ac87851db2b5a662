#pragma once

#include <span>

#include "geometry/cutting/box_tree.h"
#include "geometry/maths/precise.h"

namespace Vitrane {

/// A corner of a polygon in the plane, and the mesh vertex that it stands for. A polygon may name a
/// vertex more than once; its last corner is joined to its first.
struct VNPolyPoint {
    Point2d pos;
    int vertex = -1;
};

using Polygon = std::span<const VNPolyPoint>;

/// Positive for a counter-clockwise polygon.
inline double signedArea(Polygon polygon) {
    double twice = 0;
    for (std::size_t i = 2; i < polygon.size(); ++i) {
        twice += leftOf(polygon[0].pos, polygon[i - 1].pos, polygon[i].pos);
    }
    return twice / 2;
}

inline Box2d boundingBox(Polygon polygon) {
    Box2d box;
    for (const VNPolyPoint& point : polygon) box.expand(point.pos);
    return box;
}

}  // namespace Vitrane
