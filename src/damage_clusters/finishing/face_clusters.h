#pragma once

#include "damage_clusters/clusters/cluster_level.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// The cluster of `level` to which a face belongs, or null.
inline Cluster* clusterOf(const VNFace& face, const ClusterLevel& level, ElementSpan elements) {
    const int id = face.shatterData().elementId;
    return id < 0 ? nullptr : elements[id]->cluster(level.pathMask());
}

/// For each vertex, the cluster of the last face that uses it; null when there is none.
inline std::vector<const Cluster*> vertexClusters(const VNMesh& mesh, const ClusterLevel& level,
                                                  ElementSpan elements) {
    std::vector<const Cluster*> clusters(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        const Cluster* cluster = clusterOf(face, level, elements);
        for (const int vertex : face.v) clusters[vertex] = cluster;
    }
    return clusters;
}

}  // namespace Vitrane::VNShatter
