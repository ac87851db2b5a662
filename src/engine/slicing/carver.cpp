#include "engine/slicing/carver.h"

namespace Vitrane::VNShatter {
namespace {

void removeUnusedVertices(VNMesh& mesh) {
    for (VNVertex& vertex : mesh.vertices) vertex.setDeleted();
    for (const VNFace& face : mesh.faces) {
        if (face.isDeleted()) continue;
        for (const int v : face.v) mesh.vertex(v).flags &= ~VertexDeleted;
    }
    mesh.compact();
}

/// Whether two faces share an edge that one of them shows.
bool shareVisibleEdge(const VNFace& a, const VNFace& b) {
    for (int k = 0; k < 3; ++k) {
        for (int w = 0; w < 3; ++w) {
            if (std::minmax(a.v[k], a.v[nextCorner(k)]) ==
                std::minmax(b.v[w], b.v[nextCorner(w)])) {
                return a.isEdgeVisible(k) || b.isEdgeVisible(w);
            }
        }
    }
    return false;
}

}  // namespace

void Carver::cutAndCap(VNMesh& piece, const SidePlane& plane) {
    const int oldVertices = piece.numVertices(), oldFaces = piece.numFaces();
    int addedFaces = 0;
    if (piece.sliceSimpleRemove(plane.normal, plane.offset, tolerances_.length, addedFaces,
                                &source_)) {
        cleaner_.straightenBorder(piece, oldVertices, oldFaces);
        piece.compact();
        const int firstCapFace = piece.numFaces();
        piece.capPlane(plane.normal, plane.offset, tolerances_.length, tolerances_.angle,
                       {.faceFlags = FaceInner | FaceSelected, .vertexMask = VertexOnPlane});
        for (VNFace& face : std::span(piece.faces).subspan(firstCapFace)) {
            face.shatterData() = {.elementSide = plane.side};
        }
    }
}

VNMesh& Carver::carve(const VNMesh& piece, std::span<const SidePlane> planes,
                      bool deleteCollinear) {
    fragment_.vertices = piece.vertices;
    fragment_.faces = piece.faces;
    for (const SidePlane& plane : planes) cutAndCap(fragment_, plane);
    setEdgeVisibility();
    if (deleteCollinear) cleaner_.removeCollinearVertices(fragment_);
    removeUnusedVertices(fragment_);
    return fragment_;
}

void Carver::setEdgeVisibility() {
    fragment_.buildEdges(true);
    for (VNEdge& edge : fragment_.edges) {
        setFlags(edge.flags, EdgeVisible,
                 edge.isOpen() ||
                     isVisibleBetween(fragment_.face(edge.face0), fragment_.face(edge.face1)));
    }
    // From the faces, so that a third face on an edge is reached as well.
    for (VNFace& face : fragment_.faces) {
        face.flags &= ~FaceAllEdgesSelected;
        for (int k = 0; k < 3; ++k) {
            face.setEdgeVisible(k, fragment_.edges[face.e[k]].flags & EdgeVisible);
        }
    }
    fragment_.invalidateEdges();
}

bool Carver::isVisibleBetween(const VNFace& face, const VNFace& other) const {
    const VNShatterFaceData &a = face.shatterData(), &b = other.shatterData();
    if (a.elementSide != b.elementSide) return true;
    return a.sourceFace != b.sourceFace && a.sourceFace >= 0 && b.sourceFace >= 0 &&
           shareVisibleEdge(source_.face(a.sourceFace), source_.face(b.sourceFace));
}

bool tagElementFaces(VNMesh& fragment, int elementId, int materialId) {
    bool onSurface = false;
    for (VNFace& face : fragment.faces) {
        VNShatterFaceData& data = face.shatterData();
        data.elementId = elementId;
        // Only around the holes of an open input can a cap of another cut reach into the element.
        data.elementSide = std::max(data.elementSide, -1);
        if (face.isInner()) face.setMaterialId(materialId);
        onSurface |= !face.isInner();
    }
    return onSurface;
}

}  // namespace Vitrane::VNShatter
