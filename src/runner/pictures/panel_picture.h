#pragma once

#include <string>

#include "platform/host/scene/interface.h"

namespace Vitrane::Runner {

/// The bytes of a PNG picture of the command panel: the edited modifier's entry in the stack, and
/// under it the rollouts as their controls stand, flowed into columns.
std::string panelPicture(const Host::Interface& host);

}  // namespace Vitrane::Runner
