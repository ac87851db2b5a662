#pragma once

#include <vector>

#include "engine/bridge/param_ids.h"
#include "plugin/changes/invalidation.h"

namespace Vitrane::VNShatter {

class ParamReader;
class VitraneShatter;

/// The circumstances of a change.
struct Change {
    const VitraneShatter& modifier;
    const ParamReader& read;  ///< The settings after the change.
};

using Condition = bool (*)(const Change&);

/// What the modifier does about a change of any of some parameters.
struct Reaction {
    std::vector<Param> params;
    std::vector<Invalidation> invalidations;
    /// Unless this holds, the change is ignored; null for always.
    Condition onlyIf = nullptr;
    /// An interactive switch. While it is off and a spinner is held, the change waits for the
    /// rollout to send it again on release, and only `whileWaiting` runs.
    Condition interactive = nullptr;
    std::vector<Invalidation> whileWaiting;
    /// Whether the output may be different afterwards; null for always.
    Condition shows = nullptr;
};

/// Null for a parameter that invalidates nothing and may still change the output.
const Reaction* reactionTo(Param param);

/// What a change of a gizmo makes stale now; null for nothing. For the Lattice gizmo, whose effect
/// on the seeds depends on their type, this is the part that all types share.
Invalidation invalidationFor(GizmoId gizmo, const Change& change);

}  // namespace Vitrane::VNShatter
