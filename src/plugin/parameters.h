#pragma once

#include "platform/host/params/param_desc.h"

namespace Vitrane::VNShatter {

/// The numbers of the parameter maps, one for each rollout.
namespace Rollout {
enum : int { lattice, damage, clusters, mesh, explode, about };
}

/// The parameter block is the modifier's first reference; the gizmos follow under their numbers.
inline constexpr int paramBlockReference = 0;

/// The description of the modifier's one parameter block.
Host::ParamBlockDesc2& shatterParamBlockDesc();

}  // namespace Vitrane::VNShatter
