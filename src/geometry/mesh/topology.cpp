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
    // The shorter list, so that the hub of a large fan is never searched.
    if (vertexEdges[b].size() < vertexEdges[a].size()) std::swap(a, b);
    for (const int edge : vertexEdges[a]) {
        if (edges[edge].otherVertex(a) == b) return edge;
    }
    return -1;
}

void VNMesh::buildEdges(bool force) {
    if (has(ContentEdges) && !force) return;
    edges.clear();
    edges.reserve(faces.size() * 3 / 2);
    makeRoomPerCorner(vertexEdges, *this);
    for (int id = 0; id < numFaces(); ++id) {
        VNFace& face = faces[id];
        if (face.isDeleted()) continue;
        for (int side = 0; side < 3; ++side) {
            const int edge = findEdge(face.v[side], face.v[nextCorner(side)]);
            face.e[side] = edge >= 0 ? edge : addEdge(*this, id, side);
            if (edge >= 0 && edges[edge].isOpen()) attachSecondFace(*this, edges[edge], id, side);
        }
    }
    contentFlags |= ContentEdges;
}

void VNMesh::buildPolygons(bool force) {
    if (has(ContentPolygons) && !force) return;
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
    makeRoomPerCorner(vertexFaces, *this);
    for (int id = 0; id < numFaces(); ++id) {
        if (faces[id].isDeleted()) continue;
        for (int corner = 0; corner < 3; ++corner)
            vertexFaces.add(faces[id].v[corner], {id, corner});
    }
    contentFlags |= ContentVertexFaces;
}

bool VNMesh::flagIsolatedVertices(std::uint32_t flags) {
    bool found = false;
    for (int i = 0; i < numVertices(); ++i) {
        if (vertices[i].isDeleted() || !vertexFaces[i].empty()) continue;
        vertices[i].flags |= flags;
        found = true;
    }
    return found;
}

bool VNMesh::findOpenEdges(VNBitSet& vertexSet, VNBitSet& edgeSet, bool stopAtFirst) const {
    for (int i = 0; i < numEdges(); ++i) {
        if (!edges[i].isOpen()) continue;
        vertexSet.set(edges[i].v0).set(edges[i].v1);
        edgeSet.set(i);
        if (stopAtFirst) return true;
    }
    return edgeSet.none();
}

}  // namespace Vitrane
