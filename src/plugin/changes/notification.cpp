// How the modifier takes a change: companions first, then the reaction from the tables.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/bridge/host_bridge.h"
#include "pipeline/shatter.h"
#include "platform/host/animation/control.h"
#include "platform/host/core/hold.h"
#include "platform/host/params/param_block.h"
#include "plugin/changes/reactions.h"
#include "plugin/modifier.h"
#include "plugin/parameters.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

struct OrderedPair {
    Param low;
    Param high;
};

constexpr OrderedPair orderedPairs[] = {
    {voronoi_irr_noise_low, voronoi_irr_noise_high},
    {damage_noise_low, damage_noise_high},
    {clusters_crumb_min, clusters_crumb_max},
};

/// At least 1, with halves going up.
int scaledCount(int count, float ratio) {
    const double scaled = static_cast<float>(count) * ratio;
    const double most = std::numeric_limits<int>::max();
    return scaled >= 1 ? static_cast<int>(std::min(std::floor(scaled + 0.5), most)) : 1;
}

double numberOf(const Host::PB2Value& value) {
    const int* integer = std::get_if<int>(&value);
    return integer ? static_cast<double>(*integer) : std::get<float>(value);
}

/// The end that was not changed gives way.
void keepOrdered(Host::IParamBlock2& block, OrderedPair pair, Param changed, Host::TimeValue t) {
    Host::Interval valid;
    const Host::PB2Value low = *block.GetValue(idOf(pair.low), t, valid);
    const Host::PB2Value high = *block.GetValue(idOf(pair.high), t, valid);
    if (numberOf(low) <= numberOf(high)) return;
    if (changed == pair.low) {
        block.SetValue(idOf(pair.high), t, low);
    } else {
        block.SetValue(idOf(pair.low), t, high);
    }
}

}  // namespace

void VitraneShatter::NotifyInputChanged(const Host::Interval&, Host::PartID parts, Host::RefMessage,
                                        Host::ModContext& context) {
    VNShatter* engine = engineOf(context);
    if (!engine || !(parts & (Host::PART_TOPO | Host::PART_GEOM | Host::PART_SELECT))) return;
    InvalidateInput(*engine);
    InvalidateFrVertices(*engine);
}

Host::RefResult VitraneShatter::NotifyRefChanged(const Host::Interval&,
                                                 Host::ReferenceTarget* target, Host::PartID,
                                                 Host::RefMessage message) {
    // The coming reset renews everything. But a refused input keeps it from running, so a change
    // that is not the reset's own still has to ask for an evaluation.
    if (GetResetPending()) return evaluation_.context ? Host::REF_DONTCARE : Host::REF_SUCCEED;
    const Host::TimeValue t = Host::GetCOREInterface()->GetTime();
    if (message == Host::REFMSG_MOD_SWITCHED && !IsEnabled()) SetPreviewColorDisplay(t, false);
    if (message != Host::REFMSG_CHANGE) return Host::REF_SUCCEED;

    for (const GizmoId gizmo : allGizmos) {
        if (target != gizmoController(gizmo)) continue;
        gizmoChanged(gizmo, t);
        return Host::REF_SUCCEED;
    }
    // A message that names no parameter is the release of a spinner.
    const Host::ParamID id = paramBlock()->LastNotifyParamID();
    return parameterChanged(static_cast<Param>(id >= 0 ? id : releasedSpinnerId()), t);
}

Host::RefResult VitraneShatter::parameterChanged(Param param, Host::TimeValue t) {
    const ParamReader read(*this, t);
    keepCompanionsInStep(param, t);
    showChange(param, t);
    // Only an artist's press starts an action; an assignment, an undo or a redo does not.
    if (Host::theHold.Holding()) startAction(param, t);
    if (param == clusters_go || param == clusters_preview_color) {
        SetPreviewColorDisplay(t, read.isOn(clusters_preview_color));
    }
    if (param == voronoi_custom_points) seedsCurrent_ = false;

    const Change change{*this, read};
    const Reaction& reaction = reactionTo(param, change);
    const bool waits = !IsSpinnerIdle() && !change.meets(reaction.interactive);
    if (waits && reaction.whileWaiting.empty()) return Host::REF_DONTCARE;

    for (const Invalidation invalidation : waits ? reaction.whileWaiting : reaction.invalidations) {
        forEachEngine(invalidation);
    }
    return change.meets(reaction.shows) ? Host::REF_SUCCEED : Host::REF_DONTCARE;
}

void VitraneShatter::keepCompanionsInStep(Param param, Host::TimeValue t) {
    const ParamReader read(*this, t);
    const QuietWrites quiet(*this);
    for (const OrderedPair& pair : orderedPairs) {
        if (param == pair.low || param == pair.high) keepOrdered(*paramBlock(), pair, param, t);
    }
    if (!Host::theHold.Holding() || !read.isOn(lock_spin)) return;
    for (const auto& counts : lockedCounts) {
        if (std::ranges::count(counts, param) == 0) continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (counts[axis] == param) continue;
            PBSetInt(*this, counts[axis], t, scaledCount(read.integer(param), lockRatios[axis]));
        }
    }
}

void VitraneShatter::startAction(Param button, Host::TimeValue t) {
    if (button == button_reset) requestReset();
    if (button == damage_opt_snapshot) SnapshotFragments(t);
    if (button == explode_go) ExplodeFragments(t);
}

void VitraneShatter::requestReset() {
    SetResetPending(true);
    SetJustLoaded(false);
    // No change is looked at until the reset has run, so not even the input can be trusted then.
    settingsReplaced();
}

void VitraneShatter::settingsReplaced() {
    seedsCurrent_ = false;
    forEachEngine(InvalidateInput);
    forEachEngine(InvalidateFrVertices);
    NotifyDependents(Host::FOREVER, Host::PART_ALL, Host::REFMSG_CHANGE);
}

void VitraneShatter::gizmoChanged(GizmoId gizmo, Host::TimeValue t) {
    const Invalidation invalidation = invalidationFor(gizmo, {*this, ParamReader(*this, t)});
    if (!invalidation) return;
    forEachEngine(invalidation);
    if (gizmo == GizmoId::Lattice) latticeGizmoChanged(t);
}

void VitraneShatter::latticeGizmoChanged(Host::TimeValue t) {
    const ParamReader read(*this, t);
    const auto type = read.choice<FragmentType>(fragment_type);
    const auto cloud = read.choice<VoronoiType>(voronoi_type);
    // These two clouds are given in world space, and have to enter the gizmo's frame anew.
    const bool custom = type == FragmentType::PointCloud && cloud == VoronoiType::Custom;
    const bool picked = type == FragmentType::PointCloud && cloud == VoronoiType::Object;
    if (custom && ip) carryCustomPoints(t);
    if (custom || picked) return forEachEngine(InvalidateFrVertices);
    if (type != FragmentType::Lattice) return;

    // A move or a scale only cuts a lattice again; a turn rebuilds it. What counts is the axes it
    // was made along, which an evaluation during a drag may have changed, not the gizmo's last
    // message. Keys at other times can turn it at this one too.
    const bool keyed = !gizmoController(GizmoId::Lattice)->track().keys.empty();
    forEachEngine([&](VNShatter& engine) {
        if (keyed || engine.latticeTurnedAway(read)) InvalidateFrVertices(engine);
    });
}

/// Writes the first engine's seeds, which lie in the gizmo's frame, back as the custom points.
void VitraneShatter::carryCustomPoints(Host::TimeValue t) {
    const std::vector<Application> all = applications();
    const auto first = std::ranges::find_if(all, &Application::engine);
    if (first == all.end() || !seedsCurrent_) return;

    // Seeds that came from anywhere else must not take the place of the artist's points, and a
    // gizmo scaled flat must not flatten them for good.
    const FragmentData& data = first->engine->fragmentData;
    const int count = PBCount(*this, voronoi_custom_points);
    const Host::Matrix3 toWorld = CompGizmoMatrix(t, first->node.get(), first->context.get(),
                                                  gizmoController(GizmoId::Lattice));
    if (data.type != FragmentType::PointCloud ||
        data.subType != static_cast<int>(VoronoiType::Custom) ||
        data.seedSet.pointCount() != count || !std::isnormal(ToVNMatrix4(toWorld).determinant())) {
        return;
    }

    const QuietWrites quiet(*this);
    for (int i = 0; i < count; ++i) {
        const Host::Point3 point = ToHostPoint3(data.seedSet.point(i)) * toWorld;
        paramBlock()->SetValue(idOf(voronoi_custom_points), t, point, i);
    }
}

}  // namespace Vitrane::VNShatter
