#pragma once

#include <span>

#include "damage_clusters/clusters/cluster_level.h"
#include "geometry/maths/matrix.h"

/// From the picks of the six kinds of damage to the elements that really go.
namespace Vitrane::VNShatter {

inline constexpr int damageLevelMask = ClusterKind::Base | ClusterKind::Damage;

/// Where damage is allowed: in the Damage gizmo's unit box, its surface included, or outside it.
struct DamageRegion {
    VNMatrix4 meshToGizmo{true};
    bool outside = false;

    bool allows(const ShatterElement& element) const;
};

/// Flags the picks that the region allows as damaged, or with `invert` all the other fragments,
/// and clears the flag on the rest.
void markDamaged(ElementSpan elements, std::span<const int> picks, const DamageRegion& region,
                 bool invert);

/// Takes the spikes off a damaged lattice and fills its pits: twice over, a tetrahedron changes
/// state when at most one of its neighbours shares it. Only the region's can become damaged.
void smoothLatticeDamage(ElementSpan tetrahedra, const DamageRegion& region);

/// Rebuilds the damage level below `root`: one cluster for each connected region of equal state.
/// An undamaged island of fewer than `minElements` is damaged as well.
ClusterLevel& buildDamageLevel(ClusterLevel& root, ElementSpan elements, int minElements);

}  // namespace Vitrane::VNShatter
