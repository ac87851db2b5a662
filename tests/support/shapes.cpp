/*
 * Builds closed triangle meshes from quads whose corners are named by whole-number triples.
 * Corners join because their names are equal, not their positions, so rounding cannot open a seam.
 * Boxes and voxel sets hand in sides of cubes, spheres and tori a grid wrapped round the z axis,
 * and each shape supplies the function that turns a name into a position.
 */
#include "support/shapes.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace Vitrane::Testing {
namespace {

using Host::Point3;

/// Builds a surface from quads whose corners are named by whole numbers. Equal names share a
/// vertex.
template <class Place>
class QuadSurface {
public:
    /// `place` gives the position of a name.
    explicit QuadSurface(Place place) : place_(place) {}

    /// Anticlockwise from outside. A quad with two equal corners becomes one triangle.
    void add(const std::array<Voxel, 4>& corners, std::uint32_t smGroup) {
        std::array<int, 4> v;
        for (int k = 0; k < 4; ++k) v[k] = vertex(corners[k]);
        const bool isTriangle = std::set(v.begin(), v.end()).size() < 4;
        for (const int k : {0, 2}) {
            // The quad splits into triangles 0, 1, 2 and 2, 3, 0. Where two neighbouring corners
            // coincide, the triangle with that edge has no area and is dropped: if corners 0 and 1
            // are equal, 2, 3, 0 remains.
            if (v[k] == v[k + 1] || v[k + 1] == v[(k + 2) % 4]) continue;
            Host::Face face{{v[k], v[k + 1], v[(k + 2) % 4]}, smGroup, Host::Face::allEdgesVisible};
            // Edge 2 is the diagonal, hidden inside a quad but a real border once the quad has
            // become a triangle.
            face.setEdgeVis(2, isTriangle);
            mesh_.faces.push_back(face);
        }
    }

    /// The side of a unit cube that faces along `axis`, forwards or backwards.
    void addCubeSide(Voxel cube, int axis, bool forwards) {
        cube[axis] += forwards;
        // Swapping the two in-plane axes reverses the winding, so that both sides face out: for
        // axis 0 the forward side runs along y then z, the backward one along z then y.
        const int first = (axis + (forwards ? 1 : 2)) % 3, second = 3 - axis - first;
        std::array corners{cube, cube, cube, cube};
        for (const int k : {1, 2}) ++corners[k][first];
        for (const int k : {2, 3}) ++corners[k][second];
        add(corners, 1u << (2 * axis + forwards));
    }

    // Call this once, after the last quad: it moves the mesh out, and the names kept in the map
    // then refer to vertices that are gone.
    Host::Mesh finish() {
        Host::MeshMap& map = mesh_.maps[Host::textureChannel];
        map.flags = Host::MESHMAP_USED | Host::MESHMAP_TEXTURE;
        for (const Point3& p : mesh_.verts) map.tv.push_back(p * texturePerUnit);
        for (const Host::Face& face : mesh_.faces) map.tf.push_back({face.v});
        return std::move(mesh_);
    }

private:
    int vertex(const Voxel& name) {
        // The number offered is the count before the push, which is the index that a new vertex
        // gets. A known name keeps its old number.
        const auto [entry, isNew] = vertices_.try_emplace(name, mesh_.getNumVerts());
        if (isNew) mesh_.verts.push_back(place_(name));
        return entry->second;
    }

    Place place_;
    std::map<Voxel, int> vertices_;
    Host::Mesh mesh_;
};

Point3 toPoint(const Voxel& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

float partOfTurn(int step, int steps) {
    return 2 * std::numbers::pi_v<float> * static_cast<float>(step) / static_cast<float>(steps);
}

/// A grid of quads round the z axis. `name` closes its seams.
template <class Name, class Place>
Host::Mesh revolve(int columns, int rows, const Name& name, const Place& place) {
    QuadSurface surface(place);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int next = (column + 1) % columns;
            surface.add(
                {name(column, row), name(next, row), name(next, row + 1), name(column, row + 1)},
                1);
        }
    }
    return surface.finish();
}

Host::Mesh voxelsAround(const Point3& centre, std::span<const Voxel> voxels, float size) {
    const std::set<Voxel> filled(voxels.begin(), voxels.end());
    QuadSurface surface([&](const Voxel& corner) { return (toPoint(corner) - centre) * size; });
    for (const Voxel& voxel : filled) {
        for (int axis = 0; axis < 3; ++axis) {
            for (const bool forwards : {false, true}) {
                Voxel neighbour = voxel;
                neighbour[axis] += forwards ? 1 : -1;
                // A side between two filled cells is left out, so neighbours fuse, while an
                // enclosed empty cell gets walls that face into it. Cubes that touch along an edge
                // alone share its vertices, and four faces meet there.
                if (!filled.contains(neighbour)) surface.addCubeSide(voxel, axis, forwards);
            }
        }
    }
    return surface.finish();
}

}  // namespace

Host::Mesh makeBox(Point3 size, int segments) {
    QuadSurface surface([&](const Voxel& corner) {
        return (toPoint(corner) / static_cast<float>(segments) - Point3{0.5f, 0.5f, 0.5f}) * size;
    });
    for (int axis = 0; axis < 3; ++axis) {
        for (const bool forwards : {false, true}) {
            for (int i = 0; i < segments * segments; ++i) {
                Voxel cube{};
                cube[axis] = forwards ? segments - 1 : 0;
                cube[(axis + 1) % 3] = i % segments;
                cube[(axis + 2) % 3] = i / segments;
                surface.addCubeSide(cube, axis, forwards);
            }
        }
    }
    return surface.finish();
}

Host::Mesh makeSphere(float radius, int segments) {
    const int bands = segments / 2;
    // Row 0 and row `bands` ignore the column, so each pole is one vertex and the quads round it
    // become triangles. 24 segments give 12 bands and 2 * 24 + 10 * 48 = 528 faces.
    const auto name = [&](int column, int row) { return Voxel{row % bands ? column : 0, row, 0}; };
    return revolve(segments, bands, name, [&](const Voxel& v) {
        const float around = partOfTurn(v[0], segments), up = partOfTurn(v[1], 2 * bands);
        // The sine of a rounded pi is not quite 0, so the poles are put on the axis explicitly.
        const float ring = v[1] % bands ? std::sin(up) : 0;
        return Point3{ring * std::cos(around), ring * std::sin(around), -std::cos(up)} * radius;
    });
}

Host::Mesh makeTorus(float radius, float tubeRadius, int segments) {
    const int sides = segments / 2;
    const auto name = [&](int column, int row) { return Voxel{column, row % sides, 0}; };
    return revolve(segments, sides, name, [&](const Voxel& v) {
        const float around = partOfTurn(v[0], segments), up = partOfTurn(v[1], sides);
        const float ring = radius + tubeRadius * std::cos(up);
        return Point3{ring * std::cos(around), ring * std::sin(around), tubeRadius * std::sin(up)};
    });
}

Host::Mesh makeL(float size) {
    const Voxel voxels[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The centre is that of the 2 x 2 x 1 block round the cells, so a size of 100 spans -50 to 50
    // in x and y and -25 to 25 in z.
    return voxelsAround({1, 1, 0.5f}, voxels, size / 2);
}

Host::Mesh makeHollowBox(float size) {
    std::vector<Voxel> voxels;
    for (int i = 0; i < 27; ++i) voxels.push_back({i % 3, i / 3 % 3, i / 9});
    std::erase(voxels, Voxel{1, 1, 1});
    return voxelsAround({1.5f, 1.5f, 1.5f}, voxels, size / 3);
}

Host::Mesh makeVoxels(std::span<const Voxel> voxels, float size) {
    return voxelsAround({}, voxels, size);
}

Host::Mesh transformed(Host::Mesh mesh, const Host::Matrix3& transform) {
    transform.TransformPoints(mesh.verts);
    // The points were changed in place, so whatever was cached from the old positions must go.
    mesh.InvalidateGeomCache();
    return mesh;
}

}  // namespace Vitrane::Testing
