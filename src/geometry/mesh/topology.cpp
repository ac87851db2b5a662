#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

/// Gathers the box around a share of the vertices.
struct VNCalcBBox {
    std::span<const VNVertex> vertices;
    VNBBox box;

    void operator()(int vertex) { box.expand(vertices[vertex].pos); }
    void join(const VNCalcBBox& other) { box.expand(other.box); }
};

/// Empties the lists, leaving room in each for one item per corner at its vertex.
template <class Item>
void makeRoomPerCorner(VNVertexLists<Item>& lists, const VNMesh& mesh) {
    lists.reset(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        if (face.isDeleted()) continue;
        for (const int vertex : face.v) lists.expect(vertex);
    }
    lists.allocate();
}

std::uint32_t edgeFlagsOfSide(const VNFace& face, int side) {
    std::uint32_t flags = 0;
    setFlags(flags, EdgeVisible, face.isEdgeVisible(side));
    setFlags(flags, EdgeSelected, face.isEdgeSelected(side));
    return flags;
}

int addEdge(VNMesh& mesh, int faceId, int side) {
    const VNFace& face = mesh.face(faceId);
    const int id = mesh.numEdges();
    VNEdge& edge = mesh.edges.emplace_back(face.v[side], face.v[nextCorner(side)]);
    edge.face0 = faceId;
    edge.side0 = static_cast<std::int16_t>(side);
    edge.flags = edgeFlagsOfSide(face, side);
    mesh.vertexEdges.add(edge.v0, id);
    mesh.vertexEdges.add(edge.v1, id);
    return id;
}

void attachSecondFace(VNMesh& mesh, VNEdge& edge, int faceId, int side) {
    edge.face1 = faceId;
    edge.side1 = static_cast<std::int16_t>(side);
    const std::uint32_t sideFlags = edgeFlagsOfSide(mesh.face(faceId), side);
    if (sideFlags == edge.flags) return;
    edge.flags |= sideFlags;
    if (edge.flags & EdgeVisible) edge.setVisible(mesh);
    if (edge.flags & EdgeSelected) {
        mesh.face(edge.face0).setEdgeSelected(edge.side0, true);
        mesh.face(faceId).setEdgeSelected(side, true);
    }
}

/// The first edge between two vertices among those listed so far, or -1.
int listedEdge(const VNMesh& mesh, int a, int b) {
    assert(0 <= std::min(a, b) && std::max(a, b) < mesh.vertexEdges.size());
    // The shorter list, so that the hub of a large fan is never searched.
    if (mesh.vertexEdges[b].size() < mesh.vertexEdges[a].size()) std::swap(a, b);
    for (const int edge : mesh.vertexEdges[a]) {
        if (mesh.edges[edge].otherVertex(a) == b) return edge;
    }
    return -1;
}

void buildEdgesInOrder(VNMesh& mesh) {
    mesh.edges.clear();
    mesh.edges.reserve(mesh.faces.size() * 3 / 2);
    makeRoomPerCorner(mesh.vertexEdges, mesh);
    for (int id = 0; id < mesh.numFaces(); ++id) {
        VNFace& face = mesh.face(id);
        if (face.isDeleted()) continue;
        for (int side = 0; side < 3; ++side) {
            const int edge = listedEdge(mesh, face.v[side], face.v[nextCorner(side)]);
            face.e[side] = edge >= 0 ? edge : addEdge(mesh, id, side);
            if (edge >= 0 && mesh.edges[edge].isOpen()) {
                attachSecondFace(mesh, mesh.edges[edge], id, side);
            }
        }
    }
}

/// The corners of the live faces at each vertex, each vertex's in no set order. Corner k of face f
/// is 3f + k, and so is side k of face f.
class CornerRings {
public:
    explicit CornerRings(const VNMesh& mesh) : first_(mesh.numVertices() + 1) {
        // Workers that count at the same vertices wait for one another's cache lines, so sharing
        // out pays only on large meshes. A count is shared only while the loop runs on several
        // threads.
        constexpr int sharedFaces = 1 << 17;
        std::vector<int> next(mesh.numVertices(), 0);
        const auto forEachCorner = [&](const auto& action) {
            const auto takeRange = [&](LoopRange range) {
                const auto takeOne = [range](int& count) { return takeNext(count, range); };
                for (int f = range.begin; f < range.end; ++f) {
                    if (mesh.face(f).isDeleted()) continue;
                    for (int k = 0; k < 3; ++k) action(mesh.face(f).v[k], 3 * f + k, takeOne);
                }
            };
            guardedParallelForRanges(0, mesh.numFaces(), takeRange, sharedFaces);
        };
        forEachCorner([&](int vertex, int, const auto& takeOne) { takeOne(next[vertex]); });
        for (int vertex = 0; vertex < mesh.numVertices(); ++vertex) {
            first_[vertex + 1] = first_[vertex] + next[vertex];
            next[vertex] = first_[vertex];
        }
        corners_.resize(first_.back());
        forEachCorner([&](int vertex, int corner, const auto& takeOne) {
            corners_[takeOne(next[vertex])] = corner;
        });
    }

    std::span<const int> operator[](int vertex) const {
        return std::span(corners_).subspan(first_[vertex], first_[vertex + 1] - first_[vertex]);
    }
    /// Puts the corners at `vertex` in order of number.
    std::span<int> sorted(int vertex) {
        const std::span<int> corners =
            std::span(corners_).subspan(first_[vertex], first_[vertex + 1] - first_[vertex]);
        std::ranges::sort(corners);
        return corners;
    }

private:
    std::vector<int> first_;
    std::vector<int> corners_;
};

/// A side seen from one of its ends.
struct SideEnd {
    int otherVertex;
    int side;
    auto operator<=>(const SideEnd&) const = default;
};

/// The sides that touch `vertex`, each once, by the vertex at their other end and then by number.
/// The sides between two vertices are then one run, first in order of number at either end.
void collectSides(const VNMesh& mesh, std::span<const int> corners, std::vector<SideEnd>& ends) {
    ends.clear();
    for (const int corner : corners) {
        const VNFace& face = mesh.face(corner / 3);
        const int k = corner % 3, before = previousCorner(k);
        ends.push_back({face.v[nextCorner(k)], corner});
        ends.push_back({face.v[before], corner - k + before});
    }
    std::ranges::sort(ends);
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
}

/// Calls `run(begin, end)` for each run of sides with the same other end.
template <class Run>
void forEachRun(const std::vector<SideEnd>& ends, const Run& run) {
    for (std::size_t begin = 0, end = 0; begin < ends.size(); begin = end) {
        while (end < ends.size() && ends[end].otherVertex == ends[begin].otherVertex) ++end;
        run(begin, end);
    }
}

/// Gives the same edges, numbers, lists and flags as `buildEdgesInOrder`, whose edges are numbered
/// by the first side that reaches them and whose second side is the next one in order. Each side
/// learns the first side of its edge from the smaller end vertex; the first sides are then numbered
/// in order, and each vertex lists its edges by number.
void buildEdgesInParallel(VNMesh& mesh) {
    const CornerRings rings(mesh);
    const int sideCount = 3 * mesh.numFaces();
    std::vector<int> firstOf(sideCount, -1), secondOf(sideCount, -1);
    mesh.vertexEdges.reset(mesh.numVertices());

    guardedParallelForRanges(
        0, mesh.numVertices(),
        [&](LoopRange range) {
            std::vector<SideEnd> ends;
            for (int vertex = range.begin; vertex < range.end; ++vertex) {
                collectSides(mesh, rings[vertex], ends);
                int listed = 0;
                forEachRun(ends, [&](std::size_t begin, std::size_t end) {
                    const int other = ends[begin].otherVertex;
                    listed += other == vertex ? 2 : 1;
                    if (other < vertex) return;
                    const int first = ends[begin].side;
                    for (std::size_t i = begin; i < end; ++i) firstOf[ends[i].side] = first;
                    if (end - begin > 1) secondOf[first] = ends[begin + 1].side;
                });
                mesh.vertexEdges.expect(vertex,
                                        std::max(listed, static_cast<int>(rings[vertex].size())));
            }
        },
        mediumGrain);
    mesh.vertexEdges.allocate();

    // Edges are numbered by their first sides, in order; each first side holds its edge's number
    // at once, the others take it from there.
    const auto isFirst = [&](int side) { return firstOf[side] == side ? 1 : 0; };
    const auto edgeOf = [&](int side) -> int& { return mesh.face(side / 3).e[side % 3]; };
    const int edgeCount =
        guardedNumber(0, sideCount, isFirst, [&](int side, int id) { edgeOf(side) = id; });
    mesh.edges.reserve(std::max<std::size_t>(edgeCount, mesh.faces.size() * 3 / 2));
    mesh.edges.resize(edgeCount);
    guardedParallelFor(0, sideCount, [&](int side) {
        if (!isFirst(side)) return;
        const VNFace& face = mesh.face(side / 3);
        VNEdge& edge = mesh.edges[edgeOf(side)];
        edge = VNEdge(face.v[side % 3], face.v[nextCorner(side % 3)]);
        edge.face0 = side / 3;
        edge.side0 = static_cast<std::int16_t>(side % 3);
        edge.flags = edgeFlagsOfSide(face, side % 3);
        if (const int second = secondOf[side]; second >= 0) {
            edge.face1 = second / 3;
            edge.side1 = static_cast<std::int16_t>(second % 3);
            edge.flags |= edgeFlagsOfSide(mesh.face(second / 3), second % 3);
        }
    });

    // Both faces of an edge take up its joined flags; a third face keeps its own.
    guardedParallelFor(0, mesh.numFaces(), [&](int f) {
        VNFace& face = mesh.face(f);
        if (face.isDeleted()) return;
        for (int k = 0; k < 3; ++k) {
            const int first = firstOf[3 * f + k];
            if (first != 3 * f + k) face.e[k] = edgeOf(first);
            if (secondOf[first] < 0 || (3 * f + k != first && 3 * f + k != secondOf[first]))
                continue;
            const std::uint32_t flags = mesh.edges[face.e[k]].flags;
            if (flags & EdgeVisible) face.setEdgeVisible(k, true);
            if (flags & EdgeSelected) face.setEdgeSelected(k, true);
        }
    });

    guardedParallelForRanges(
        0, mesh.numVertices(),
        [&](LoopRange range) {
            std::vector<SideEnd> ends;
            std::vector<int> listed;
            for (int vertex = range.begin; vertex < range.end; ++vertex) {
                collectSides(mesh, rings[vertex], ends);
                listed.clear();
                forEachRun(ends, [&](std::size_t begin, std::size_t) {
                    listed.push_back(edgeOf(ends[begin].side));
                    if (ends[begin].otherVertex == vertex) listed.push_back(listed.back());
                });
                std::ranges::sort(listed);
                for (const int edge : listed) mesh.vertexEdges.add(vertex, edge);
            }
        },
        mediumGrain);
}

/// Gives the same lists as one pass over the faces in order: each vertex's corners, sorted by
/// number, fill a list that has room for exactly them.
void buildVertexFacesInParallel(VNMesh& mesh) {
    CornerRings rings(mesh);
    mesh.vertexFaces.reset(mesh.numVertices());
    for (int vertex = 0; vertex < mesh.numVertices(); ++vertex) {
        mesh.vertexFaces.expect(vertex, static_cast<int>(rings[vertex].size()));
    }
    mesh.vertexFaces.allocate();
    guardedParallelFor(
        0, mesh.numVertices(),
        [&](int vertex) {
            const std::span<int> corners = rings.sorted(vertex);
            for (const int corner : corners) mesh.vertexFaces.add(vertex, {corner / 3, corner % 3});
        },
        mediumGrain);
}

/// Grows the newest polygon from `seed`, breadth first. Its face list is the walk's queue.
void growPolygon(VNMesh& mesh, int seed) {
    const int id = static_cast<int>(mesh.polygons.size()) - 1;
    std::vector<int>& members = mesh.polygons.back().faces;
    const auto claim = [&](int face) {
        if (face < 0 || mesh.face(face).polygon >= 0) return;
        mesh.face(face).polygon = id;
        members.push_back(face);
    };
    claim(seed);
    for (std::size_t next = 0; next < members.size(); ++next) {
        const int face = members[next];
        for (const int edge : mesh.face(face).e) {
            if (edge < 0 || mesh.edges[edge].flags & EdgeVisible) continue;
            claim(mesh.edges[edge].otherFace(face));
        }
    }
}

/// Grows the newest element from the polygon `seed`, in the same way.
void growElement(VNMesh& mesh, int seed) {
    const int id = static_cast<int>(mesh.elements.size()) - 1;
    std::vector<int>& members = mesh.elements.back().polygons;
    const auto claim = [&](int polygon) {
        if (mesh.polygons[polygon].element >= 0) return;
        mesh.polygons[polygon].element = id;
        members.push_back(polygon);
    };
    claim(seed);
    for (std::size_t next = 0; next < members.size(); ++next) {
        for (const int face : mesh.polygons[members[next]].faces) {
            for (const int edge : mesh.face(face).e) {
                if (edge < 0) continue;
                for (const int neighbour : {mesh.edges[edge].face0, mesh.edges[edge].face1}) {
                    if (neighbour >= 0) claim(mesh.face(neighbour).polygon);
                }
            }
        }
    }
}

}  // namespace

void VNMesh::calcBBox(bool force) {
    if (has(ContentBBox) && !force) return;
    const VNCalcBBox whole =
        guardedReduce(0, numVertices(), VNCalcBBox{vertices}, std::mem_fn(&VNCalcBBox::operator()),
                      std::mem_fn(&VNCalcBBox::join));
    bbox = whole.box;
    contentFlags |= ContentBBox;
}

int VNMesh::findEdge(int a, int b) const {
    assertCurrent(ContentEdges);
    return listedEdge(*this, a, b);
}

void VNMesh::buildEdges(bool force) {
    if (has(ContentEdges) && !force) return;
    if (wouldRunInParallel(numFaces())) {
        buildEdgesInParallel(*this);
    } else {
        buildEdgesInOrder(*this);
    }
    contentFlags |= ContentEdges;
}

void VNMesh::buildPolygons(bool force) {
    if (has(ContentPolygons) && !force) return;
    assertCurrent(ContentEdges);
    assert(std::ranges::none_of(faces, &VNFace::isDeleted) && "needs no deleted faces");
    polygons.clear();
    for (VNFace& face : faces) face.polygon = -1;
    for (int seed = 0; seed < numFaces(); ++seed) {
        if (faces[seed].polygon >= 0) continue;
        polygons.emplace_back();
        growPolygon(*this, seed);
    }
    invalidate(ContentElements);
    contentFlags |= ContentPolygons;
}

void VNMesh::buildElements(bool force) {
    if (has(ContentElements) && !force) return;
    assertCurrent(ContentEdges | ContentPolygons);
    elements.clear();
    for (VNMeshPolygon& polygon : polygons) polygon.element = -1;
    for (int seed = 0; seed < std::ssize(polygons); ++seed) {
        if (polygons[seed].element >= 0) continue;
        elements.emplace_back();
        growElement(*this, seed);
    }
    contentFlags |= ContentElements;
}

void VNMesh::buildVertexFaces(bool force) {
    if (has(ContentVertexFaces) && !force) return;
    if (wouldRunInParallel(numFaces())) {
        buildVertexFacesInParallel(*this);
    } else {
        makeRoomPerCorner(vertexFaces, *this);
        for (int id = 0; id < numFaces(); ++id) {
            if (faces[id].isDeleted()) continue;
            for (int corner = 0; corner < 3; ++corner)
                vertexFaces.add(faces[id].v[corner], {id, corner});
        }
    }
    contentFlags |= ContentVertexFaces;
}

bool VNMesh::flagIsolatedVertices(std::uint32_t flags) {
    assertCurrent(ContentVertexFaces);
    bool found = false;
    for (int i = 0; i < numVertices(); ++i) {
        if (vertices[i].isDeleted() || !vertexFaces[i].empty()) continue;
        vertices[i].flags |= flags;
        found = true;
    }
    return found;
}

bool VNMesh::findOpenEdges(VNBitSet& vertexSet, VNBitSet& edgeSet, bool stopAtFirst) const {
    assertCurrent(ContentEdges);
    assert(std::cmp_greater_equal(vertexSet.size(), numVertices()) &&
           std::cmp_greater_equal(edgeSet.size(), numEdges()));
    for (int i = 0; i < numEdges(); ++i) {
        if (!edges[i].isOpen()) continue;
        vertexSet.set(edges[i].v0).set(edges[i].v1);
        edgeSet.set(i);
        if (stopAtFirst) return true;
    }
    return edgeSet.none();
}

}  // namespace Vitrane
