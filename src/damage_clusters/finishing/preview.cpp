/*
 * Makes clusters easy to tell apart, by shrinking them or by colouring their vertices. Both ways
 * start from `vertexClusters`, which ties each vertex to one cluster. Scaling gathers the vertices
 * into one `Piece` per cluster and shrinks the pieces independently, while colouring stores a
 * colour in each cluster and then copies it to a map channel that parallels the mesh's vertices.
 */
#include "damage_clusters/finishing/preview.h"

#include <algorithm>
#include <random>
#include <unordered_map>

#include "damage_clusters/finishing/face_clusters.h"
#include "geometry/parallel.h"
#include "platform/host/mesh/mesh.h"

namespace Vitrane::VNShatter {
namespace {

// Takes `scales.all` as it is unless the cluster is debris without any surface face.
float scaleOf(const Cluster& cluster, ClusterScales scales) {
    if (!cluster.hasFlags(ClusterDebris) ||
        std::ranges::any_of(cluster.elements(), &ShatterElement::hasSurfaceFaces)) {
        return scales.all;
    }
    // A generator of its own makes the factor independent of the other clusters and of the order
    // in which pieces are handled.
    std::mt19937 generator(cluster.element(0)->groupId());
    const float share = static_cast<float>(generator() % 10001) * 0.0001f;
    // The share runs from 0 to 1 in steps of 0.0001. With `leastDebris` 0.4, `all` 0.8 and a share
    // of 0.5 the factor is (0.6 * 0.5 + 0.4) * 0.8 = 0.56.
    return ((1 - scales.leastDebris) * share + scales.leastDebris) * scales.all;
}

struct Piece {
    const Cluster* cluster;
    std::vector<int> vertices;
};

std::vector<Piece> piecesOf(const VNMesh& mesh, const ClusterLevel& level, ElementSpan elements) {
    const std::vector<const Cluster*> clusters = vertexClusters(mesh, level, elements);
    std::vector<Piece> pieces;
    std::unordered_map<const Cluster*, int> indexOf;
    for (int vertex = 0; vertex < mesh.numVertices(); ++vertex) {
        if (!clusters[vertex]) continue;
        // The size before the push is the index that a new piece is about to get.
        const auto [place, isNew] = indexOf.try_emplace(clusters[vertex], std::ssize(pieces));
        if (isNew) pieces.push_back({clusters[vertex]});
        pieces[place->second].vertices.push_back(vertex);
    }
    return pieces;
}

void shrink(VNMesh& mesh, std::span<const int> vertices, float factor) {
    // A float sum would drift over a large piece that lies far from the origin.
    VNPoint3 centre;
    for (int axis = 0; axis < 3; ++axis) {
        double sum = 0;
        for (const int vertex : vertices) sum += mesh.position(vertex)[axis];
        // A piece is created together with its first vertex, so the divisor is at least 1.
        centre[axis] = static_cast<float>(sum / static_cast<double>(vertices.size()));
    }
    for (const int vertex : vertices) {
        mesh.setVertexPosition(vertex, centre + (mesh.position(vertex) - centre) * factor);
    }
}

/// Neither near black nor near white, so that shading shows.
VNPoint3 drawColor(std::mt19937& generator) {
    VNPoint3 color;
    for (int channel = 0; channel < 3; ++channel) {
        // Maps the generator's 32 bits to the range from 0.15 to 0.85.
        color[channel] = static_cast<float>(generator()) * 0x1p-32f * 0.70000005f + 0.15f;
    }
    return color;
}

}  // namespace

void scaleElements(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements,
                   ClusterScales scales) {
    const std::vector<Piece> pieces = piecesOf(mesh, level, elements);
    const auto scalePiece = [&](int i) {
        const float factor = scaleOf(*pieces[i].cluster, scales);
        if (factor < 1) shrink(mesh, pieces[i].vertices, factor);
    };
    // Each vertex is listed in one piece only, so no two calls move the same vertex.
    guardedParallelFor(0, std::ssize(pieces), scalePiece, mediumGrain);
    mesh.invalidate(ContentSpatial);
}

void applyPreviewColors(VNMesh& mesh, ClusterLevel& level, ElementSpan elements, int seed) {
    std::mt19937 generator(seed);
    for (Cluster& cluster : level.clusters()) {
        // Drawn even for a cluster that keeps its colour, so that the third cluster gets draws
        // seven to nine whatever the first two hold.
        const VNPoint3 color = drawColor(generator);
        if (cluster.color == VNPoint3()) cluster.color = color;
    }

    VNMapChannel channel;
    channel.faces.reserve(mesh.faces.size());
    for (const VNFace& face : mesh.faces) channel.faces.push_back(face.v);
    channel.verts.reserve(mesh.vertices.size());
    for (const Cluster* cluster : vertexClusters(mesh, level, elements)) {
        // A vertex without a cluster still needs an entry, because the channel's faces reuse the
        // mesh's vertex numbers.
        channel.addVertex(cluster ? cluster->color : VNPoint3());
    }
    mesh.setMapChannel(Host::vertexColorChannel, std::move(channel));
}

}  // namespace Vitrane::VNShatter
