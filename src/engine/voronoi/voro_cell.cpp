/*
 * Turns the shape of one cell into planes that bound it and into triangles of its own. Faces name
 * other cells by seed number, which is also the index into siblings_, so that array must be in
 * place before neighbours or planes are asked for. The extent tells how much room the triangles
 * will fill, so the two have to change together.
 */
#include "engine/voronoi/voro_cell.h"

#include "engine/element_shape.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

ShatterElement* VoroCell::neighbour(int side) const {
    const CellFace& face = shape_.faces[side];
    return face.shared ? &siblings_[face.across] : nullptr;
}

void VoroCell::buildHull(const VNMatrix4& toMesh, ElementHull& hull) const {
    const MeshFrame frame(toMesh);
    hull.corners.clear();
    for (const VNPoint3& vertex : shape_.vertices) hull.corners.push_back(frame.point(vertex));

    hull.planes.clear();
    for (int side = 0; side < neighbourCount(); ++side) {
        const CellFace& face = shape_.faces[side];
        if (face.across < 0) {
            // For example, -4 gives wall 3: 3 / 2 = 1 is the y axis, and odd means the high side.
            const int wall = -1 - face.across;
            VNPoint3 axis;
            axis[wall / 2] = 1;
            const VNPoint3& corner = shape_.vertices[shape_.corners[face.firstCorner]];
            hull.planes.push_back(frame.plane(axis, corner, wall % 2 != 0, side));
            continue;
        }
        // Taken in order of id, the seeds give both owners of the side the same numbers.
        const Point3d& first = siblings_[std::min(id(), face.across)].shape_.seed;
        const Point3d& second = siblings_[std::max(id(), face.across)].shape_.seed;
        // As with the walls, the flag is true when the normal points out of the cell. Here it
        // points towards the smaller id, so the owner with the larger one gets true.
        hull.planes.push_back(
            frame.plane(first - second, (first + second) * 0.5, face.across < id(), side));
    }
}

MeshExtent VoroCell::meshExtent() const {
    // A face of n corners becomes n - 2 triangles: a cube has 24 corners in 6 faces, so 24 - 12 =
    // 12.
    return {.vertices = static_cast<int>(shape_.vertices.size()),
            .faces = static_cast<int>(shape_.corners.size() - 2 * shape_.faces.size())};
}

void VoroCell::appendToMesh(VNMesh& mesh, MeshExtent at, int materialId,
                            const VNMatrix4& toMesh) const {
    const MeshFrame frame(toMesh);
    for (int i = 0; i < std::ssize(shape_.vertices); ++i) {
        mesh.vertex(at.vertices + i) = VNVertex(frame.point(shape_.vertices[i]));
    }
    for (int side = 0; side < neighbourCount(); ++side) {
        const std::span<const int> corners = shape_.cornersOf(shape_.faces[side]);
        const auto vertex = [&](int corner) { return at.vertices + corners[corner]; };
        const int last = static_cast<int>(corners.size()) - 1;
        for (int k = 1; k < last; ++k) {
            // Swapping k and k + 1 turns the inward winding outwards. The diagonals of the fan get
            // false: four corners give (0, 2, 1) and (0, 3, 2), which share the diagonal from 0 to
            // 2.
            mesh.face(at.faces++) = frame.innerFace({vertex(0), vertex(k + 1), vertex(k)},
                                                    {k + 1 == last, true, k == 1}, materialId,
                                                    {.elementId = id(), .elementSide = side});
        }
    }
}

}  // namespace Vitrane::VNShatter
