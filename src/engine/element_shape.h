#pragma once

#include <array>

#include "engine/element.h"
#include "geometry/maths/matrix.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/records.h"

/// What tetrahedra and cells share when they describe themselves in the frame of the mesh.
namespace Vitrane::VNShatter {

/// Carries points and planes from the frame of the seeds to that of the mesh, rounding only once.
class MeshFrame {
public:
    explicit MeshFrame(const VNMatrix4& toMesh);

    /// Zero for a frame that flattens space, negative for a mirror.
    double determinant() const { return determinant_; }

    VNPoint3 point(const Point3d& p) const { return map(p).rounded(); }

    /// The plane through `p` with the given normal, of any length. An element and its neighbour
    /// pass the same numbers, and the one from which the normal points away asks for the
    /// `opposite`.
    SidePlane plane(const Point3d& normal, const Point3d& p, bool opposite, int side) const;

    /// A face that closes an element, from corners that wind outwards in the frame of the seeds.
    /// `visible` tells for each of the face's sides whether it is an edge of the element.
    VNFace innerFace(std::array<int, 3> corners, std::array<bool, 3> visible, int materialId,
                     VNShatterFaceData data) const;

private:
    Point3d map(const Point3d& p) const { return x_ * p.x + y_ * p.y + z_ * p.z + origin_; }

    Point3d x_, y_, z_, origin_;
    double determinant_;
};

}  // namespace Vitrane::VNShatter
