/*
 * Moves fragments between clusters of one level, judging by the cluster that lies across each side
 * of a fragment. Merging removes whole clusters that are too small, while smoothing moves single
 * members. Both read links that change as they go, so the order of clusters, members and sides
 * affects the result.
 */
#include "damage_clusters/clusters/borders.h"

namespace Vitrane::VNShatter {
namespace {

constexpr int smoothingPasses = 2;
constexpr int fewestMembersToSmooth = 4;

/// Null where the side is open, or its neighbour is no part of the level.
Cluster* clusterAcross(const ShatterElement& element, int side, int pathMask) {
    const ShatterElement* neighbour = element.neighbour(side);
    return neighbour ? neighbour->cluster(pathMask) : nullptr;
}

Cluster* firstTouching(const Cluster& cluster, const std::function<bool(const Cluster&)>& accepts) {
    for (const ShatterElement* member : cluster.elements()) {
        for (int side = 0, sides = member->neighbourCount(); side < sides; ++side) {
            Cluster* other = clusterAcross(*member, side, cluster.pathMask());
            if (other && other != &cluster && accepts(*other)) return other;
        }
    }
    return nullptr;
}

/// The other cluster that covers three sides of a member, or two beside an open one; else null.
Cluster* enclosingCluster(const ShatterElement& member, const Cluster& own) {
    Cluster* target = nullptr;
    int covered = 0;
    bool open = false;
    for (int side = 0, sides = member.neighbourCount(); side < sides; ++side) {
        Cluster* other = clusterAcross(member, side, own.pathMask());
        if (other == &own) continue;
        if (!other) {
            if (open) break;
            open = true;
        } else {
            if (target && target != other) break;
            target = other;
            ++covered;
        }
    }
    // A tetrahedron with three sides on cluster A and one on its own goes to A, as does one with
    // two on A, one open and one on its own. With two on A and two on its own it stays.
    return covered >= (open ? 2 : 3) ? target : nullptr;
}

void shedSpikes(Cluster& cluster) {
    int remaining = cluster.elementCount();
    if (remaining < fewestMembersToSmooth) return;
    for (ShatterElement* member : cluster.elements()) {
        if (Cluster* target = enclosingCluster(*member, cluster)) {
            // This cluster goes on listing the member until `dropDeparted`, so the list does not
            // change under the loop and `remaining` must keep the true count.
            target->addElement(member);
            if (--remaining <= fewestMembersToSmooth) break;
        }
    }
    if (remaining < cluster.elementCount()) cluster.dropDeparted();
}

}  // namespace

ClusterRange mergeSmallClusters(ClusterLevel& level, ClusterRange range,
                                const std::function<bool(const Cluster&)>& accepts) {
    auto first = range.begin();
    for (auto cluster = first; cluster != range.end();) {
        // Tested at the cluster's own turn: if 5 members were merged into its 6 before that, it
        // has 11 and stays.
        Cluster* target = cluster->isSmall() ? firstTouching(*cluster, accepts) : nullptr;
        if (!target) {
            ++cluster;
            continue;
        }
        cluster->mergeInto(*target);
        // Erasing from a `std::list` invalidates the iterator to the erased cluster, so `first`
        // must step past it beforehand; the end of the range still holds.
        if (cluster == first) ++first;
        cluster = level.clusters().erase(cluster);
    }
    return {first, range.end()};
}

void smoothBorders(ClusterRange clusters) {
    for (int pass = 0; pass < smoothingPasses; ++pass) {
        for (Cluster& cluster : clusters) shedSpikes(cluster);
    }
}

}  // namespace Vitrane::VNShatter
