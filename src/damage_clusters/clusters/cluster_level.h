#pragma once

#include <list>
#include <map>
#include <memory>
#include <ranges>
#include <utility>

#include "damage_clusters/clusters/cluster.h"
#include "damage_clusters/clusters/cluster_params.h"

namespace Vitrane::VNShatter {

/// The kinds of level as bits of a mask, in their order down the tree.
namespace ClusterKind {
inline constexpr int Base = 1;
inline constexpr int Damage = 2;
inline constexpr int TxtMap = 4;
inline constexpr int Radial = 8;
inline constexpr int Half = 16;
inline constexpr int PCloud = 32;
inline constexpr int Debris = 64;
inline constexpr int Crumb = 128;
}  // namespace ClusterKind

/// Clusters that follow one another in a level's list.
using ClusterRange = std::ranges::subrange<std::list<Cluster>::iterator>;

/// One way of grouping the fragments, and a node of the cluster tree: each level regroups the
/// clusters of its parent. A level is named by its path mask, the kinds from the root down to it.
///
/// Whoever changes a level's clusters clears its children. Clusters point to their elements, so
/// clear the tree before the elements go.
class ClusterLevel {
public:
    using ClusterList = std::list<Cluster>;

    /// An empty root, of kind `Base`.
    ClusterLevel() = default;
    ClusterLevel(const ClusterLevel&) = delete;
    ClusterLevel& operator=(const ClusterLevel&) = delete;

    int kind() const { return kind_; }
    int pathMask() const { return pathMask_; }
    /// Whether this level or one above it is of one of these kinds.
    bool inPath(int kinds) const { return (pathMask_ & kinds) != 0; }

    // The tree

    /// Null at the root.
    const ClusterLevel* parent() const { return parent_; }
    /// The deepest existing level along the path `kinds`; this one when there is none below it.
    const ClusterLevel& findLevel(int kinds) const;
    ClusterLevel& findLevel(int kinds);
    /// The level at the end of the path `kinds`. Missing levels are added empty.
    ClusterLevel& findOrCreateLevel(int kinds);
    /// Makes this root a copy of the tree `source` over `elements`, the copies of its elements.
    /// Links that those copies inherited are dropped. The copy goes on as its source would.
    void copyTree(const ClusterLevel& source, ElementSpan elements);

    // The clusters, in an order on which results depend

    ClusterList& clusters() { return clusters_; }
    const ClusterList& clusters() const { return clusters_; }
    int clusterCount() const { return static_cast<int>(clusters_.size()); }
    /// Those that have one of these flags; none for 0.
    std::vector<Cluster*> clustersWith(std::uint32_t flags);
    /// Those that have none of these flags; all for 0.
    std::vector<Cluster*> clustersWithout(std::uint32_t flags);
    /// Appends an empty cluster.
    Cluster& addCluster(Cluster* parent = nullptr) { return clusters_.emplace_back(*this, parent); }
    /// Appends a cluster with the members and flags of a cluster of another level.
    Cluster& addCopy(const Cluster& source);
    /// Appends one cluster with these flags for each group, and gives them.
    ClusterRange addGroups(std::vector<ElementGroup> groups, std::uint32_t flags);

    void clearChildren() { children_.clear(); }
    /// Clears the children, the clusters and the parameters.
    void clearAll();

    // The parameters of the last complete build

    /// Null unless the level was built with parameters of this type.
    template <class Params>
    const Params* params() const {
        return std::get_if<Params>(&params_);
    }
    template <class Params>
    bool isBuiltWith(const Params& wanted) const {
        const Params* stored = params<Params>();
        return stored && !wanted.differs(*stored);
    }
    bool hasParams() const { return !std::holds_alternative<std::monostate>(params_); }
    void copyParamsFrom(ClusterParams params) { params_ = std::move(params); }
    /// Makes the next build start afresh.
    void resetParams() { params_ = {}; }
    /// Hands the parameters to a build that continues from them, and leaves the level without any.
    ClusterParams takeParams() { return std::exchange(params_, {}); }

private:
    ClusterLevel& child(int kind);
    void copyLevel(const ClusterLevel& source, ElementSpan elements);

    int kind_ = ClusterKind::Base;
    int pathMask_ = ClusterKind::Base;
    ClusterParams params_;
    const ClusterLevel* parent_ = nullptr;
    std::map<int, std::unique_ptr<ClusterLevel>> children_;  ///< By kind.
    ClusterList clusters_;
};

/// How many pieces of debris the level at the end of the path `kinds` holds; a crumb counts once.
int countDebris(const ClusterLevel& root, int kinds);

}  // namespace Vitrane::VNShatter
