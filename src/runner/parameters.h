#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/params/param_desc.h"
#include "runner/choices.h"
#include "runner/options.h"

/// The modifier's parameters as the command line meets them: by name, and as text.
namespace Vitrane::Runner {

/// Of two that share a name, the one with a control. Throws `InputError` when there is none, which
/// names the closest parameters.
const Host::ParamDef& findParameter(const Host::ParamBlockDesc2& desc, std::string_view name);

/// A value of the right type for a parameter. It may lie beyond the range, as a script's may.
struct Assignment {
    std::string_view parameter;
    Host::PB2Value value;
};

/// Throws `InputError` for an unknown name, a parameter that is no scalar, or a wrong value.
Assignment parseAssignment(const Host::ParamBlockDesc2& desc, const Setting& setting);

/// Says what the modifier reads in place of an assigned value that lies beyond the range, e.g.
/// "noise_scale=150 is out of 0..100; using 100". Empty when it reads the value as assigned.
std::string clampNote(const Host::ParamBlockDesc2& desc, const Assignment& assignment,
                      const Host::PB2Value& used);

/// Says that a value is none of the parameter's choices, e.g. "fragment_type=7 is none of
/// 0 Tetrahedron, 1 Point Cloud". Empty when it is one of them, or when the parameter has none.
std::string choiceFault(const Host::ParamDef& parameter, const Host::PB2Value& value,
                        const std::vector<Choice>& choices);

/// One line for each parameter: name, type, default, range, label, and then its choices, each
/// value with its label. A dash stands for none.
void listParameters(const Host::ParamBlockDesc2& desc, const std::vector<Choice>& choices,
                    std::ostream& out);

}  // namespace Vitrane::Runner
