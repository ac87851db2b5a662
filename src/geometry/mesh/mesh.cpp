/*
 * Keeps the mesh's parts and its content bits in step while parts are copied, replaced or emptied,
 * and also appends faces and writes selections. The bits are the shared state: a copy takes only
 * parts whose bit is set, a setter raises the bit of what it stores, and most clearing methods
 * lower theirs only when `drop` asks for it. Edge flags live both on the edge and on the sides of
 * its faces, so changing one through the edge writes both.
 */
#include "geometry/mesh/mesh.h"

#include <cstdio>
#include <cstdlib>

namespace Vitrane {
namespace {

// Assigning a fresh object also gives up a list's storage, which `clear()` would keep.
template <class Part>
void release(Part& part) {
    part = Part();
}

// The side flags are consecutive bits, so side 2 uses `sideFlag` shifted by 2. A negative face
// index means that the edge has no face there. A third face at the edge is not named by it and
// keeps its flag.
void setEdgeFlag(VNEdge& edge, VNMesh& mesh, VNEdgeFlag edgeFlag, VNFaceFlag sideFlag, bool on) {
    setFlags(edge.flags, edgeFlag, on);
    if (edge.face0 >= 0) setFlags(mesh.face(edge.face0).flags, sideFlag << edge.side0, on);
    if (edge.face1 >= 0) setFlags(mesh.face(edge.face1).flags, sideFlag << edge.side1, on);
}

}  // namespace

void VNEdge::setVisible(VNMesh& mesh) {
    setEdgeFlag(*this, mesh, EdgeVisible, FaceEdgeVisible, true);
}

void VNEdge::clearVisible(VNMesh& mesh) {
    setEdgeFlag(*this, mesh, EdgeVisible, FaceEdgeVisible, false);
}

void VNEdge::clearSelected(VNMesh& mesh) {
    setEdgeFlag(*this, mesh, EdgeSelected, FaceEdgeSelected, false);
}

// Gets only the stale ones of the parts asked for: if edges and polygons (0xc) are needed and the
// edges are current, it prints 0x8.
void VNMesh::reportStale(std::uint32_t parts, const std::source_location& caller) {
    std::fprintf(stderr, "%s:%u: %s: needs the mesh's parts 0x%x, which are stale\n",
                 caller.file_name(), static_cast<unsigned>(caller.line()), caller.function_name(),
                 static_cast<unsigned>(parts));
    std::abort();
}

VNMesh& VNMesh::operator=(const VNMesh& other) {
    const auto copyPart = [&](VNMeshContent part, auto member) {
        if (other.has(part)) {
            this->*member = other.*member;
        } else {
            release(this->*member);
        }
    };
    vertices = other.vertices;
    faces = other.faces;
    copyPart(ContentEdges, &VNMesh::edges);
    copyPart(ContentEdges, &VNMesh::vertexEdges);
    copyPart(ContentPolygons, &VNMesh::polygons);
    copyPart(ContentElements, &VNMesh::elements);
    copyPart(ContentVertexFaces, &VNMesh::vertexFaces);
    copyPart(ContentMaps, &VNMesh::mapChannels);
    copyPart(ContentNormals, &VNMesh::normals);
    copyPart(ContentBBox, &VNMesh::bbox);
    copyPart(ContentVertexTree, &VNMesh::vertexIndex);
    copyPart(ContentTriangleTree, &VNMesh::triangleIndex);
    // Holds because every part with a bit was copied above if current; vertices and faces are
    // copied regardless. A new content bit needs its own `copyPart`, or copies would claim a part
    // they lack.
    contentFlags = other.contentFlags;
    return *this;
}

void VNMesh::setMapChannels(std::map<int, VNMapChannel> channels) {
    mapChannels = std::move(channels);
    contentFlags |= ContentMaps;
}

void VNMesh::setMapChannel(int id, VNMapChannel channel) {
    mapChannels[id] = std::move(channel);
    contentFlags |= ContentMaps;
}

void VNMesh::setNormals(VNNormalSpec normals) {
    this->normals = std::move(normals);
    contentFlags |= ContentNormals;
}

void VNMesh::clearVertices() {
    release(vertices);
}

// The corner lists name faces by index, so they go too. Bits of other parts built from the faces
// are left to the caller.
void VNMesh::clearFaces(bool drop) {
    release(faces);
    clearVertexFaces(drop);
}

void VNMesh::clearEdges(bool drop) {
    release(edges);
    release(vertexEdges);
    if (drop) invalidate(ContentEdges);
}

void VNMesh::clearVertexFaces(bool drop) {
    release(vertexFaces);
    if (drop) invalidate(ContentVertexFaces);
}

void VNMesh::clearMapChannels(bool drop) {
    mapChannels.clear();
    if (drop) invalidate(ContentMaps);
}

void VNMesh::clearNormals(bool drop) {
    normals.normals.clear();
    normals.faces.clear();
    if (drop) invalidate(ContentNormals);
}

void VNMesh::resetBBox(bool drop) {
    bbox.setEmpty();
    if (drop) invalidate(ContentBBox);
}

void VNMesh::addFace(int v0, int v1, int v2, std::uint32_t smGroup) {
    if (hasMapChannels()) {
        for (auto& [id, channel] : mapChannels) channel.faces.emplace_back();
    }
    // Must run before the face is appended, as it compares the old counts: with 10 rows and 10
    // faces, row 10 is added for face 10. Normals without a row per face are left alone.
    if (hasNormals() && normals.faces.size() == faces.size()) normals.faces.emplace_back();
    faces.emplace_back(v0, v1, v2, smGroup);
}

int VNMesh::appendTriangles(std::span<const std::array<int, 3>> triangles) {
    // Read before appending: two triangles added to five faces give 5. Unlike `addFace`, no
    // attribute rows are added.
    const int first = triangles.empty() ? -1 : numFaces();
    for (const auto& [a, b, c] : triangles) faces.emplace_back(a, b, c);
    return first;
}

void VNMesh::setAllVerticesSelected(bool on) {
    guardedParallelFor(0, numVertices(),
                       [&](int i) { setFlags(vertices[i].flags, VertexSelected, on); });
}

void VNMesh::setAllEdgesSelected(bool on) {
    guardedParallelFor(0, numFaces(),
                       [&](int i) { setFlags(faces[i].flags, FaceAllEdgesSelected, on); });
}

// Replaces the selection: a clear bit deselects its vertex. The set is read at every vertex index,
// so it must cover them all.
void VNMesh::setVertexSelection(const VNBitSet& selection) {
    guardedParallelFor(0, numVertices(),
                       [&](int i) { setFlags(vertices[i].flags, VertexSelected, selection[i]); });
}

VNBitSet VNMesh::getSelectedVertices() const {
    return bitsWhere(numVertices(), [&](int i) { return vertices[i].isSelected(); });
}

VNBitSet VNMesh::getSelectedFaces() const {
    return bitsWhere(numFaces(), [&](int i) { return faces[i].isSelected(); });
}

}  // namespace Vitrane
