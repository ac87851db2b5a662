/*
 * Bounds a transformed box by its corners, and clips a ray against the box one axis at a time.
 */
#include "geometry/maths/bbox.h"

#include <algorithm>

#include "geometry/maths/matrix.h"

namespace Vitrane {

VNBBox VNBBox::transformed(const VNMatrix4& matrix) const {
    // Starts empty, so that the first corner sets both bounds.
    VNBBox result;
    const VNPoint3 extent = size();
    for (const float x : {0.0f, extent.x}) {
        for (const float y : {0.0f, extent.y}) {
            for (const float z : {0.0f, extent.z}) {
                result.expand((min + VNPoint3(x, y, z)) * matrix);
            }
        }
    }
    return result;
}

bool VNBBox::intersectRay(const VNRay& ray, float& tNear, float& tFar) const {
    bool first = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::abs(ray.direction[axis]) > 0)) continue;
        const float reciprocal = 1 / ray.direction[axis];
        // A negative direction meets the upper bound first, hence the sorting.
        const auto [enter, leave] = std::minmax({(min[axis] - ray.origin[axis]) * reciprocal,
                                                 (max[axis] - ray.origin[axis]) * reciprocal});
        tNear = first ? enter : std::max(tNear, enter);
        tFar = first ? leave : std::min(tFar, leave);
        first = false;
    }
    // An origin inside counts: from the middle of a box from -1 to 1, a unit direction along an
    // axis gives -1 and 1.
    return tFar >= tNear && tFar > 0;
}

}  // namespace Vitrane
