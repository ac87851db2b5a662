#pragma once

#include "damage_clusters/clusters/cluster_level.h"
#include "engine/progress.h"

/// The builders of the cluster levels. Each fills `level` from its parent, does nothing when the
/// level was last built with the same parameters, and otherwise clears the levels below it. The
/// result never depends on earlier builds, preview colours apart.
///
/// A builder that its `progress` cancels stops where it is, gives false, and leaves its level
/// without parameters; the caller clears it, so that the next call starts afresh.
namespace Vitrane::VNShatter {

struct BuildContext {
    ElementSpan elements;
    bool lattice = false;  ///< The elements are tetrahedra, whose clusters get smoothed borders.
    Progress& progress;

    int elementCount() const { return static_cast<int>(elements.size()); }
};

/// Makes a cluster of each connected white region. Black fragments become debris, or join the white
/// regions that reach them first.
bool buildTextureMapLevel(ClusterLevel& level, ByTxtMapParams params, const BuildContext& context);

/// Cuts the clusters like a cake, with rough surfaces turned about one axis by equal angles.
bool buildRadialLevel(ClusterLevel& level, const ByRadialParams& params,
                      const BuildContext& context);

/// Halves one cluster in each step. When only the count has changed, runs the new steps or takes
/// back the last ones.
bool buildHalfLevel(ClusterLevel& level, ByHalfParams params, const BuildContext& context);

/// Makes a cluster of the touching fragments that share their nearest point of a random cloud.
bool buildPointCloudLevel(ClusterLevel& level, ByPCloudParams params, const BuildContext& context);

/// Peels fragments off the borders between clusters. A change only adds or takes back debris.
/// Cannot be cancelled.
void buildDebrisLevel(ClusterLevel& level, ByDebrisParams params, const BuildContext& context);

/// Lets each piece of debris in turn absorb its like until it has a random size. Cannot be
/// cancelled.
void buildCrumbLevel(ClusterLevel& level, ByCrumbParams params, const BuildContext& context);

}  // namespace Vitrane::VNShatter
