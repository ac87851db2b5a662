/*
 * Builds test meshes out of simple solids: shells within shells, clusters of copies, cavities that
 * touch an outer wall, and fixed sets of grid cells. Parts are combined by appending vertices and
 * renumbering faces, without merging any vertices, so each part stays a separate piece even where
 * surfaces coincide. A cavity is a shell with its winding reversed.
 */
#include "support/nests.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace Vitrane::Testing {

using Host::Mesh;
using Host::Point3;

// Carries over the vertices and faces alone, into a fresh mesh. Whatever else the edited mesh
// held, such as data that no longer fits its changed geometry, stays behind.
Mesh bare(const Mesh& edited) {
    Mesh mesh;
    mesh.setNumVerts(edited.getNumVerts());
    mesh.setNumFaces(edited.getNumFaces());
    mesh.verts = edited.verts;
    mesh.faces = edited.faces;
    return mesh;
}

// `part` must be a different object from `mesh`, as a container cannot insert its own range into
// itself. joined() takes its first mesh by value, so it may be given the same one twice.
void append(Mesh& mesh, const Mesh& part) {
    // Read before the insertion, this is the number that the part's first vertex gets. Behind a
    // mesh of 8 vertices, a face (0, 1, 2) becomes (8, 9, 10).
    const int base = mesh.getNumVerts();
    mesh.verts.insert(mesh.verts.end(), part.verts.begin(), part.verts.end());
    for (Host::Face face : part.faces) {
        for (int& vertex : face.v) vertex += base;
        mesh.faces.push_back(face);
    }
}

Mesh joined(Mesh mesh, const Mesh& part) {
    append(mesh, part);
    return bare(mesh);
}

Mesh moved(Mesh mesh, Point3 offset) {
    for (Point3& vertex : mesh.verts) vertex += offset;
    // The vertices were changed in place, so geometry cached from their old positions no longer
    // holds.
    mesh.InvalidateGeomCache();
    return mesh;
}

Mesh insideOut(Mesh mesh) {
    // Swapping two corners reverses the winding: the normals flip, and a closed shell's signed
    // volume changes its sign.
    for (Host::Face& face : mesh.faces) std::swap(face.v[1], face.v[2]);
    return bare(mesh);
}

Mesh makeBumpySphere(float radius, int segments) {
    Mesh mesh = makeSphere(radius, segments);
    for (Point3& p : mesh.verts) {
        // Dividing by the radius gives every size the same pattern of bumps. The factor below
        // stays between 0.96 and 1.04, so a vertex at 50 from the origin ends up between 48 and
        // 52.
        const float scale = 4 / radius;  // bumps about four fifths of the radius across
        p = p * (1 + 0.04f * std::sin(p.x * scale) * std::sin(p.y * 1.3f * scale) *
                         std::cos(p.z * 0.7f * scale));
    }
    return bare(mesh);
}

Mesh makeCluster(const Mesh& part, int count, float spacing) {
    // The smallest cube of grid points whose inscribed ball holds about `count` of them; the ball
    // that the copies fill may be flattened a little at its sides.
    int reach = 0;
    while (std::pow(2 * reach + 1, 3) * std::numbers::pi / 6 < count + 1) ++reach;
    // Sorting by distance fills the ball from the centre outwards, and the place settles ties, so
    // the choice is repeatable. For a count of 10 the reach is 1, giving 27 points; the centre,
    // its 6 nearest neighbours and 3 of the next 12 are kept.
    std::vector<std::pair<int, Voxel>> points;  // by squared distance, then by place
    for (int x = -reach; x <= reach; ++x) {
        for (int y = -reach; y <= reach; ++y) {
            for (int z = -reach; z <= reach; ++z) {
                points.push_back({x * x + y * y + z * z, {x, y, z}});
            }
        }
    }
    std::ranges::sort(points);
    // The minimum keeps resize() from adding points at the origin.
    points.resize(std::min<std::size_t>(points.size(), count));
    Mesh cluster;
    // Room for all copies at once, so that appending them does not reallocate again and again.
    cluster.verts.reserve(points.size() * part.verts.size());
    cluster.faces.reserve(points.size() * part.faces.size());
    for (const auto& [distance, point] : points) {
        const Point3 place{static_cast<float>(point[0]), static_cast<float>(point[1]),
                           static_cast<float>(point[2])};
        // `spacing` is the distance between the centres of neighbouring copies, so it must exceed
        // the part's width if they are not to touch.
        append(cluster, moved(part, place * spacing));
    }
    return bare(cluster);
}

Mesh makeEyeInHead(int segments) {
    // The small centre lies 35 from the large one, as 15² + 30² + 10² = 35². With its radius of 8
    // it reaches 43, which leaves 7 to the outer sphere.
    return joined(makeSphere(50, segments), moved(makeSphere(8, segments / 2), {15, 30, 10}));
}

Mesh makeBallInTube(int segments) {
    return joined(makeTorus(35, 15, segments), moved(makeSphere(8, segments / 2), {0, 35, 0}));
}

Mesh makeStonesInJar(int stones, int segments) {
    // The reversed inner sphere bounds the hollow and leaves a wall 4 thick.
    const Mesh walls = joined(makeSphere(50, segments), insideOut(makeSphere(46, segments)));
    // Stones of radius 1.2 at a spacing of 4 are 1.6 apart. They must be few enough for the
    // cluster to stay within the hollow's radius of 46.
    return joined(walls, makeCluster(makeSphere(1.2f, 6), stones, 4));
}

Mesh makeTouchingCavity(Touch touch, int cells, int cavityCells, float size) {
    // The cavity's lowest corner: at the low wall on x, where a box has its first face, and on y
    // and z where the touch asks.
    const int inMiddle = (cells - cavityCells) / 2;
    // Measured from the box's lowest corner. With 5 cells of size 10 and a cavity of 1 cell,
    // Touch::Face gives (0, 20, 20), Touch::Corner (0, 0, 0) and any other value (0, 0, 20). The
    // whole-number division above keeps the cavity on the cell grid.
    const Point3 corner{0, touch == Touch::Face ? inMiddle * size : 0,
                        touch == Touch::Corner ? 0 : inMiddle * size};
    const float half = cells * size / 2, cavity = cavityCells * size;
    // Goes from the cavity's corner to its centre, then to coordinates around the box's centre.
    // For Touch::Face in that example it is (-20, 0, 0): the cavity spans -25 to -15 on x, and the
    // box's wall is at -25.
    const Point3 cavityCentre =
        corner + Point3{cavity, cavity, cavity} / 2 - Point3{half, half, half};
    return joined(makeBox({2 * half, 2 * half, 2 * half}),
                  insideOut(moved(makeBox({cavity, cavity, cavity}), cavityCentre)));
}

std::span<const Voxel> edgeTouchingBlockOfFive() {
    // Static, so that the returned span stays valid after the call. Cells run from 0 to 4 on each
    // axis. (0, 3, 3) and (0, 4, 2), for one, share just an edge, since neither (0, 3, 2) nor (0,
    // 4, 3) is filled.
    static constexpr Voxel block[] = {
        {0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {0, 0, 4}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 1, 4},
        {0, 2, 3}, {0, 3, 3}, {0, 3, 4}, {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 4}, {1, 0, 0},
        {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 1, 2}, {1, 1, 4}, {1, 2, 0}, {1, 2, 1}, {1, 3, 0},
        {1, 3, 2}, {1, 4, 0}, {1, 4, 1}, {1, 4, 4}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}, {2, 0, 4},
        {2, 1, 0}, {2, 1, 2}, {2, 1, 4}, {2, 2, 0}, {2, 2, 1}, {2, 2, 4}, {2, 3, 0}, {2, 3, 1},
        {2, 3, 2}, {2, 3, 3}, {2, 4, 0}, {2, 4, 1}, {2, 4, 2}, {2, 4, 3}, {2, 4, 4}, {3, 0, 0},
        {3, 0, 1}, {3, 0, 2}, {3, 0, 4}, {3, 1, 0}, {3, 1, 1}, {3, 1, 3}, {3, 2, 0}, {3, 2, 2},
        {3, 2, 4}, {3, 3, 0}, {3, 3, 1}, {3, 3, 2}, {3, 3, 4}, {3, 4, 1}, {3, 4, 2}, {3, 4, 3},
        {3, 4, 4}, {4, 0, 2}, {4, 0, 3}, {4, 1, 0}, {4, 1, 1}, {4, 1, 2}, {4, 1, 4}, {4, 2, 1},
        {4, 2, 4}, {4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 4, 0}, {4, 4, 2}};
    return block;
}

std::span<const Voxel> edgeTouchingBlockOfSix() {
    // Cells run from 0 to 5, listed with x changing fastest, unlike the block of five, where z
    // does. Here (1, 3, 0) and (0, 4, 0) meet along an edge, with (0, 3, 0) and (1, 4, 0) empty.
    static constexpr Voxel block[] = {
        {0, 0, 0}, {4, 0, 0}, {5, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 1, 0}, {0, 2, 0}, {1, 2, 0},
        {2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {1, 3, 0}, {2, 3, 0}, {3, 3, 0}, {4, 3, 0},
        {0, 4, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {5, 4, 0}, {0, 5, 0}, {1, 5, 0}, {2, 5, 0},
        {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {2, 0, 1}, {3, 0, 1}, {5, 0, 1}, {0, 1, 1}, {3, 1, 1},
        {5, 1, 1}, {1, 2, 1}, {0, 3, 1}, {4, 3, 1}, {5, 3, 1}, {0, 4, 1}, {1, 4, 1}, {3, 4, 1},
        {5, 4, 1}, {0, 5, 1}, {2, 5, 1}, {3, 5, 1}, {5, 5, 1}, {0, 0, 2}, {2, 0, 2}, {3, 0, 2},
        {5, 0, 2}, {0, 1, 2}, {5, 1, 2}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}, {4, 2, 2}, {5, 2, 2},
        {0, 3, 2}, {2, 3, 2}, {3, 3, 2}, {5, 3, 2}, {1, 4, 2}, {2, 4, 2}, {4, 4, 2}, {1, 5, 2},
        {2, 5, 2}, {5, 5, 2}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {4, 0, 3}, {5, 0, 3}, {0, 1, 3},
        {1, 1, 3}, {2, 1, 3}, {3, 1, 3}, {4, 1, 3}, {0, 2, 3}, {2, 2, 3}, {3, 2, 3}, {4, 2, 3},
        {5, 2, 3}, {0, 3, 3}, {1, 3, 3}, {4, 3, 3}, {5, 4, 3}, {0, 5, 3}, {1, 5, 3}, {2, 5, 3},
        {3, 5, 3}, {4, 5, 3}, {0, 0, 4}, {4, 0, 4}, {0, 1, 4}, {1, 1, 4}, {2, 1, 4}, {3, 1, 4},
        {4, 1, 4}, {1, 2, 4}, {2, 2, 4}, {3, 2, 4}, {4, 2, 4}, {2, 3, 4}, {3, 3, 4}, {4, 3, 4},
        {5, 3, 4}, {0, 4, 4}, {1, 4, 4}, {2, 4, 4}, {3, 4, 4}, {4, 4, 4}, {5, 4, 4}, {0, 5, 4},
        {1, 5, 4}, {2, 5, 4}, {3, 5, 4}, {4, 5, 4}, {5, 5, 4}, {0, 0, 5}, {1, 0, 5}, {5, 0, 5},
        {1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {4, 1, 5}, {5, 1, 5}, {0, 2, 5}, {1, 2, 5}, {3, 2, 5},
        {4, 2, 5}, {5, 2, 5}, {1, 3, 5}, {2, 3, 5}, {4, 3, 5}, {0, 4, 5}, {1, 4, 5}, {3, 4, 5},
        {4, 4, 5}, {5, 4, 5}, {0, 5, 5}, {3, 5, 5}, {4, 5, 5}, {5, 5, 5}};
    return block;
}

}  // namespace Vitrane::Testing
