#include <algorithm>
#include <cassert>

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

/// Moves the first member to the centroid; the others are deleted and link to it.
void mergeVertices(VNMesh& mesh, std::span<const int> members) {
    VNVertex& representative = mesh.vertex(members.front());
    // Summed as offsets, so that coincident vertices stay exactly where they are.
    VNPoint3 offsets;
    for (const int member : members.subspan(1)) {
        VNVertex& vertex = mesh.vertex(member);
        offsets += vertex.pos - representative.pos;
        vertex.setDeleted();
        vertex.link = members.front();
    }
    representative.pos += offsets / static_cast<float>(members.size());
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
        [&](std::span<const int> members) { mergeVertices(*this, members); });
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
        mergeVertices(*this, members);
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
