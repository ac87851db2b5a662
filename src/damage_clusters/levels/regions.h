#pragma once

#include "damage_clusters/levels/levels.h"

/// Which part of the object a level works on.
namespace Vitrane::VNShatter {

/// Whether the cluster is on the side of the damage that gets divided.
inline bool isDivided(const Cluster& cluster, bool useDamage) {
    return cluster.hasFlags(ClusterDamaged) == useDamage;
}

/// Whether a cutting surface may act on the cluster, given enough members.
inline bool isInCutRegion(const Cluster& cluster, bool useDamage) {
    return isDivided(cluster, useDamage) && !cluster.hasFlags(ClusterOutsideGizmo);
}

/// Deals with a cluster of the level above that is not divided: an undamaged one is copied into
/// `level`, a damaged one is left out.
inline void passOn(ClusterLevel& level, const Cluster& source) {
    if (!source.hasFlags(ClusterDamaged)) level.addCopy(source);
}

/// Fills an empty level from its parent, dividing the clusters that reach beyond the Clusters gizmo
/// into connected groups inside it and groups flagged `ClusterOutsideGizmo`. The regions of a
/// texture map are taken over whole.
void splitByGizmoRegion(ClusterLevel& level, const VNMatrix4& gizmoTM, bool useDamage,
                        const BuildContext& context);

}  // namespace Vitrane::VNShatter
