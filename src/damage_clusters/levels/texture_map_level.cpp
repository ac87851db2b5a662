#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/levels/levels.h"
#include "damage_clusters/levels/regions.h"

namespace Vitrane::VNShatter {
namespace {

/// Adds the white regions of `source`, and its black fragments if they are to be debris. Gives the
/// number of those.
int addRegions(ClusterLevel& level, const Cluster& source, const ByTxtMapParams& params,
               GroupFinder& finder) {
    const auto bothWhite = [&](const ShatterElement& a, const ShatterElement& b) {
        return params.white[a.id()] && params.white[b.id()];
    };
    int debrisCount = 0;
    for (ElementGroup& group : finder.connectedGroups(source.elements(), bothWhite)) {
        const bool black = !params.white[group.front()->id()];
        if (black && !params.blackAsDebris) continue;

        Cluster& region = level.addCluster();
        region.setElements(std::move(group));
        region.addFlags(source.flags() & ClusterDamaged);
        if (black) {
            region.addFlags(ClusterDebris);
            ++debrisCount;
        }
    }
    return debrisCount;
}

/// Lets the clusters take turns to claim one layer of the unclaimed fragments around them, each
/// within the cluster it came from, until none can. Gives false when cancelled.
bool growIntoBlack(ClusterLevel& level, Progress& progress) {
    struct Front {
        Cluster* cluster;
        int visited = 0;  ///< Members whose neighbours are all claimed.
    };
    std::vector<Front> fronts;
    for (Cluster& cluster : level.clusters()) fronts.push_back({&cluster});

    while (!fronts.empty()) {
        for (auto& [cluster, visited] : fronts) {
            if (progress.isCancelled()) return false;
            const Cluster* source = cluster->element(0)->cluster(level.parent()->pathMask());
            for (const int layerEnd = cluster->elementCount(); visited < layerEnd; ++visited) {
                forEachNeighbour(*cluster->element(visited), [&](ShatterElement* neighbour) {
                    if (neighbour->isInCluster(source) &&
                        !neighbour->hasCluster(level.pathMask())) {
                        cluster->addElement(neighbour);
                    }
                });
            }
        }
        std::erase_if(fronts,
                      [](const Front& f) { return f.visited == f.cluster->elementCount(); });
    }
    return true;
}

/// Black regions that no white one could reach become clusters of their own. Gives false when
/// cancelled.
bool addUnclaimed(ClusterLevel& level, bool useDamage, GroupFinder& finder, Progress& progress) {
    for (const Cluster& source : level.parent()->clusters()) {
        if (progress.isCancelled()) return false;
        if (!isDivided(source, useDamage)) continue;
        ElementGroup unclaimed;
        for (ShatterElement* member : source.elements()) {
            if (!member->hasCluster(level.pathMask())) unclaimed.push_back(member);
        }
        level.addGroups(finder.connectedGroups(unclaimed), source.flags() & ClusterDamaged);
    }
    return true;
}

}  // namespace

bool buildTextureMapLevel(ClusterLevel& level, ByTxtMapParams params, const BuildContext& context) {
    if (level.isBuiltWith(params)) return true;
    level.clearAll();

    // Sharing out the black fragments counts as the second half of the work.
    const int work = level.parent()->clusterCount() * (params.blackAsDebris ? 1 : 2);
    GroupFinder finder(context.elementCount());
    int done = 0;
    for (const Cluster& source : level.parent()->clusters()) {
        context.progress.showCancellable(100 * ++done / work);
        if (context.progress.isCancelled()) return false;
        if (isDivided(source, params.useDamage)) {
            params.debrisCount += addRegions(level, source, params, finder);
        } else {
            passOn(level, source);
        }
    }
    if (!params.blackAsDebris &&
        (!growIntoBlack(level, context.progress) ||
         !addUnclaimed(level, params.useDamage, finder, context.progress))) {
        return false;
    }
    if (context.lattice) smoothBorders(level.clusters());
    level.copyParamsFrom(std::move(params));
    return true;
}

}  // namespace Vitrane::VNShatter
