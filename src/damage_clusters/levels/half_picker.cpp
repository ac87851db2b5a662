/*
 * Ranks the clusters that a cutting step may try and offers them one at a time until one is cut.
 * Two heaps, by box diagonal and by distance from the centre, hold indices into one candidate
 * list. A changed cluster is pushed again rather than re-sorted, so stale entries stay behind
 * until they surface and are discarded. This works only if update runs after each change of
 * members.
 */
#include "damage_clusters/levels/half_picker.h"

#include <cstdint>
#include <limits>
#include <random>

#include "damage_clusters/levels/regions.h"

namespace Vitrane::VNShatter {
namespace {

bool canBeCut(const Cluster& cluster) {
    return !cluster.isSmall() && !cluster.hasFlags(ClusterUnsplittable);
}

/// From 0 to `last`. A draw from the incomplete top range is repeated, so all are equally likely.
std::uint32_t drawUpTo(std::mt19937& generator, std::uint32_t last) {
    // With `last` 2, the draw 4294967295 starts an incomplete group of three (remainder 0) and is
    // drawn again.
    while (true) {
        const auto draw = static_cast<std::uint32_t>(generator());
        const std::uint32_t value = draw % (last + 1);
        if (draw - value <= std::numeric_limits<std::uint32_t>::max() - last) return value;
    }
}

/// The forward Fisher-Yates shuffle.
std::vector<Cluster*> shuffled(std::vector<Cluster*> clusters, int seed) {
    std::mt19937 generator(seed);
    for (std::uint32_t k = 1; k < clusters.size(); ++k) {
        std::swap(clusters[k], clusters[drawUpTo(generator, k)]);
    }
    return clusters;
}

}  // namespace

HalfPicker::HalfPicker(ClusterLevel& level, const ByHalfParams& params) : params_(params) {
    // The heaps put the least key on top, so diagonals 5 and 3 become -5 and -3 and the larger box
    // leads.
    bySize_.key = [](const VNBBox& box) { return -box.size().length(); };
    byDistance_.key = [&params](const VNBBox& box) {
        const float distance = (box.center() - params.centre).length();
        return params.bias > 0 ? distance : -distance;
    };
    for (Cluster& cluster : level.clusters()) update(cluster);
}

void HalfPicker::update(Cluster& cluster) {
    if (!isInCutRegion(cluster, params_.useDamage)) return;
    // A known cluster keeps its first index, which settles ties between equal keys.
    const auto [place, isNew] = indexOf_.try_emplace(&cluster, std::ssize(candidates_));
    if (isNew) candidates_.push_back(&cluster);
    if (!canBeCut(cluster)) return;
    for (Ranking* ranking : {&bySize_, &byDistance_}) {
        ranking->entries.emplace(ranking->key(cluster.bbox()), place->second);
    }
}

Cluster* HalfPicker::best(Ranking& ranking) const {
    for (; !ranking.entries.empty(); ranking.entries.pop()) {
        const auto [key, index] = ranking.entries.top();
        Cluster* cluster = candidates_[index];
        // The top entry is returned without being popped. It goes stale once the cluster is
        // flagged or its box gives another key.
        if (canBeCut(*cluster) && ranking.key(cluster->bbox()) == key) return cluster;
    }
    return nullptr;
}

void HalfPicker::pick(int step, const std::function<bool(Cluster&)>& tryCut) {
    const auto offer = [&](Cluster& cluster) {
        const bool cut = tryCut(cluster);
        if (!cut) cluster.addFlags(ClusterUnsplittable);
        return cut;
    };
    if (!best(bySize_)) return;

    if (params_.randomHalves(step) > params_.randomHalves(step - 1)) {
        // A copy is shuffled, because the indices in the heaps depend on the order of
        // `candidates_`.
        for (Cluster* cluster : shuffled(candidates_, params_.seed + step - 1)) {
            if (canBeCut(*cluster) && offer(*cluster)) return;
        }
        return;
    }
    const bool bySize = params_.sizeHalves(step) > params_.sizeHalves(step - 1);
    // The loop ends because each refusal flags its cluster, which makes `best` drop that entry.
    while (Cluster* cluster = best(bySize ? bySize_ : byDistance_)) {
        if (offer(*cluster)) return;
    }
}

}  // namespace Vitrane::VNShatter
