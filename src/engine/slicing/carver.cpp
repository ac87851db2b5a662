#include "engine/slicing/carver.h"

#include <algorithm>
#include <array>

#include "geometry/cutting/plane_depths.h"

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

/// The plane that removes most of a sample of the vertices. Taking it first leaves the others less
/// to do, and often nothing.
SidePlane& deepestCut(const VNMesh& mesh, std::span<SidePlane> planes) {
    constexpr int sampleSize = 24;
    // An element with very many sides must not cost their square.
    constexpr std::size_t mostCandidates = 32;
    std::array<float, sampleSize> x, y, z;
    for (int i = 0; i < sampleSize; ++i) {
        const VNPoint3& p = mesh.vertices[mesh.vertices.size() * i / sampleSize].pos;
        x[i] = p.x, y[i] = p.y, z[i] = p.z;
    }
    SidePlane* best = &planes.front();
    int mostRemoved = 0;
    for (SidePlane& plane : planes.first(std::min(planes.size(), mostCandidates))) {
        int removed = 0;
        for (int i = 0; i < sampleSize; ++i) {
            removed += plane.normal.dot({x[i], y[i], z[i]}) < plane.offset;
        }
        if (removed > mostRemoved) {
            mostRemoved = removed;
            best = &plane;
        }
    }
    return *best;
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

void Carver::cutAndCap(const VNMesh& whole, const SidePlane& plane, VNMesh& piece) {
    if (&whole != &piece) copyNearSide(whole, plane, piece);
    const int oldVertices = piece.numVertices(), oldFaces = piece.numFaces();
    int addedFaces = 0;
    if (piece.sliceSimpleRemove(plane.normal, plane.offset, tolerances_.length, addedFaces,
                                slicing_, &source_)) {
        cleaner_.straightenBorder(piece, oldVertices, oldFaces);
        piece.compact();
        const int firstCapFace = piece.numFaces();
        piece.capPlane(plane.normal, plane.offset, tolerances_,
                       {.faceFlags = FaceInner | FaceSelected,
                        .vertexMask = VertexOnPlane,
                        .bypassHoles = plane.side < 0},
                       capping_);
        for (VNFace& face : std::span(piece.faces).subspan(firstCapFace)) {
            face.shatterData() = {.elementSide = plane.side};
        }
    }
}

void Carver::copyNearSide(const VNMesh& whole, const SidePlane& plane, VNMesh& piece) {
    const ThickPlane thick{plane.normal, plane.offset, tolerances_.length};
    const double reach = thick.reach();
    isBehind_.resize(whole.vertices.size());
    for (int v = 0; v < whole.numVertices(); ++v)
        isBehind_[v] = thick.depth(whole.position(v)) > reach;

    const auto isRemoved = [&](const VNFace& face) {
        return isBehind_[face.v[0]] & isBehind_[face.v[1]] & isBehind_[face.v[2]];
    };
    const std::size_t kept = whole.faces.size() - std::ranges::count_if(whole.faces, isRemoved);
    newIndex_.assign(whole.vertices.size(), -1);
    piece.vertices.clear();
    piece.faces.clear();
    // The cut appends the parts of the faces that it splits before it drops the removed ones.
    piece.faces.reserve(kept + kept / 2);
    for (const VNFace& face : whole.faces) {
        if (isRemoved(face)) continue;
        for (int& v : piece.pushFace(face).v) {
            if (newIndex_[v] < 0)
                newIndex_[v] = piece.addVertex(whole.position(v), whole.vertex(v).flags);
            v = newIndex_[v];
        }
    }
}

VNMesh& Carver::carve(const VNMesh& piece, std::span<SidePlane> planes, bool deleteCollinear) {
    const VNMesh* current = &piece;
    for (; !planes.empty() && current->numFaces() > 0; planes = planes.subspan(1)) {
        std::swap(planes.front(), deepestCut(*current, planes));
        cutAndCap(*current, planes.front(), fragment_);
        current = &fragment_;
    }
    if (current != &fragment_) fragment_ = piece;
    setEdgeVisibility();
    if (deleteCollinear) cleaner_.removeCollinearVertices(fragment_);
    removeUnusedVertices(fragment_);
    // Where a plane passes through a saddle of the input, the cell holds parts that only touch at
    // a point or along an edge. Each shell gets vertices of its own.
    fragment_.splitPinchedVertices();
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
        // Only an element that outgrows its corners can reach the cap of a cut that is not its own.
        data.elementSide = std::max(data.elementSide, -1);
        if (face.isInner()) face.setMaterialId(materialId);
        onSurface |= !face.isInner();
    }
    return onSurface;
}

}  // namespace Vitrane::VNShatter
