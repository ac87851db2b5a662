#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/objects/texmap.h"
#include "platform/host/plugins/class_desc.h"
#include "runner/artist.h"
#include "runner/choices.h"
#include "runner/files/materials.h"
#include "runner/options.h"
#include "runner/parameters.h"
#include "runner/terminal/status_line.h"

namespace Vitrane::Runner {

/// The scene of a run, and all that is to be done to its modifier before the result is evaluated.
struct Setup {
    std::shared_ptr<Host::Modifier> modifier;
    bool loaded = false;  ///< The modifier comes from a scene file, with settings of its own.

    std::vector<Assignment> assignments;
    std::vector<GizmoEdit> gizmos;
    std::vector<Host::Point3> points;
    std::vector<Host::INode*> sources;
    std::shared_ptr<Host::Texmap> map;
    /// Those of the input's material libraries.
    MaterialDefinitions materials;
};

/// Reads every file and setting and fills the host's scene, so that whatever is wrong with them
/// shows before any work is done: a value that is none of its parameter's `choices` too, whether
/// set or loaded. Large files show their progress, and a material library that cannot be read is
/// told. Throws `InputError`.
Setup readSetup(const Options& options, Host::ClassDesc2& modifierClass,
                const std::vector<Choice>& choices, StatusLine& statusLine);

/// Lets a first evaluation fit the defaults, with the stages off, and makes the settings around it
/// in such an order that none is overwritten and no stage has to run twice.
/// Receives a line for the user, such as a warning.
using Tell = std::function<void(const std::string&)>;

/// Each assigned value that the modifier limits to its range is told, with what it reads instead.
void applySetup(const Setup& setup, Artist& artist, const Tell& tell);

}  // namespace Vitrane::Runner
