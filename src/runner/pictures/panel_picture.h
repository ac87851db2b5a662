#pragma once

#include <string>

#include "platform/host/ui/command_panel.h"

namespace Vitrane::Runner {

/// The bytes of a PNG picture of the rollouts as their controls stand, flowed into columns.
std::string panelPicture(const Host::CommandPanel& panel);

}  // namespace Vitrane::Runner
