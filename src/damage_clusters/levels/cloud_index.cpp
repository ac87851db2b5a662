/*
 * Finds the point nearest to a target among those inside a box, with a kd-tree that needs no child
 * links. Building moves the median along a run's widest axis to the middle and recurses into both
 * halves. A search derives the same middles from the run sizes, so both must split alike; its
 * state lives in its own `Search` object.
 */
#include "damage_clusters/levels/cloud_index.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Vitrane::VNShatter {

class CloudIndex::Search {
public:
    Search(const VNPoint3& target, const VNBBox& region) : target_(target), region_(region) {}

    int nearestIn(std::span<const Node> nodes) {
        visit(nodes, bestCase(nodes));
        return best_.second;
    }

private:
    using Match = std::pair<float, int>;  ///< The squared distance, then the index.
    static constexpr Match noMatch{std::numeric_limits<float>::infinity(), -1};

    /// No point of the run can beat this. The index prunes where many points coincide.
    Match bestCase(std::span<const Node> run) const {
        if (run.empty()) return noMatch;
        const Node& root = run[run.size() / 2];
        if (!root.bounds.overlaps(region_)) return noMatch;
        VNPoint3 nearest;
        for (int axis = 0; axis < 3; ++axis) {
            // A target at 5 against bounds from 1 to 3 gives 3, so this axis adds 4 to the squared
            // distance; within the bounds it adds 0.
            nearest[axis] = std::clamp(target_[axis], root.bounds.min[axis], root.bounds.max[axis]);
        }
        return {(nearest - target_).lengthSquared(), root.firstPoint};
    }

    // Equal distances compare by index, so a run that can only tie is entered just for a lower
    // index. An empty run promises `noMatch`, which is not less than the starting `best_`, so
    // `run[middle]` is not read.
    void visit(std::span<const Node> run, const Match& promise) {
        if (!(promise < best_)) return;
        const std::size_t middle = run.size() / 2;
        if (const Node& root = run[middle]; region_.contains(root.position)) {
            best_ = std::min(best_, {(root.position - target_).lengthSquared(), root.point});
        }
        std::pair nearer{run.first(middle), bestCase(run.first(middle))};
        std::pair farther{run.subspan(middle + 1), bestCase(run.subspan(middle + 1))};
        if (farther.second < nearer.second) std::swap(nearer, farther);
        visit(nearer.first, nearer.second);
        visit(farther.first, farther.second);
    }

    VNPoint3 target_;
    VNBBox region_;
    Match best_ = noMatch;
};

CloudIndex::CloudIndex(std::span<const CloudPoint> points) {
    // A NaN coordinate would break the ordering that `nth_element` needs. The stored `i` still
    // counts the skipped points, so results index the caller's span.
    for (int i = 0; i < std::ssize(points); ++i) {
        if (points[i].object.isFinite()) nodes_.push_back({points[i].object, i});
    }
    arrange(nodes_);
}

void CloudIndex::arrange(std::span<Node> run) {
    if (run.empty()) return;
    VNBBox bounds;
    for (const Node& node : run) bounds.expand(node.position);
    const int axis = bounds.size().maxComponentIndex();

    const std::size_t middle = run.size() / 2;
    std::ranges::nth_element(run, run.begin() + middle, {},
                             [axis](const Node& node) { return node.position[axis]; });
    run[middle].bounds = bounds;
    run[middle].firstPoint = std::ranges::min(run, {}, &Node::point).point;
    arrange(run.first(middle));
    arrange(run.subspan(middle + 1));
}

int CloudIndex::nearestPoint(const VNPoint3& target, const VNBBox& region) const {
    return Search(target, region).nearestIn(nodes_);
}

}  // namespace Vitrane::VNShatter
