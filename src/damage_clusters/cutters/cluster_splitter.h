#pragma once

#include <cstdint>
#include <vector>

#include "damage_clusters/clusters/cluster_level.h"
#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/cutters/plane_cutter.h"

namespace Vitrane::VNShatter {

/// Cuts the clusters of one level. A cut costs time in proportion to the cluster.
class ClusterSplitter {
public:
    /// The borders between the parts of a `lattice` are smoothed, which may hand fragments to the
    /// clusters around them.
    ClusterSplitter(ClusterLevel& level, int elementCount, bool lattice);

    /// Regroups the members into connected parts on either side of the cutter, by their centres,
    /// and merges the small parts into others. Gives the parts, which stand at the end of the
    /// level's list with `cluster` as their parent; the caller refills or erases `cluster`.
    /// When fewer than two parts would be left, gives none and changes nothing.
    ClusterRange subdivideByCutter(Cluster& cluster, const PlaneCutter& cutter);

    /// The same, but `cluster` goes on as the last part, and the others are marked with `step`.
    ClusterRange splitByCutter(Cluster& cluster, const PlaneCutter& cutter, int step);

private:
    std::vector<ElementGroup> groupBySide(const Cluster& cluster, const PlaneCutter& cutter);

    ClusterLevel& level_;
    bool lattice_;
    GroupFinder finder_;
    std::vector<std::int8_t> sides_;  ///< By element id.
};

}  // namespace Vitrane::VNShatter
