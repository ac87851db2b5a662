#pragma once

#include <vector>

#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {

/// The plane normal · p = offset, which reaches `eps` to either side.
struct ThickPlane {
    Point3d normal;
    double offset = 0;
    double eps = 0;

    /// A point deeper than this is behind the plane, whatever face it lies on.
    double reach() const;

    /// How far `p` lies behind the plane; exactly zero within it.
    double depth(const VNPoint3& p) const {
        const double distance = offset - normal.dot(p);
        return std::abs(distance) <= eps ? 0 : distance;
    }
};

/// Replaces `depths` by the depth of each vertex.
///
/// On a face that barely leaves the plane, rounding and the plane's thickness would move the
/// crossing far along the face, and differently in every piece that holds a part of it. Two
/// neighbours would then both keep a stretch of surface, or both lose it. So with a `source`, the
/// depths on such a face are interpolated from the corners of its source face, which all pieces see
/// alike.
void measureDepths(const VNMesh& mesh, const ThickPlane& plane, const VNMesh* source,
                   std::vector<double>& depths);

}  // namespace Vitrane
