#include "engine/element_shape.h"

#include <utility>

namespace Vitrane::VNShatter {

MeshFrame::MeshFrame(const VNMatrix4& toMesh)
    : x_(toMesh.getRow(0)),
      y_(toMesh.getRow(1)),
      z_(toMesh.getRow(2)),
      origin_(toMesh.getRow(3)),
      determinant_(x_.dot(y_.cross(z_))) {}

SidePlane MeshFrame::plane(const Point3d& normal, const Point3d& p, bool opposite, int side) const {
    // Normals follow the inverse transpose, which is the cofactor matrix over the determinant.
    const Point3d turned =
        y_.cross(z_) * normal.x + z_.cross(x_) * normal.y + x_.cross(y_) * normal.z;
    const VNPoint3 unit = turned.normalized().rounded();
    // Measured with the rounded normal, the plane stays at `p` however far that is from the origin.
    const auto offset = static_cast<float>(map(p).dot(unit));
    if (opposite != (determinant_ < 0)) return {-unit, -offset, side};
    return {unit, offset, side};
}

VNFace MeshFrame::innerFace(std::array<int, 3> corners, std::array<bool, 3> visible, int materialId,
                            VNShatterFaceData data) const {
    if (determinant_ < 0) {
        std::swap(corners[1], corners[2]);
        std::swap(data.cornerNodes[1], data.cornerNodes[2]);
        std::swap(visible[0], visible[2]);
    }
    VNFace face(corners[0], corners[1], corners[2]);
    face.flags = FaceInner | FaceSelected;
    face.setMaterialId(materialId);
    for (int side = 0; side < 3; ++side) face.setEdgeVisible(side, visible[side]);
    face.shatterData() = data;
    return face;
}

}  // namespace Vitrane::VNShatter
