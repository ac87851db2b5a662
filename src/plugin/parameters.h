#pragma once

#include <array>

#include "engine/bridge/param_ids.h"
#include "platform/host/params/param_desc.h"

namespace Vitrane::VNShatter {

/// The numbers of the parameter maps, one for each rollout.
namespace Rollout {
enum : int { lattice, damage, clusters, mesh, explode, about };
}

/// The parameter block is the modifier's first reference; the gizmos follow under their numbers.
inline constexpr int paramBlockReference = 0;

/// The triples whose proportions `lock_spin` keeps.
inline constexpr std::array<Param, 3> lockedCounts[] = {
    {Param::num_cubes_x, Param::num_cubes_y, Param::num_cubes_z},
    {Param::fragment_density_x, Param::fragment_density_y, Param::fragment_density_z},
};

/// The description of the modifier's one parameter block.
Host::ParamBlockDesc2& shatterParamBlockDesc();

}  // namespace Vitrane::VNShatter
