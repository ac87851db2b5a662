/*
 * Adds a second mesh to the end of the first by copying its records and shifting the indices in
 * them by the sizes that the first mesh's lists had beforehand. Vertices go in first, then faces,
 * then the topology that both meshes hold. Map channels and normals come last, because their rows
 * are padded to the final face count.
 */
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

/// Where the appended mesh's records begin in each list.
struct Offsets {
    int vertex, edge, face, polygon, element;
};

/// Leaves "none" as it is.
void shift(int& index, int offset) {
    // With an offset of 100, index 4 becomes 104 while -1 stays -1.
    if (index >= 0) index += offset;
}

void shift(std::span<int> indices, int offset) {
    for (int& index : indices) shift(index, offset);
}

template <class Record, class Renumber>
void appendRecords(std::vector<Record>& to, const std::vector<Record>& from,
                   const Renumber& renumber) {
    const int first = static_cast<int>(to.size());
    to.insert(to.end(), from.begin(), from.end());
    // Visits the new records only, in parallel, so `renumber` may change nothing but the record
    // that it is given.
    guardedParallelFor(first, static_cast<int>(to.size()), [&](int i) { renumber(to[i]); });
}

/// Gives the faces up to `faceCount` that have no row yet one that points at a zero value.
template <class Value>
void padRows(std::vector<VNTVFace>& rows, std::vector<Value>& values, int faceCount) {
    if (std::ssize(rows) >= faceCount) return;
    // The added rows share one new value: an empty channel in a mesh of 12 faces gets a value at 0
    // and 12 rows of {0, 0, 0}.
    const int zero = static_cast<int>(values.size());
    values.emplace_back();
    rows.resize(faceCount, {zero, zero, zero});
}

/// Appends a per-corner attribute whose rows belong to the faces from `firstFace` on.
template <class Value>
void appendRows(std::vector<VNTVFace>& rows, std::vector<Value>& values,
                const std::vector<VNTVFace>& newRows, const std::vector<Value>& newValues,
                int firstFace) {
    if (newRows.empty()) return;
    padRows(rows, values, firstFace);
    // Read after the padding, which may have added a value; taken earlier, the shift could be one
    // too small.
    const int offset = static_cast<int>(values.size());
    values.insert(values.end(), newValues.begin(), newValues.end());
    appendRecords(rows, newRows, [=](VNTVFace& row) { shift(row, offset); });
}

void appendEdges(VNMesh& mesh, const VNMesh& other, const Offsets& at) {
    appendRecords(mesh.edges, other.edges, [&](VNEdge& edge) {
        shift(edge.v0, at.vertex);
        shift(edge.v1, at.vertex);
        // `side0` and `side1` need no shift, since they number corners within a face.
        shift(edge.face0, at.face);
        shift(edge.face1, at.face);
    });
    // The new vertices must already be in the mesh, so that each has a row to add to.
    mesh.vertexEdges.resize(mesh.numVertices());
    for (int vertex = 0; vertex < other.vertexEdges.size(); ++vertex) {
        for (const int edge : other.vertexEdges[vertex]) {
            mesh.vertexEdges.add(at.vertex + vertex, at.edge + edge);
        }
    }
}

void appendMapChannels(VNMesh& mesh, const VNMesh& other, int firstFace) {
    for (const auto& [id, from] : other.mapChannels) {
        VNMapChannel& to = mesh.mapChannels[id];
        appendRows(to.faces, to.verts, from.faces, from.verts, firstFace);
    }
    // Channels that `other` lacks are still short of rows for the new faces.
    for (auto& [id, channel] : mesh.mapChannels) {
        padRows(channel.faces, channel.verts, mesh.numFaces());
    }
}

void appendNormals(VNMesh& mesh, const VNNormalSpec& from, int firstFace) {
    VNNormalSpec& to = mesh.normals;
    appendRows(to.faces, to.normals, from.faces, from.normals, firstFace);
    // If neither mesh has rows, the list stays empty rather than fill with zero normals.
    if (!to.faces.empty()) padRows(to.faces, to.normals, mesh.numFaces());
}

}  // namespace

void VNMesh::append(const VNMesh& other) {
    // A vector cannot insert a range of its own elements, so a mesh is appended to itself from a
    // copy.
    if (&other == this) return append(VNMesh(other));

    const Offsets at{numVertices(), numEdges(), numFaces(), static_cast<int>(polygons.size()),
                     static_cast<int>(elements.size())};
    // Content stays only if both meshes have it.
    contentFlags &= other.contentFlags;
    invalidate(ContentVertexTree | ContentVertexFaces | ContentTriangleTree);

    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    if (has(ContentBBox)) bbox.expand(other.bbox);
    if (has(ContentFaces)) {
        appendRecords(faces, other.faces, [&](VNFace& face) {
            shift(face.v, at.vertex);
            if (has(ContentEdges)) shift(face.e, at.edge);
            if (has(ContentPolygons)) shift(face.polygon, at.polygon);
        });
    }
    if (has(ContentEdges)) appendEdges(*this, other, at);
    if (has(ContentPolygons)) {
        appendRecords(polygons, other.polygons, [&](VNMeshPolygon& polygon) {
            shift(polygon.faces, at.face);
            if (has(ContentElements)) shift(polygon.element, at.element);
        });
    }
    if (has(ContentElements)) {
        appendRecords(elements, other.elements,
                      [&](VNMeshElement& element) { shift(element.polygons, at.polygon); });
    }
    if (hasMapChannels()) appendMapChannels(*this, other, at.face);
    if (hasNormals()) appendNormals(*this, other.normals, at.face);
}

}  // namespace Vitrane
