/*
 * Cuts a cluster by noting the side of each member's centre and gathering neighbours on the same
 * side into groups. The groups join the level as new clusters, small ones are merged, and only
 * then is it known whether the cut holds. `splitByCutter` builds on `subdivideByCutter` and folds
 * the last part back into the cluster.
 */
#include "damage_clusters/cutters/cluster_splitter.h"

#include <algorithm>

#include "damage_clusters/clusters/borders.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {

ClusterSplitter::ClusterSplitter(ClusterLevel& level, int elementCount, bool lattice)
    : level_(level), lattice_(lattice), finder_(elementCount), sides_(elementCount) {}

std::vector<ElementGroup> ClusterSplitter::groupBySide(const Cluster& cluster,
                                                       const PlaneCutter& cutter) {
    ElementGroup members(cluster.elements().begin(), cluster.elements().end());
    // Groups come in the order of their first members, so sorting makes the order of the parts
    // independent of the order in which the cluster lists its elements.
    std::ranges::sort(members, {}, [](const ShatterElement* member) { return member->id(); });
    const auto findSide = [&](int i) {
        sides_[members[i]->id()] = static_cast<std::int8_t>(cutter.side(members[i]->center()));
    };
    guardedParallelFor(0, cluster.elementCount(), findSide, mediumGrain);
    // `sides_` keeps old values for elements outside this cluster. They do no harm, because the
    // finder asks only about neighbours that are in the set.
    return finder_.connectedGroups(members, [&](const ShatterElement& a, const ShatterElement& b) {
        return sides_[a.id()] == sides_[b.id()];
    });
}

ClusterRange ClusterSplitter::subdivideByCutter(Cluster& cluster, const PlaneCutter& cutter) {
    ClusterLevel::ClusterList& clusters = level_.clusters();
    const ClusterRange none{clusters.end(), clusters.end()};
    if (!cutter.crosses(cluster.bbox())) return none;
    std::vector<ElementGroup> groups = groupBySide(cluster, cutter);
    if (groups.size() < 2) return none;

    ClusterRange parts = level_.addGroups(std::move(groups), cluster.flags() & ClusterDamaged);
    for (Cluster& part : parts) part.parent = &cluster;
    // Parts from earlier steps may also have `cluster` as their parent. Their nonzero `splitStep`
    // keeps them from taking in fragments of this cut.
    parts = mergeSmallClusters(level_, parts, [&](const Cluster& target) {
        return target.parent == &cluster && target.splitStep == 0;
    });

    if (std::next(parts.begin()) == parts.end()) {
        clusters.pop_back();
        cluster.setElements({cluster.elements().begin(), cluster.elements().end()});
        return none;
    }
    if (lattice_) smoothBorders(parts);
    return parts;
}

ClusterRange ClusterSplitter::splitByCutter(Cluster& cluster, const PlaneCutter& cutter, int step) {
    const ClusterRange parts = subdivideByCutter(cluster, cutter);
    if (parts.empty()) return parts;

    // `last` is only a view, so its elements are copied into `cluster` before the part is removed.
    // The marking comes after that, so `cluster` itself gets no step.
    const ElementSpan last = level_.clusters().back().elements();
    cluster.setElements({last.begin(), last.end()});
    level_.clusters().pop_back();
    for (Cluster& part : parts) part.splitStep = step;
    return parts;
}

}  // namespace Vitrane::VNShatter
