/*
 * Gathers single-fragment debris clusters into crumbs of random size, on a copy of the parent
 * level's clusters. One walk through the list turns each debris cluster that is not yet absorbed
 * into a seed, which at once takes in loose neighbours. Debris already passed is marked as a seed,
 * so what a crumb absorbs lies further on and is erased when the walk gets there.
 */
#include <algorithm>

#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/levels/levels.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

bool isLooseDebris(const Cluster& cluster) {
    return cluster.hasFlags(ClusterDebris) && !cluster.hasFlags(ClusterCrumbSeed) &&
           cluster.elementCount() == 1;
}

/// Absorbs loose debris breadth first, until the crumb has `size` members or none is left around
/// it.
void growCrumb(Cluster& crumb, int size) {
    for (int reached = 0; reached < crumb.elementCount() && crumb.elementCount() < size;
         ++reached) {
        // The crumb's own element list serves as the queue, with new members appended behind
        // `reached`. The size is tested again per neighbour, since one member may have more loose
        // neighbours than there is room for.
        forEachNeighbour(*crumb.element(reached), [&](ShatterElement* neighbour) {
            Cluster* other = neighbour->cluster(crumb.pathMask());
            if (crumb.elementCount() == size || !other || !isLooseDebris(*other)) return;
            other->addFlags(ClusterAbsorbed);
            crumb.addElement(neighbour);
        });
    }
}

}  // namespace

void buildCrumbLevel(ClusterLevel& level, ByCrumbParams params, const BuildContext& context) {
    if (level.isBuiltWith(params)) return;
    level.clearAll();
    for (const Cluster& source : level.parent()->clusters()) {
        level.addCopy(source).clearFlags(ClusterDamaged | ClusterTinyDebris);
    }

    // Animated sizes can cross.
    const int maxSize = std::max(params.minSize, params.maxSize);
    std::mt19937 generator(params.seed);
    ClusterLevel::ClusterList& clusters = level.clusters();
    int done = 0;
    for (auto cluster = clusters.begin(); cluster != clusters.end();) {
        // Erased clusters leave the total and are not counted in `done` either.
        context.progress.show(100 * done / level.clusterCount());
        if (cluster->hasFlags(ClusterAbsorbed)) {
            cluster = clusters.erase(cluster);
            continue;
        }
        if (cluster->hasFlags(ClusterDebris)) {
            cluster->addFlags(ClusterCrumbSeed);
            // `params` is a local copy, so this count reaches the level only through
            // `copyParamsFrom` at the end.
            ++params.crumbCount;
            growCrumb(*cluster, randomIntInRange(generator, maxSize + 1, params.minSize));
        }
        ++cluster;
        ++done;
    }

    if (context.lattice) smoothBorders(clusters);
    level.copyParamsFrom(params);
}

}  // namespace Vitrane::VNShatter
