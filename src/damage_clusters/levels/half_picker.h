#pragma once

#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "damage_clusters/clusters/cluster_level.h"

namespace Vitrane::VNShatter {

/// Decides in which order a by-half step tries the clusters: at random, largest first, or by their
/// distance from the centre. Among equals the earlier cluster of the level's list comes first.
class HalfPicker {
public:
    HalfPicker(ClusterLevel& level, const ByHalfParams& params);

    /// Offers the clusters that can be cut to `tryCut` until it gives true, and flags each one that
    /// it refuses `ClusterUnsplittable`. Steps count from 1.
    void pick(int step, const std::function<bool(Cluster&)>& tryCut);

    /// Call it for every new cluster, in list order, and for every one whose members have changed.
    void update(Cluster& cluster);

private:
    /// The candidates by a key, least first. An entry that a cut has outdated is dropped when it
    /// comes to the top, so no step has to sort.
    struct Ranking {
        using Entry = std::pair<float, int>;  ///< The key, and the index among the candidates.

        std::function<float(const VNBBox&)> key;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries;
    };

    /// Null when no cluster can be cut.
    Cluster* best(Ranking& ranking) const;

    const ByHalfParams& params_;
    std::vector<Cluster*> candidates_;  ///< The clusters in the cut region, in list order.
    std::unordered_map<const Cluster*, int> indexOf_;
    Ranking bySize_;
    Ranking byDistance_;
};

}  // namespace Vitrane::VNShatter
