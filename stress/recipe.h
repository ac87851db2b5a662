#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inputs.h"
#include "support/studio.h"

namespace Vitrane::Testing {

struct GizmoChange {
    GizmoId gizmo;
    Host::Point3 offset;
    Host::Point3 degrees;
    Host::Point3 factors;
};

/// One case: an input, and all that is done to it.
struct Recipe {
    Input input;
    std::string fractureKind;
    Fracture fracture;
    std::vector<Host::Point3> points;  ///< Of a Custom cloud.
    Settings settings;
    std::vector<GizmoChange> gizmos;
    std::optional<int> escapeAfter;  ///< How many prompts pass before Escape is pressed.

    /// The elements cover the object and nothing removes material, so all of it must be there.
    bool keepsMaterial = true;
    /// A setting lies at a bound or beyond, where the modifier may answer with its message.
    bool extreme = false;
};

/// Needs the plug-in loaded, for the ranges of its parameters.
Recipe drawRecipe(int number, const Host::ParamBlockDesc2& params);

}  // namespace Vitrane::Testing
