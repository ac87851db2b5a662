/*
 * Prepares a level for cutting by sorting the parent's clusters against the unit box of the gizmo.
 * Undivided clusters are passed on or left out, those wholly inside are copied, and the rest are
 * regrouped by the side on which their element centres lie.
 */
#include "damage_clusters/levels/regions.h"

#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/clusters/connected_groups.h"

namespace Vitrane::VNShatter {

void splitByGizmoRegion(ClusterLevel& level, const VNMatrix4& gizmoTM, bool useDamage,
                        const BuildContext& context) {
    const VNMatrix4 toGizmo = gizmoTM.inverse();
    const auto liesInside = [&](const Cluster& cluster) {
        // The box is tested in gizmo space, so a cluster may fail here although all its element
        // centres are inside.
        const VNBBox box = cluster.bbox().transformed(toGizmo);
        return unitBox.contains(box.min) && unitBox.contains(box.max);
    };
    const auto isInside = [&](const ShatterElement& element) {
        return unitBox.contains(toGizmo.transformPoint(element.center()));
    };
    const auto onSameSide = [&](const ShatterElement& a, const ShatterElement& b) {
        return isInside(a) == isInside(b);
    };

    GroupFinder finder(context.elementCount());
    for (const Cluster& source : level.parent()->clusters()) {
        if (!isDivided(source, useDamage)) {
            passOn(level, source);
        } else if (level.inPath(ClusterKind::TxtMap) || liesInside(source)) {
            level.addCopy(source);
        } else {
            const ClusterRange groups =
                level.addGroups(finder.connectedGroups(source.elements(), onSameSide),
                                source.flags() & ClusterDamaged);
            for (Cluster& group : groups) {
                // One element speaks for its group, since `onSameSide` keeps the two sides apart.
                if (!isInside(*group.element(0))) group.addFlags(ClusterOutsideGizmo);
            }
            mergeSmallClusters(level, groups, [](const Cluster&) { return true; });
        }
    }
}

}  // namespace Vitrane::VNShatter
