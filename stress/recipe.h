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

/// What holds the points of an Object cloud.
enum class Source { Mesh, Shape, Particles };

/// Escape goes down at a prompt, or after a share of the time that the evaluation takes.
struct Escape {
    std::optional<int> promptsBefore;
    float shareOfTime = 0;
};

/// One case: an input, and all that is done to it.
struct Recipe {
    Input input;
    std::string fractureKind;
    Fracture fracture;
    std::vector<Host::Point3> points;  ///< Of a Custom or an Object cloud.
    std::optional<Source> source;
    Settings settings;
    std::vector<GizmoChange> gizmos;
    std::optional<Escape> escape;
    bool explode = false;
    int threads = 2;  ///< Of the run that is compared with one on a single thread.

    /// The elements cover the object and nothing removes material, so all of it must be there.
    bool keepsMaterial = true;
    /// Each glued piece must hold the volume of the fragments that it was glued from.
    bool keepsPieceVolumes = false;
    /// A setting lies at a bound or beyond, or the seeds may all miss the box: there
    /// the modifier may answer with its message.
    bool extreme = false;
    /// The Lattice gizmo is turned. A cube joins the lattice when its turned box meets the
    /// object's, and on a long object such boxes may call for more tetrahedra than the limit
    /// allows.
    bool mayExceedLimit = false;
};

/// Needs the plug-in loaded, for the ranges of its parameters.
Recipe drawRecipe(int number, const Host::ParamBlockDesc2& params);

}  // namespace Vitrane::Testing
