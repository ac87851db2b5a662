#pragma once

#include "damage_clusters/clusters/cluster_level.h"
#include "geometry/mesh/mesh.h"

/// What becomes of debris in the Clustering stage's mesh. Every face of `mesh` belongs to one of
/// `elements`, and `level` is the deepest level built.
namespace Vitrane::VNShatter {

bool hasDebris(const ClusterLevel& level);

/// Deletes the lone fragments of debris whose boxes hold less than a ten-thousandth of
/// `objectBox`, and flags their clusters `ClusterTinyDebris`.
void removeTinyDebris(VNMesh& mesh, ClusterLevel& level, ElementSpan elements,
                      const VNBBox& objectBox);

/// Deletes all debris.
void removeDebris(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements);

/// Splits the inner faces of debris and rounds off its corners; the input's surface stays in place.
/// Crumbs take part only when they are `glued`. Needs the inner faces selected.
void tessellateDebris(VNMesh& mesh, const ClusterLevel& level, ElementSpan elements, bool glued);

}  // namespace Vitrane::VNShatter
