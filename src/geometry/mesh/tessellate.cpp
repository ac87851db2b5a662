#include <algorithm>

#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

/// A corner of a new face, counted from the first split side of the face it replaces: one of that
/// face's corners, or the midpoint of one of its sides.
enum Point { C0, C1, C2, M0, M1, M2 };
/// A side of a new face is visible when the old side it lies on was, or always, or never.
enum Side { E0, E1, E2, Shown, Hidden };

struct Piece {
    std::array<Point, 3> corners;
    std::array<Side, 3> sides;
};

constexpr Piece oneSideSplit[] = {
    {{M0, C1, C2}, {E0, E1, Hidden}},
    {{M0, C2, C0}, {Hidden, E2, E0}},
};
constexpr Piece twoSidesSplit[] = {
    {{M0, C1, M1}, {E0, E1, Hidden}},
    {{M0, M1, C0}, {Hidden, Hidden, E0}},
    {{M1, C2, C0}, {E1, E2, Hidden}},
};
constexpr Piece allSidesSplit[] = {
    {{M0, C1, M1}, {E0, E1, Shown}},
    {{M1, C2, M2}, {E1, E2, Shown}},
    {{M2, C0, M0}, {E2, E0, Shown}},
    {{M0, M1, M2}, {Shown, Shown, Shown}},
};
constexpr std::span<const Piece> piecesBySplitSides[] = {
    {}, oneSideSplit, twoSidesSplit, allSidesSplit};

/// Appends a vertex on every edge of the faces. Gives each edge's vertex, or -1.
std::vector<int> addMidpoints(VNMesh& mesh, const VNBitSet& faceSet) {
    VNBitSet split(mesh.numEdges());
    forEachBit(faceSet, [&](int face) {
        if (face >= mesh.numFaces() || mesh.face(face).isDeleted()) return;
        for (const int edge : mesh.face(face).e) split.set(edge);
    });
    std::vector<int> midpoints(mesh.edges.size(), -1);
    mesh.vertices.reserve(mesh.vertices.size() + split.count());
    forEachBit(split, [&](int id) {
        const VNEdge& edge = mesh.edges[id];
        midpoints[id] =
            mesh.addVertex(0.5f * (mesh.position(edge.v0) + mesh.position(edge.v1)), VertexCut);
    });
    return midpoints;
}

int countSplitSides(const VNFace& face, const std::vector<int>& midpoints) {
    return static_cast<int>(
        std::ranges::count_if(face.e, [&](int e) { return midpoints[e] >= 0; }));
}

/// Writes the faces that replace `face`.
void splitFace(const VNFace& face, const std::vector<int>& midpoints, VNFace* out) {
    const auto midpoint = [&](int side) { return midpoints[face.e[side]]; };
    int first = 0;
    for (int side = 0; side < 3; ++side) {
        if (midpoint(side) >= 0 && midpoint(previousCorner(side)) < 0) first = side;
    }
    for (const Piece& piece : piecesBySplitSides[countSplitSides(face, midpoints)]) {
        VNFace& part = *out++ = face;
        part.flags |= FaceInterpolate;
        part.shatterData().cornerNodes.fill(-1);
        for (int k = 0; k < 3; ++k) {
            const int place = (first + piece.corners[k]) % 3;
            part.v[k] = piece.corners[k] < M0 ? face.v[place] : midpoint(place);
            const Side side = piece.sides[k];
            part.setEdgeVisible(
                k, side < Shown ? face.isEdgeVisible((first + side) % 3) : side == Shown);
        }
    }
}

}  // namespace

bool VNMesh::tessellateFaces(const VNBitSet& faceSet) {
    buildEdges();
    const int oldVertexCount = numVertices();
    const std::vector<int> midpoints = addMidpoints(*this, faceSet);
    if (numVertices() == oldVertexCount) return false;

    // Every face asks its own edges, which also reaches a third or fourth face on an edge. Whole
    // faces come first in the result, and then the parts of the others.
    std::vector<int> places(faces.size());
    int wholeCount = 0, partCount = 0;
    for (int i = 0; i < numFaces(); ++i) {
        if (faces[i].isDeleted()) continue;
        const int splitSides = countSplitSides(faces[i], midpoints);
        places[i] =
            splitSides == 0 ? wholeCount++ : std::exchange(partCount, partCount + splitSides + 1);
    }
    std::vector<VNFace> result(wholeCount + partCount);
    guardedParallelFor(0, numFaces(), [&](int i) {
        if (faces[i].isDeleted()) return;
        if (countSplitSides(faces[i], midpoints) == 0) {
            result[places[i]] = faces[i];
        } else {
            splitFace(faces[i], midpoints, &result[wholeCount + places[i]]);
        }
    });
    faces = std::move(result);
    invalidate(ContentTopology | ContentAttributes | ContentVertexTree | ContentTriangleTree);
    contentFlags |= ContentFaces;
    // The two sides of a sheet share their sides, so their parts would share the midpoints and
    // meet along the edges between them. Each side keeps vertices of its own.
    splitPinchedVertices();
    return true;
}

}  // namespace Vitrane
