#include <algorithm>
#include <cmath>
#include <limits>

#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/levels/cloud_index.h"
#include "damage_clusters/levels/levels.h"
#include "damage_clusters/levels/regions.h"
#include "geometry/maths/random.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

/// Moves a point of `unitBox` the share `bias` of its way to `centre`, or as far as the box allows.
VNPoint3 pulled(const VNPoint3& point, const VNPoint3& centre, float bias) {
    const VNPoint3 way = centre - point;
    if (const VNPoint3 goal = point + bias * way; unitBox.contains(goal)) return goal;

    // Rounding can put the crossing just beyond its face, so the least miss wins.
    VNPoint3 crossing;
    float leastExcess = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        for (const float face : {unitBox.max[axis], unitBox.min[axis]}) {
            const float share = way[axis] == 0 ? 0 : (face - point[axis]) / way[axis];
            if (!(share * bias > 0 && std::abs(share) < 1)) continue;
            const VNPoint3 p = point + share * way;
            const float excess = std::max(p.maxAbsComponent() - 0.5f, 0.0f);
            if (excess < leastExcess) {
                leastExcess = excess;
                crossing = p;
            }
        }
    }
    return crossing;
}

/// A point depends on its index and not on the count, so a larger cloud begins with the smaller.
void updatePoints(ByPCloudParams& params, const VNMatrix4& inverseTM) {
    const VNPoint3 centre = params.centre * inverseTM;
    std::mt19937 generator(params.seed);
    params.points.clear();
    for (int i = 0; i < params.count; ++i) {
        VNPoint3 local;
        for (const int axis : {2, 1, 0}) local[axis] = randomRange(generator, 0.5f, -0.5f);
        if (params.bias != 0) local = pulled(local, centre, params.bias);
        params.points.push_back({local, local * params.gizmoTM});
    }
}

/// For each element of the level above, the nearest point within the box of its cluster there;
/// -1 when there is none, or the element lies outside the gizmo.
std::vector<int> nearestPoints(const ClusterLevel& above, const std::vector<CloudPoint>& points,
                               const VNMatrix4& inverseTM, const BuildContext& context) {
    const CloudIndex index(points);
    std::vector<int> nearest(context.elementCount(), -1);
    const auto lookUp = [&](int id) {
        const ShatterElement& element = *context.elements[id];
        const Cluster* source = element.cluster(above.pathMask());
        if (source && unitBox.contains(element.center() * inverseTM)) {
            nearest[id] = index.nearestPoint(element.center(), source->bbox());
        }
    };
    guardedParallelFor(0, context.elementCount(), lookUp, mediumGrain);
    return nearest;
}

}  // namespace

bool buildPointCloudLevel(ClusterLevel& level, ByPCloudParams params, const BuildContext& context) {
    if (level.isBuiltWith(params)) return true;
    level.clearAll();

    const ClusterLevel& above = *level.parent();
    const VNMatrix4 inverseTM = params.gizmoTM.inverse();
    updatePoints(params, inverseTM);
    const std::vector<int> nearest = nearestPoints(above, params.points, inverseTM, context);
    const auto shareAPoint = [&](const ShatterElement& a, const ShatterElement& b) {
        return nearest[a.id()] == nearest[b.id()];
    };

    GroupFinder finder(context.elementCount());
    int done = 0;
    for (const Cluster& source : above.clusters()) {
        context.progress.showCancellable(100 * done++ / above.clusterCount());
        if (context.progress.isCancelled()) return false;
        if (!isDivided(source, params.useDamage)) {
            passOn(level, source);
        } else if (source.hasFlags(ClusterDebris)) {
            level.addCopy(source);
        } else {
            level.addGroups(finder.connectedGroups(source.elements(), shareAPoint),
                            source.flags() & ClusterDamaged);
        }
    }
    if (context.lattice) smoothBorders(level.clusters());
    level.copyParamsFrom(std::move(params));
    return true;
}

}  // namespace Vitrane::VNShatter
