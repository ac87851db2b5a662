#include <cassert>

#include "geometry/maths/matrix.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

enum CubeSide { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ, CubeSideCount };

/// For each side of the gizmo's cube, the transform from the mesh to (U, V, depth).
std::array<VNMatrix4, CubeSideCount> boxMapSideMatrices(const VNMatrix4& mappingTM) {
    std::array<VNMatrix4, CubeSideCount> sides;
    sides[PlusX].postRotateY(halfPi);
    sides[PlusX].postRotateX(halfPi);
    sides[MinusX].postRotateY(-halfPi);
    sides[MinusX].postRotateX(halfPi);
    sides[PlusY].postRotateX(-halfPi);
    sides[PlusY].postRotateY(pi);
    sides[MinusY].postRotateX(halfPi);
    sides[MinusZ].postRotateY(pi);
    for (VNMatrix4& side : sides) side = (side * mappingTM).inverse();
    return sides;
}

int boxMapPickSide(const VNMatrix4& toGizmo, const VNPoint3& normal) {
    const VNPoint3 turned = toGizmo.transformVector(normal);
    const int axis = turned.maxAbsComponentIndex();
    return 2 * axis + (turned[axis] < 0);
}

}  // namespace

void VNMesh::boxMapFaces(VNMapChannel& channel, const VNMatrix4& mappingTM,
                         std::uint32_t mask) const {
    assert(channel.faces.size() >= faces.size() && channel.verts.size() >= 3 * faces.size());
    const std::array sides = boxMapSideMatrices(mappingTM);
    const VNMatrix4& toGizmo = sides[PlusZ];
    guardedParallelFor(0, numFaces(), [&](int i) {
        if (!(faces[i].flags & mask)) return;
        VNPoint3 normal;
        const int side =
            faceNormal(i, floatEpsilon, normal) ? boxMapPickSide(toGizmo, normal) : PlusX;
        for (int k = 0; k < 3; ++k) {
            // A gizmo of extreme size overflows.
            const VNPoint3 mapped = position(faces[i].v[k]) * sides[side];
            channel.verts[3 * i + k] = mapped.isFinite() ? mapped : VNPoint3();
            channel.faces[i][k] = 3 * i + k;
        }
    });
}

}  // namespace Vitrane
