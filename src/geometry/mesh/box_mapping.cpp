#include <cassert>
#include <cmath>

#include "geometry/maths/matrix.h"
#include "geometry/maths/precise.h"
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

/// The side that a face faces, or +X for a face without area. A face too small for the cross
/// product in floats, which underflows on a tiny object, takes its normal from the exact one in
/// double precision: the side does not depend on the object's size.
int boxMapFaceSide(const VNMesh& mesh, int face, const VNMatrix4& toGizmo) {
    VNPoint3 normal;
    if (mesh.faceNormal(face, floatEpsilon, normal)) return boxMapPickSide(toGizmo, normal);
    const auto [a, b, c] = mesh.cornerPositions(mesh.face(face));
    const Point3d exact = areaVector(a, b, c);
    if (const double size = exact.lengthSquared(); !(std::isfinite(size) && size > 0)) return PlusX;
    return boxMapPickSide(toGizmo, exact.normalized().rounded());
}

}  // namespace

void VNMesh::boxMapFaces(VNMapChannel& channel, const VNMatrix4& mappingTM,
                         std::uint32_t mask) const {
    assert(channel.faces.size() >= faces.size() && channel.verts.size() >= 3 * faces.size());
    const std::array sides = boxMapSideMatrices(mappingTM);
    const VNMatrix4& toGizmo = sides[PlusZ];
    guardedParallelFor(0, numFaces(), [&](int i) {
        if (!(faces[i].flags & mask)) return;
        const int side = boxMapFaceSide(*this, i, toGizmo);
        for (int k = 0; k < 3; ++k) {
            // A gizmo of extreme size overflows.
            const VNPoint3 mapped = position(faces[i].v[k]) * sides[side];
            channel.verts[3 * i + k] = mapped.isFinite() ? mapped : VNPoint3();
            channel.faces[i][k] = 3 * i + k;
        }
    });
}

}  // namespace Vitrane
