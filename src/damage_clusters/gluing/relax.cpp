/*
 * Smooths the mesh by an amount that depends on how many elements a cluster holds. Each element
 * gets a `Freedom` from its cluster, each vertex takes the least freedom among its selected faces,
 * and two passes turn that into weights for `VertexFaceRings`. The rings are built once and serve
 * both passes.
 */
#include "damage_clusters/gluing/relax.h"

#include <algorithm>

#include "damage_clusters/clusters/cluster.h"
#include "engine/surface/vertex_face_rings.h"

namespace Vitrane::VNShatter {
namespace {

/// How far a vertex moves: not at all, once at half strength, or twice at full strength.
enum class Freedom : std::uint8_t { Fixed, Light, Full };

// One element or no cluster gives `Fixed`, 2 to 19 elements `Light`, and 20 or more `Full`.
Freedom freedomOf(const Cluster* cluster) {
    constexpr int largeCluster = 20;
    if (!cluster || cluster->elementCount() <= 1) return Freedom::Fixed;
    return cluster->elementCount() < largeCluster ? Freedom::Light : Freedom::Full;
}

std::vector<Freedom> freedomOfVertices(const VNMesh& mesh, ElementSpan elements, int levelMask) {
    std::vector<Freedom> ofElements(elements.size());
    std::ranges::transform(elements, ofElements.begin(), [&](const ShatterElement* element) {
        return freedomOf(element->cluster(levelMask));
    });
    std::vector<Freedom> ofVertices(mesh.vertices.size(), Freedom::Full);
    for (const VNFace& face : mesh.faces) {
        const int element = face.shatterData().elementId;
        if (!face.isSelected() || element < 0 || element >= std::ssize(elements)) continue;
        // Relies on the enumerators being declared from least to most free: a vertex between a
        // `Fixed` and a `Full` element stays put.
        for (const int v : face.v) ofVertices[v] = std::min(ofVertices[v], ofElements[element]);
    }
    return ofVertices;
}

}  // namespace

bool relaxInnerFaces(VNMesh& mesh, ElementSpan elements, int levelMask, float amount) {
    // Zero, a value above 1 and one that is not a number change nothing and still return true; a
    // negative amount goes on.
    if (!(std::abs(amount) > 0 && amount <= 1)) return true;
    if (mesh.vertices.empty()) return false;
    mesh.invalidateNormals();

    const std::vector<Freedom> freedom = freedomOfVertices(mesh, elements, levelMask);
    const VertexFaceRings rings(mesh);
    std::vector<float> weights(freedom.size());
    // With an amount of 0.4, `Full` vertices get 0.4 twice, and `Light` ones 0.2 and then 0.
    for (const float lightAmount : {amount / 2, 0.0f}) {
        std::ranges::transform(freedom, weights.begin(), [&](Freedom vertex) {
            return vertex == Freedom::Full ? amount : vertex == Freedom::Light ? lightAmount : 0;
        });
        rings.relax(mesh, weights);
    }
    return true;
}

}  // namespace Vitrane::VNShatter
