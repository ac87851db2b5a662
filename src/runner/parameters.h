#pragma once

#include <ostream>
#include <string_view>

#include "platform/host/params/param_desc.h"
#include "runner/options.h"

/// The modifier's parameters as the command line meets them: by name, and as text.
namespace Vitrane::Runner {

/// Of two that share a name, the one with a control. Throws `InputError` when there is none.
const Host::ParamDef& findParameter(const Host::ParamBlockDesc2& desc, std::string_view name);

/// A value of the right type for a parameter. It may lie beyond the range, as a script's may.
struct Assignment {
    std::string_view parameter;
    Host::PB2Value value;
};

/// Throws `InputError` for an unknown name, a parameter that is no scalar, or a wrong value.
Assignment parseAssignment(const Host::ParamBlockDesc2& desc, const Setting& setting);

/// One line for each parameter: name, type, default, range, label. A dash stands for none.
void listParameters(const Host::ParamBlockDesc2& desc, std::ostream& out);

}  // namespace Vitrane::Runner
