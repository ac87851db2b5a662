#pragma once

#include <vector>

#include "engine/bridge/param_ids.h"
#include "plugin/changes/invalidation.h"

namespace Vitrane::VNShatter {

class ParamReader;
class VitraneShatter;

struct Change;
using Condition = bool (*)(const Change&);

/// The circumstances of a change.
struct Change {
    const VitraneShatter& modifier;
    const ParamReader& read;  ///< The settings after the change.

    /// A null condition always holds.
    bool meets(Condition condition) const { return !condition || condition(*this); }
};

/// What the modifier does about a change of any of some parameters.
struct Reaction {
    std::vector<Param> params;
    std::vector<Invalidation> invalidations;
    /// Unless this holds, the row is passed over.
    Condition onlyIf = nullptr;
    /// An interactive switch. While it is off and a spinner is held, the change waits for the
    /// rollout to send it again on release, and only `whileWaiting` runs.
    Condition interactive = nullptr;
    std::vector<Invalidation> whileWaiting;
    /// Whether the output may be different afterwards.
    Condition shows = nullptr;
};

/// The first row of the table that lists the parameter and applies. When none applies, the change
/// is ignored; a parameter that no row lists invalidates nothing, and may still change the output.
const Reaction& reactionTo(Param param, const Change& change);

/// What a change of a gizmo makes stale now; null for nothing. For the Lattice gizmo, whose effect
/// on the seeds depends on their type, this is the part that all types share.
Invalidation invalidationFor(GizmoId gizmo, const Change& change);

}  // namespace Vitrane::VNShatter
