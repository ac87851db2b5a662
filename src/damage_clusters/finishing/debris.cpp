/*
 * Deletes debris from the mesh or rounds it off. The steps that change the mesh find a face's
 * cluster through `clusterOf` and test its flags; both removals go through `deleteFlagged`, and
 * the tiny one first sets the flag by which it then deletes. Deleting and splitting change the
 * face list, so face numbers gathered before either must not be used after it.
 */
#include "damage_clusters/finishing/debris.h"

#include <algorithm>

#include "damage_clusters/finishing/face_clusters.h"
#include "engine/surface/vertex_face_rings.h"

namespace Vitrane::VNShatter {
namespace {

constexpr int roundingPasses = 2;
constexpr float roundingWeight = 0.3f;

void deleteFlagged(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements,
                   ClusterFlag flag) {
    const VNBitSet faces = bitsWhere(mesh.numFaces(), [&](int face) {
        const Cluster* cluster = clusterOf(mesh.face(face), level, elements);
        // A face without a cluster is kept.
        return cluster && cluster->hasFlags(flag);
    });
    if (faces.any()) mesh.deleteFacesAndOrphans(faces);
}

}  // namespace

bool hasDebris(const ClusterLevel& level) {
    return std::ranges::any_of(level.clusters(),
                               [](const Cluster& c) { return c.hasFlags(ClusterDebris); });
}

void removeTinyDebris(VNMesh& mesh, ClusterLevel& level, ElementSpan elements,
                      const VNBBox& objectBox) {
    const VNPoint3 size = objectBox.size();
    // An object of 10 by 10 by 10 gives 0.1.
    const float leastVolume = size.x * 0.0001f * size.y * size.z;
    for (Cluster& cluster : level.clusters()) {
        // A flag left by an earlier run would otherwise delete a cluster that no longer qualifies.
        cluster.clearFlags(ClusterTinyDebris);
        if (cluster.hasFlags(ClusterDebris) && cluster.elementCount() == 1 &&
            cluster.element(0)->volume() < leastVolume) {
            cluster.addFlags(ClusterTinyDebris);
        }
    }
    deleteFlagged(mesh, level, elements, ClusterTinyDebris);
}

void removeDebris(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements) {
    deleteFlagged(mesh, level, elements, ClusterDebris);
}

void tessellateDebris(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements, bool glued) {
    const auto isRounded = [&](const VNFace& face) {
        const Cluster* cluster = face.isSelected() ? clusterOf(face, level, elements) : nullptr;
        // A lone fragment qualifies either way, a cluster of three only when `glued`.
        return cluster && cluster->hasFlags(ClusterDebris) &&
               (glued || cluster->elementCount() == 1);
    };
    mesh.tessellateFaces(
        bitsWhere(mesh.numFaces(), [&](int f) { return isRounded(mesh.face(f)); }));

    // Only the old corners move: new vertices are not selected, nor are those on the surface.
    std::vector<float> weights(mesh.numVertices());
    // The faces are tested afresh, since the bits gathered for the split describe the old list.
    for (const VNFace& face : mesh.faces) {
        if (!isRounded(face)) continue;
        for (const int vertex : face.v) weights[vertex] = roundingWeight;
    }
    const VertexFaceRings rings(mesh);
    for (int pass = 0; pass < roundingPasses; ++pass) rings.relax(mesh, weights);
}

}  // namespace Vitrane::VNShatter
