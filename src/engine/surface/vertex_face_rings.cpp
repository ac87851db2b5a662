#include "engine/surface/vertex_face_rings.h"

#include <algorithm>

namespace Vitrane::VNShatter {
namespace {

/// One side of one face, as seen from one of its ends.
struct Spoke {
    int neighbour = 0;
    bool hidden = false;

    auto operator<=>(const Spoke&) const = default;
};

/// Two spokes for each corner at a selected vertex.
VNVertexLists<Spoke> listSpokes(const VNMesh& mesh) {
    const auto forEachSelectedCorner = [&](const auto& visit) {
        for (const VNFace& face : mesh.faces) {
            for (int k = 0; k < 3; ++k) {
                if (mesh.vertex(face.v[k]).isSelected()) visit(face, k);
            }
        }
    };
    VNVertexLists<Spoke> spokes;
    spokes.reset(mesh.numVertices());
    forEachSelectedCorner([&](const VNFace& face, int k) { spokes.expect(face.v[k], 2); });
    spokes.allocate();
    forEachSelectedCorner([&](const VNFace& face, int k) {
        const int before = previousCorner(k);
        spokes.add(face.v[k], {face.v[nextCorner(k)], !face.isEdgeVisible(k)});
        spokes.add(face.v[k], {face.v[before], !face.isEdgeVisible(before)});
    });
    return spokes;
}

}  // namespace

VertexFaceRings::VertexFaceRings(const VNMesh& mesh) {
    VNVertexLists<Spoke> spokes = listSpokes(mesh);
    const auto faceCount = [&](int vertex) { return static_cast<int>(spokes[vertex].size()) / 2; };
    neighbours_.reset(mesh.numVertices());
    for (int i = 0; i < mesh.numVertices(); ++i) neighbours_.expect(i, faceCount(i));
    neighbours_.allocate();

    const auto listNeighbours = [&](int vertex) {
        // One spoke to each neighbour remains: a visible one, if there is any.
        const std::span all = spokes[vertex];
        std::ranges::sort(all);
        const std::span ring(all.begin(), std::ranges::unique(all, {}, &Spoke::neighbour).begin());
        // An open fan has a neighbour more than it has faces. So no list outgrows its room.
        if (std::ssize(ring) > faceCount(vertex)) return;
        for (const Spoke& spoke : ring) {
            if (!spoke.hidden) neighbours_.add(vertex, spoke.neighbour);
        }
    };
    guardedParallelFor(0, mesh.numVertices(), listNeighbours, 4 * mediumGrain);
}

void VertexFaceRings::relax(VNMesh& mesh, std::span<const float> weights) const {
    const std::vector<VNVertex> before = mesh.vertices;
    guardedParallelFor(0, mesh.numVertices(), [&](int vertex) {
        const std::span ring = neighbours_[vertex];
        if (ring.empty() || weights[vertex] == 0) return;
        VNPoint3 pull;
        for (const int neighbour : ring) pull += before[neighbour].pos - before[vertex].pos;
        mesh.vertex(vertex).pos += pull * (weights[vertex] / static_cast<float>(ring.size()));
    });
    mesh.invalidate(ContentSpatial);
}

}  // namespace Vitrane::VNShatter
