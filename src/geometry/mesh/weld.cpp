#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/search/vertex_index.h"

namespace Vitrane {
namespace {

/// Groups the points of `index` that are still `open`, each group round its lowest point, and calls
/// `merge(members)` for every group of two or more. A point that `apart` keeps from one already in
/// the group stays open for a later one. Says whether there was a group.
template <class Position, class Apart, class Merge>
bool forEachGroup(const VNVertexIndex& index, VNBitSet open, float radius, const Position& position,
                  const Apart& apart, Merge&& merge) {
    bool found = false;
    std::vector<int> members;
    forEachBit(open, [&](int point) {
        index.findWithin(position(point), radius, members);
        std::erase_if(members, [&](int member) { return !open[member]; });
        for (auto kept = members.begin(); kept != members.end(); ++kept) {
            members.erase(std::remove_if(kept + 1, members.end(),
                                         [&](int member) { return apart(*kept, member); }),
                          members.end());
        }
        for (const int member : members) open.reset(member);
        if (members.size() < 2) return;
        merge(members);
        found = true;
    });
    return found;
}

/// Where the members' centroid lies. Summed as offsets, so that coincident vertices stay exactly
/// where they are.
VNPoint3 centroidOf(const VNMesh& mesh, std::span<const int> members) {
    const VNPoint3 first = mesh.position(members.front());
    VNPoint3 offsets;
    for (const int member : members.subspan(1)) offsets += mesh.position(member) - first;
    return first + offsets / static_cast<float>(members.size());
}

/// Moves the first member to `place`; the others are deleted and link to it.
void mergeVertices(VNMesh& mesh, std::span<const int> members, const VNPoint3& place) {
    for (const int member : members.subspan(1)) {
        VNVertex& vertex = mesh.vertex(member);
        vertex.setDeleted();
        vertex.link = members.front();
    }
    mesh.vertex(members.front()).pos = place;
}

/// The place for a group of copies of one point that keeps the volume their faces enclose as well
/// as floats can: the centroid, or one of the floats a step beside it in any of the axes where
/// that does better. Each cut rounds its copy of a point on its own, so the copies lie a step or so
/// apart, and the centroid of two neighbouring floats is itself one of them. Taking it as it falls
/// can move the corner of a large face by a step across a plate that is only a few hundred steps
/// thick, and the plate's volume with it. Asks the corner lists of the members.
VNPoint3 volumeKeepingPlace(const VNMesh& mesh, std::span<const int> members) {
    std::vector<int> faces;
    for (const int member : members) {
        for (const VNFaceCorner at : mesh.vertexFaces[member]) faces.push_back(at.face);
    }
    std::ranges::sort(faces);
    faces.erase(std::ranges::unique(faces).begin(), faces.end());
    // Moving the members to `place` flattens each of their faces onto it, which sweeps the
    // tetrahedron that the face makes with `place`: six times its volume, as signed.
    const auto change = [&](const VNPoint3& place) {
        const Point3d apex(place);
        double swept = 0;
        for (const int face : faces) {
            const std::array<int, 3>& v = mesh.face(face).v;
            swept += (Point3d(mesh.position(v[0])) - apex)
                         .dot((Point3d(mesh.position(v[1])) - apex)
                                  .cross(Point3d(mesh.position(v[2])) - apex));
        }
        return std::abs(swept);
    };
    const VNPoint3 centroid = centroidOf(mesh, members);
    VNPoint3 best = centroid;
    double least = change(centroid);
    if (least == 0) return centroid;  // Copies in one place, or faces that sweep nothing.
    const auto beside = [](float x, int side) {
        return side == 0 ? x : std::nextafter(x, side * std::numeric_limits<float>::infinity());
    };
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                const VNPoint3 place(beside(centroid.x, x), beside(centroid.y, y),
                                     beside(centroid.z, z));
                if (const double swept = change(place); swept < least) {
                    least = swept;
                    best = place;
                }
            }
        }
    }
    return best;
}

/// Hands the corners of a merged vertex to the vertex it links to.
void moveCorners(VNMesh& mesh, int merged) {
    const int representative = mesh.vertex(merged).link;
    for (std::size_t i = 0; i < mesh.vertexFaces[merged].size(); ++i) {
        const VNFaceCorner corner = mesh.vertexFaces[merged][i];
        mesh.face(corner.face).v[corner.corner] = representative;
        mesh.vertexFaces.add(representative, corner);
    }
    mesh.vertexFaces.clear(merged);
}

}  // namespace

bool VNMesh::weldByDistance(const VNBitSet& selection, float radius) {
    buildVertexTree();
    buildVertexFaces();
    const VNBitSet open =
        bitsWhere(numVertices(), [&](int i) { return selection[i] && !vertices[i].isDeleted(); });
    // The ends of a side that two faces or more hold belong to a surface, however short the side:
    // a sheet standing on it, or a wall thinner than the radius, keeps its faces.
    const auto sideOfASurface = [&](int a, int b) {
        return std::ranges::count_if(vertexFaces[a], [&](VNFaceCorner at) {
                   const VNFace& face = this->face(at.face);
                   return !face.isCollapsed() && std::ranges::find(face.v, b) != face.v.end();
               }) >= 2;
    };
    const bool welded = forEachGroup(
        *vertexIndex, open, radius, [&](int vertex) { return position(vertex); }, sideOfASurface,
        [&](std::span<const int> members) {
            mergeVertices(*this, members, centroidOf(*this, members));
        });
    if (!welded) return false;

    deleteFaces(bitsWhere(numFaces(), [&](int i) { return faces[i].isDeleted(); }), nullptr,
                ContentAttributes);
    guardedParallelFor(0, numFaces(), [&](int i) {
        for (int& corner : faces[i].v) {
            if (vertices[corner].isDeleted()) corner = vertices[corner].link;
        }
    });
    compact();
    invalidate(ContentTopology | ContentSpatial);
    contentFlags |= ContentFaces;
    return true;
}

bool VNMesh::weldByDistanceExcluding(const VNBitSet& selection, float radius,
                                     VNBitSet& weldedAway) {
    std::vector<int> selected;
    forEachBit(selection, [&](int vertex) { selected.push_back(vertex); });
    return weldByDistanceExcluding(selected, radius, weldedAway);
}

bool VNMesh::weldByDistanceExcluding(std::span<const int> selection, float radius,
                                     VNBitSet& weldedAway,
                                     const std::function<bool(int, int)>& apart) {
    assert(std::ranges::is_sorted(selection) && "needs the selection in ascending order");
    // A tree of the selection alone: the rest of the mesh costs nothing, however large the radius.
    std::vector<VNPoint3> points;
    VNBitSet open;
    for (const int vertex : selection) {
        points.push_back(position(vertex));
        open.push_back(!weldedAway[vertex] && !vertices[vertex].isDeleted());
    }
    const auto merge = [&](std::vector<int>& members) {
        for (int& member : members) member = selection[member];
        buildVertexFaces();
        mergeVertices(*this, members, volumeKeepingPlace(*this, members));
        for (const int merged : std::span(members).subspan(1)) {
            moveCorners(*this, merged);
            weldedAway.set(merged);
        }
        invalidate(ContentEdges | ContentPolygons | ContentElements | ContentSpatial);
    };
    const auto keptApart = [&](int a, int b) { return apart && apart(selection[a], selection[b]); };
    return forEachGroup(
        VNVertexIndex(points), open, radius, [&](int point) { return points[point]; }, keptApart,
        merge);
}

}  // namespace Vitrane
