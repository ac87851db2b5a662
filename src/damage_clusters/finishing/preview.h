#pragma once

#include "damage_clusters/clusters/cluster_level.h"
#include "geometry/mesh/mesh.h"

/// Setting the clusters of `level` apart in the Clustering stage's mesh, in which no two of them
/// share a vertex.
namespace Vitrane::VNShatter {

/// Factors from 0 to 1.
struct ClusterScales {
    float all = 1;
    /// Debris that does not touch the input's surface shrinks further, by a random factor from this
    /// to 1 that depends on its first fragment alone.
    float leastDebris = 1;
};

/// Shrinks each cluster towards the mean of its vertices.
void scaleElements(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements,
                   ClusterScales scales);

/// Writes each cluster's colour into the vertex-colour channel. A cluster that has none yet draws
/// one, which depends on the seed and on its place in the list.
void applyPreviewColors(VNMesh& mesh, ClusterLevel& level, ElementSpan elements, int seed);

}  // namespace Vitrane::VNShatter
