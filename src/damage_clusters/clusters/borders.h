#pragma once

#include <functional>

#include "damage_clusters/clusters/cluster_level.h"

/// Tidying the clusters that a division leaves.
namespace Vitrane::VNShatter {

/// Merges each small cluster of `range`, in order, into the first cluster that touches it and that
/// `accepts`, and erases it. Gives what is left of the range.
ClusterRange mergeSmallClusters(ClusterLevel& level, ClusterRange range,
                                const std::function<bool(const Cluster&)>& accepts);

/// Takes the spikes off clusters of tetrahedra, in two passes: a member that is all but enclosed by
/// one other cluster of the level goes over to it. No cluster is left with fewer than 3 members.
void smoothBorders(ClusterRange clusters);

}  // namespace Vitrane::VNShatter
