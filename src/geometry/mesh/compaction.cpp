/*
 * Removes flagged records from a mesh and renumbers the indices that pointed past them. Each
 * removal first builds a table from old index to new, with -1 for what goes, then shortens the
 * list, then rewrites the references through the table. Deleting faces works from the faces
 * outwards: attribute rows, edges, polygons and finally elements follow, and an edge, polygon or
 * element left without members goes too. Vertices are removed separately, once no face uses them.
 */
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

template <class Record>
bool removeFlagged(std::vector<Record>& records, std::uint32_t mask) {
    // Survivors keep their order, which is why the tables of `indicesWithout` match the shortened
    // list.
    return std::erase_if(records, [mask](const Record& record) { return record.flags & mask; }) > 0;
}

/// The index that each record will have once those flagged with `mask` are gone; -1 for these.
template <class Record>
std::vector<int> indicesWithout(const std::vector<Record>& records, std::uint32_t mask) {
    std::vector<int> newIndex;
    newIndex.reserve(records.size());
    int next = 0;
    // If only the second of three records is flagged, this gives 0, -1, 1.
    for (const Record& record : records) newIndex.push_back(record.flags & mask ? -1 : next++);
    return newIndex;
}

/// Renumbers a list of indices, and drops those of records that go.
void renumber(std::vector<int>& indices, const std::vector<int>& newIndex) {
    for (int& index : indices) index = newIndex[index];
    std::erase(indices, -1);
}

/// Removes the deleted vertices, which no face may use.
bool removeDeletedVertices(VNMesh& mesh) {
    int next = 0;
    // `link` serves as the table here: it holds each vertex's new index.
    for (VNVertex& vertex : mesh.vertices) vertex.link = vertex.isDeleted() ? -1 : next++;
    if (next == mesh.numVertices()) return false;
    // Must come before the removal, since the links are looked up by old index.
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        for (int& corner : mesh.face(i).v) corner = mesh.vertex(corner).link;
    });
    return mesh.removeFlaggedVertices(VertexDeleted);
}

// A vertex that belongs to no face at all is in neither set, so it does not count as an orphan.
VNBitSet verticesOnlyOfDeletedFaces(const VNMesh& mesh) {
    VNBitSet ofDeleted(mesh.numVertices()), ofLive(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        for (const int vertex : face.v) {
            if (vertex >= 0) (face.isDeleted() ? ofDeleted : ofLive).set(vertex);
        }
    }
    return ofDeleted -= ofLive;
}

void keepRows(std::vector<VNTVFace>& rows, const std::vector<int>& newFace, int faceCount) {
    // Rows that do not match the old face count one to one cannot be renumbered, and stay as they
    // are.
    if (rows.size() != newFace.size()) return;
    for (int face = 0; face < std::ssize(rows); ++face) {
        // A face never moves to a higher index, so going forwards overwrites no row that is still
        // to be read.
        if (newFace[face] >= 0) rows[newFace[face]] = rows[face];
    }
    rows.resize(faceCount);
}

/// Gives every edge the first two of the faces that remain, and flags those left with none.
void reattachEdges(VNMesh& mesh) {
    for (VNEdge& edge : mesh.edges) {
        edge.face0 = edge.face1 = edge.side0 = edge.side1 = -1;
        edge.flags |= EdgeDeleted;
    }
    for (int id = 0; id < mesh.numFaces(); ++id) {
        const VNFace& face = mesh.face(id);
        for (std::int16_t side = 0; side < 3; ++side) {
            VNEdge& edge = mesh.edges[face.e[side]];
            if (edge.face0 < 0) {
                // The edge takes its direction from its first remaining face, which may differ
                // from the one it had before.
                edge.v0 = face.v[side];
                edge.v1 = face.v[nextCorner(side)];
                edge.face0 = id;
                edge.side0 = side;
                setFlags(edge.flags, EdgeDeleted, false);
            } else if (edge.isOpen()) {
                edge.face1 = id;
                edge.side1 = side;
            }
        }
    }
}

void keepEdges(VNMesh& mesh) {
    // Reads the faces by their new numbers, so the deleted ones must be gone by now.
    reattachEdges(mesh);
    const std::vector<int> newEdge = indicesWithout(mesh.edges, EdgeDeleted);
    if (!mesh.removeFlaggedEdges(EdgeDeleted)) return;
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        for (int& edge : mesh.face(i).e) edge = newEdge[edge];
    });
    guardedParallelFor(0, mesh.vertexEdges.size(), [&](int vertex) {
        // Vertices keep their numbers here, so each row stays in place and only its entries
        // change.
        for (int& edge : mesh.vertexEdges[vertex]) edge = newEdge[edge];
        mesh.vertexEdges.removeIf(vertex, [](int edge) { return edge < 0; });
    });
}

void keepElements(VNMesh& mesh, const std::vector<int>& newPolygon) {
    for (VNMeshElement& element : mesh.elements) {
        renumber(element.polygons, newPolygon);
        // Sets or clears the flag, so that emptiness alone decides which elements go.
        setFlags(element.flags, ElementDeleted, element.polygons.empty());
    }
    const std::vector<int> newElement = indicesWithout(mesh.elements, ElementDeleted);
    mesh.removeFlaggedElements(ElementDeleted);
    for (VNMeshPolygon& polygon : mesh.polygons) polygon.element = newElement[polygon.element];
}

void keepPolygons(VNMesh& mesh, const std::vector<int>& newFace) {
    for (VNMeshPolygon& polygon : mesh.polygons) {
        renumber(polygon.faces, newFace);
        setFlags(polygon.flags, PolygonDeleted, polygon.faces.empty());
    }
    const std::vector<int> newPolygon = indicesWithout(mesh.polygons, PolygonDeleted);
    mesh.removeFlaggedPolygons(PolygonDeleted);
    // The faces are already shortened, but still hold old polygon numbers.
    for (VNFace& face : mesh.faces) face.polygon = newPolygon[face.polygon];
    if (mesh.has(ContentElements)) keepElements(mesh, newPolygon);
}

}  // namespace

// Shortens this list only; indices to it held elsewhere are for the caller to renumber, as with
// the four methods below.
bool VNMesh::removeFlaggedVertices(std::uint32_t mask) {
    return removeFlagged(vertices, mask);
}

bool VNMesh::removeFlaggedFaces(std::uint32_t mask) {
    return removeFlagged(faces, mask);
}

bool VNMesh::removeFlaggedEdges(std::uint32_t mask) {
    return removeFlagged(edges, mask);
}

bool VNMesh::removeFlaggedPolygons(std::uint32_t mask) {
    return removeFlagged(polygons, mask);
}

bool VNMesh::removeFlaggedElements(std::uint32_t mask) {
    return removeFlagged(elements, mask);
}

bool VNMesh::compact() {
    // Faces go first, because a deleted face may still use a deleted vertex. The result tells only
    // whether vertices were removed.
    removeFlaggedFaces(FaceDeleted);
    return removeDeletedVertices(*this);
}

// `orphans`, if given, receives the vertices that only deleted faces used. They stay in the mesh,
// so the set remains valid for a following `deleteVertices`.
void VNMesh::deleteFaces(const VNBitSet& faceSet, VNBitSet* orphans, std::uint32_t keep) {
    if (faceSet.none()) {
        if (orphans) *orphans = VNBitSet(numVertices());
        return;
    }
    // Elements are made of polygons, so they stay or go together.
    if (keep & contentFlags & ContentElements) keep |= ContentPolygons;
    // Topology and attributes survive only if `keep` names them; what is left is brought up to
    // date below.
    invalidate(((ContentTopology | ContentAttributes) & ~keep) | ContentVertexFaces |
               ContentTriangleTree);
    if (!has(ContentPolygons)) invalidate(ContentElements);

    forEachBit(faceSet, [&](int face) { faces[face].setDeleted(); });
    // Needs the faces flagged but still in the list.
    if (orphans) *orphans = verticesOnlyOfDeletedFaces(*this);
    const std::vector<int> newFace = indicesWithout(faces, FaceDeleted);
    removeFlaggedFaces(FaceDeleted);

    if (hasMapChannels()) {
        for (auto& [id, channel] : mapChannels) keepRows(channel.faces, newFace, numFaces());
    }
    if (hasNormals()) keepRows(normals.faces, newFace, numFaces());
    // Edges and polygons come after the faces' removal, since both rewrite indices inside the
    // remaining faces.
    if (has(ContentEdges)) keepEdges(*this);
    if (has(ContentPolygons)) keepPolygons(*this, newFace);
}

// No remaining face may use a vertex of the set, or its corner would become -1.
bool VNMesh::deleteVertices(const VNBitSet& vertexSet) {
    if (vertexSet.none()) return false;
    forEachBit(vertexSet, [&](int vertex) { vertices[vertex].setDeleted(); });
    invalidate(ContentEdges | ContentVertexFaces | ContentVertexTree | ContentBBox);
    return removeDeletedVertices(*this);
}

void VNMesh::deleteFacesAndOrphans(const VNBitSet& faceSet) {
    VNBitSet orphans;
    deleteFaces(faceSet, &orphans, ContentAttributes);
    deleteVertices(orphans);
}

}  // namespace Vitrane
