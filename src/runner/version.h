#pragma once

#include <string>

#include "platform/host/plugins/class_desc.h"

namespace Vitrane::Runner {

/// The version that the modifier's panel shows, such as "1.0", read from its rollouts. A modifier
/// of the class is made in the scene for that. Throws `std::runtime_error` when no rollout shows
/// one, which is the installation's fault.
std::string panelVersion(Host::ClassDesc2& modifierClass);

}  // namespace Vitrane::Runner
