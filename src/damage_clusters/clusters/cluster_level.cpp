/*
 * Finds, creates and copies the levels of the cluster tree, and fills a level with clusters. A
 * path mask is followed from kind to kind by recursion, with `nextKind` choosing each step. Levels
 * own their children and clusters, so clearing one destroys everything below it, and each
 * destroyed cluster lets go of its elements.
 */
#include "damage_clusters/clusters/cluster_level.h"

#include <unordered_map>

namespace Vitrane::VNShatter {
namespace {

/// The kind that follows `kind` on the path `kinds`, or 0 where the path ends.
int nextKind(int kind, int kinds) {
    // Bits up to `kind` are ignored. For the mask 81 (1 + 16 + 64), kind 1 leads to 16, 16 to 64,
    // and 64 to 0.
    for (int next = kind * 2; next <= ClusterKind::Crumb; next *= 2) {
        if (kinds & next) return next;
    }
    return 0;
}

template <class Test>
std::vector<Cluster*> clustersWhere(ClusterLevel::ClusterList& clusters, const Test& test) {
    // The pointers hold while other clusters are added or erased, because `std::list` does not
    // move its nodes.
    std::vector<Cluster*> found;
    for (Cluster& cluster : clusters) {
        if (test(cluster)) found.push_back(&cluster);
    }
    return found;
}

}  // namespace

const ClusterLevel& ClusterLevel::findLevel(int kinds) const {
    const auto next = children_.find(nextKind(kind_, kinds));
    // The search stops at the first missing level and does not skip it: with the mask 81 and only
    // a level 64 below the root, it gives the root.
    return next == children_.end() ? *this : next->second->findLevel(kinds);
}

ClusterLevel& ClusterLevel::findLevel(int kinds) {
    return const_cast<ClusterLevel&>(std::as_const(*this).findLevel(kinds));
}

ClusterLevel& ClusterLevel::findOrCreateLevel(int kinds) {
    const int next = nextKind(kind_, kinds);
    return next == 0 ? *this : child(next).findOrCreateLevel(kinds);
}

ClusterLevel& ClusterLevel::child(int kind) {
    std::unique_ptr<ClusterLevel>& level = children_[kind];
    if (!level) {
        level = std::make_unique<ClusterLevel>();
        // Set before the level is handed out, since each cluster copies the path mask when it is
        // made.
        level->kind_ = kind;
        level->pathMask_ = pathMask_ | kind;
        level->parent_ = this;
    }
    return *level;
}

void ClusterLevel::copyTree(const ClusterLevel& source, ElementSpan elements) {
    clearAll();
    // Has to come before the copying, or it would drop the new links as well.
    for (ShatterElement* element : elements) element->clearClusters();
    copyLevel(source, elements);
}

void ClusterLevel::copyLevel(const ClusterLevel& source, ElementSpan elements) {
    params_ = source.params_;

    // A parent always stands before the clusters that came from it.
    std::unordered_map<const Cluster*, Cluster*> copyOf;
    for (const Cluster& original : source.clusters_) {
        Cluster& copy = addCluster(original.parent ? copyOf.at(original.parent) : nullptr);
        for (const ShatterElement* member : original.elements()) {
            // Needs `elements` to be ordered so that each copy stands at the index given by its
            // original's id.
            copy.addElement(elements[member->id()]);
        }
        copy.addFlags(original.flags());
        copy.splitStep = original.splitStep;
        copy.color = original.color;
        copyOf.emplace(&original, &copy);
    }
    for (const auto& [kind, level] : source.children_) child(kind).copyLevel(*level, elements);
}

std::vector<Cluster*> ClusterLevel::clustersWith(std::uint32_t flags) {
    return clustersWhere(clusters_, [flags](const Cluster& c) { return c.hasFlags(flags); });
}

std::vector<Cluster*> ClusterLevel::clustersWithout(std::uint32_t flags) {
    return clustersWhere(clusters_, [flags](const Cluster& c) { return !c.hasFlags(flags); });
}

Cluster& ClusterLevel::addCopy(const Cluster& source) {
    Cluster& copy = addCluster();
    copy.assignContents(source);
    return copy;
}

ClusterRange ClusterLevel::addGroups(std::vector<ElementGroup> groups, std::uint32_t flags) {
    for (ElementGroup& group : groups) {
        Cluster& cluster = addCluster();
        cluster.setElements(std::move(group));
        cluster.addFlags(flags);
    }
    // Moving the groups' contents out leaves the number of groups unchanged. Without groups the
    // range is empty.
    return {std::prev(clusters_.end(), std::ssize(groups)), clusters_.end()};
}

void ClusterLevel::clearAll() {
    clearChildren();
    clusters_.clear();
    resetParams();
}

int countDebris(const ClusterLevel& root, int kinds) {
    int count = 0;
    // Starts at the deepest existing level and climbs. Levels that store 30 and 12 pieces of
    // debris give 42, but if the first has a crumb count of 5 the answer is 5, without the debris
    // above it.
    for (const ClusterLevel* level = &root.findLevel(kinds); level; level = level->parent()) {
        if (const auto* crumbs = level->params<ByCrumbParams>()) return crumbs->crumbCount;
        if (const auto* layers = level->params<ByDebrisParams>()) count += layers->debrisCount;
        if (const auto* map = level->params<ByTxtMapParams>()) count += map->debrisCount;
    }
    return count;
}

}  // namespace Vitrane::VNShatter
