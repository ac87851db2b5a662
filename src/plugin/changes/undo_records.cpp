/*
 * Undoes and redoes two kinds of edit: a reset of the settings and a change of the object list. A
 * reset record is filled before the reset overwrites anything; undo writes the old state back,
 * while redo just requests another reset. A list record keeps both versions of the list and writes
 * one or the other. Parameters are written under `QuietWrites`, and the code then reports the
 * change itself in one go.
 */
#include "plugin/changes/undo_records.h"

#include "engine/bridge/host_bridge.h"
#include "pipeline/shatter.h"
#include "platform/host/animation/control.h"
#include "plugin/changes/invalidation.h"
#include "plugin/modifier.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

/// The parameters that a reset fits for the current type.
std::vector<Param> fittedParams(const ParamReader& read) {
    const auto type = read.choice<FragmentType>(fragment_type);
    if (type == FragmentType::Lattice) {
        switch (read.choice<TetraType>(tetra_type)) {
            case TetraType::Five: return {num_cubes_x, num_cubes_y, num_cubes_z};
            case TetraType::Twelve:
                return {fragment_density_x, fragment_density_y, fragment_density_z};
        }
    } else if (type == FragmentType::PointCloud) {
        switch (read.choice<VoronoiType>(voronoi_type)) {
            case VoronoiType::Random: return {voronoi_irr_num};
            case VoronoiType::Custom: return {voronoi_custom_points, voronoi_custom_selection};
            case VoronoiType::Radial:
                return {voronoi_rad_rings_count, voronoi_rad_rays_count, voronoi_rad_radius};
            case VoronoiType::Object: return {};
            case VoronoiType::Uniform: return {voronoi_uni_num};
        }
    }
    // Types without a case of their own end here. The record then holds no parameter values, just
    // gizmos and boxes.
    return {};
}

}  // namespace

std::unique_ptr<Host::RestoreObj> VitraneShatter::BeginResetUndo(Host::TimeValue t) {
    // Holds nest, so accepting this one never closes a hold that someone else has open.
    Host::theHold.Begin();
    // Even after `Begin` nothing may be held; `Cancel` then balances the `Begin`, and null tells
    // the caller that there is no record. Otherwise the hold stays open on return, and the caller
    // owns the record and has to close the hold.
    if (!Host::theHold.Holding()) {
        Host::theHold.Cancel();
        return nullptr;
    }
    auto record = std::make_unique<ResetRestore>(*this);
    record->Capture(t);
    return record;
}

ResetRestore::ResetRestore(VitraneShatter& modifier) : modifier_(Host::share(modifier)) {}

// Appends without clearing, so call it once per record and before the reset.
void ResetRestore::Capture(Host::TimeValue t) {
    for (const Param param : fittedParams(ParamReader(*modifier_, t))) {
        values_.emplace_back(param, modifier_->paramBlock()->entries(idOf(param)));
    }
    for (const GizmoId gizmo : allGizmos) {
        // The whole track is kept, not just the value at `t`.
        gizmos_.emplace_back(gizmo, modifier_->gizmoController(gizmo)->track());
    }
    for (const auto& [node, context, engine] : modifier_->applications()) {
        if (engine) contextBoxes_.emplace_back(context, engine->modContextBox);
    }
}

void ResetRestore::Restore(bool) {
    // With a reset pending, the gizmos' messages are not looked at either.
    modifier_->SetResetPending(true);
    {
        const QuietWrites quiet(*modifier_);
        for (const auto& [param, entries] : values_) {
            modifier_->paramBlock()->setEntries(idOf(param), entries);
        }
    }
    for (const auto& [gizmo, track] : gizmos_) modifier_->gizmoController(gizmo)->setTrack(track);
    for (const auto& [weakContext, box] : contextBoxes_) {
        // Contexts are held weakly: one that has gone since the capture, or that has no engine, is
        // skipped.
        const std::shared_ptr<Host::ModContext> context = weakContext.lock();
        if (VNShatter* engine = context ? engineOf(*context) : nullptr) engine->modContextBox = box;
    }
    // A redo that no evaluation has carried out yet is called off too.
    modifier_->SetResetPending(false);
    modifier_->SetSkipResetUndo(false);
    // Comes last, when values, tracks and boxes are back and no reset is pending.
    modifier_->settingsReplaced();
}

void ResetRestore::Redo() {
    // Set ahead of the request, so that the reset finds the flag whenever an evaluation carries it
    // out.
    modifier_->SetSkipResetUndo(true);
    modifier_->requestReset();
}

// Call it before the list changes, because the constructor copies the list as it stands. After
// three changes in one hold there is one record, and undo goes back to before the first.
void Restore_ObjectChange::hold(VitraneShatter& modifier) {
    if (!Host::theHold.Holding() || modifier.TestAFlag(Host::A_HELD)) return;
    Host::theHold.Put(std::make_unique<Restore_ObjectChange>(modifier));
    modifier.SetAFlag(Host::A_HELD);
}

Restore_ObjectChange::Restore_ObjectChange(VitraneShatter& modifier)
    : modifier_(Host::share(modifier)), undoList_(currentList()) {}

void Restore_ObjectChange::Restore(bool isUndo) {
    // The present list has to be copied before `write` replaces it, or `Redo` would have nothing
    // to write.
    if (isUndo) redoList_ = currentList();
    write(undoList_);
}

void Restore_ObjectChange::EndHold() {
    // Lets the next hold take a record of its own.
    modifier_->ClearAFlag(Host::A_HELD);
}

const Host::IParamBlock2::Entries& Restore_ObjectChange::currentList() const {
    return modifier_->paramBlock()->entries(idOf(voronoi_object_obj_list));
}

void Restore_ObjectChange::write(const Host::IParamBlock2::Entries& list) {
    {
        const QuietWrites quiet(*modifier_);
        modifier_->paramBlock()->setEntries(idOf(voronoi_object_obj_list), list);
    }
    // The engines are made stale first, so that an evaluation set off by the message finds them
    // that way.
    modifier_->forEachEngine(InvalidateFrVertices);
    modifier_->NotifyDependents(Host::FOREVER, Host::PART_ALL, Host::REFMSG_CHANGE);
}

}  // namespace Vitrane::VNShatter
