#pragma once

#include <span>
#include <vector>

#include "damage_clusters/clusters/cluster_params.h"

namespace Vitrane::VNShatter {

/// A kd-tree over the points of a cloud, for searches that are confined to a box.
class CloudIndex {
public:
    explicit CloudIndex(std::span<const CloudPoint> points);

    /// The index of the point in `region` that is nearest to `target`, the lowest among equals;
    /// -1 when the region holds none. Any number of threads may ask.
    int nearestPoint(const VNPoint3& target, const VNBBox& region) const;

private:
    /// The node at the middle of a run is the root of that run; the halves are its subtrees.
    struct Node {
        VNPoint3 position;
        int point = 0;
        VNBBox bounds;       ///< Of the whole subtree.
        int firstPoint = 0;  ///< The lowest index in the subtree.
    };
    class Search;

    static void arrange(std::span<Node> run);

    std::vector<Node> nodes_;
};

}  // namespace Vitrane::VNShatter
