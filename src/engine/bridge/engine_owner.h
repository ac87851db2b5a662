#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/bridge/param_ids.h"
#include "platform/host/maths/interval.h"
#include "platform/host/maths/matrix3.h"

namespace Host {
class Control;
class IParamBlock2;
class LocalModData;
class RestoreObj;
}  // namespace Host

namespace Vitrane::VNShatter {

/// All that the engine knows of the modifier it works for. Host thread only.
class EngineOwner {
public:
    /// Never null.
    virtual Host::IParamBlock2* paramBlock() const = 0;

    /// Null for a number that names no gizmo.
    virtual Host::Control* gizmoController(GizmoId gizmo) const = 0;
    /// Makes a gizmo's controller as new: at the identity and without keys.
    virtual void renewGizmoController(GizmoId gizmo) = 0;
    /// Maps a gizmo's local points into world space, for the node whose context holds `engine`.
    /// The Lattice gizmo contributes no rotation. Empty unless that engine is being evaluated.
    virtual std::optional<Host::Matrix3> gizmoToWorld(const Host::LocalModData& engine,
                                                      Host::TimeValue t, GizmoId gizmo) = 0;

    /// Comes before a fit of the defaults: gives every engine the current box and transform of its
    /// context, and tells those that are not being evaluated that their settings will change.
    virtual void RefreshModContextData() = 0;

    /// Makes the modifier's nodes show their vertex colours, or gives them back the display they
    /// had before. They are shown only while the modifier, Fragment and Clusters are all on.
    virtual void SetPreviewColorDisplay(Host::TimeValue t, bool on) = 0;

    /// Opens the undo hold and captures all that a reset of the defaults is about to overwrite.
    /// Hand the record to `HoldPutAccept` after the reset. Null when the hold cannot be opened.
    virtual std::unique_ptr<Host::RestoreObj> BeginResetUndo(Host::TimeValue t) = 0;

    /// While set, a gizmo's change is ignored by each stage whose interactive switch is off.
    bool GetIgnoreGizmoNotify() const { return ignoreGizmoNotify_; }
    void SetIgnoreGizmoNotify(bool on) { ignoreGizmoNotify_ = on; }

    /// While set, the defaults are due to be fitted, and no change invalidates anything.
    bool GetResetPending() const { return resetPending_; }
    void SetResetPending(bool on) { resetPending_ = on; }

    /// The next reset replays a redo, so it records no undo entry.
    bool GetSkipResetUndo() const { return skipResetUndo_; }
    void SetSkipResetUndo(bool on) { skipResetUndo_ = on; }

    /// The settings come from a scene file, so no defaults may be fitted over them.
    bool GetJustLoaded() const { return justLoaded_; }
    void SetJustLoaded(bool on) { justLoaded_ = on; }

    /// False while the artist holds a spinner.
    bool IsSpinnerIdle() const { return releasedSpinnerId_ >= 0; }
    void holdSpinner() { releasedSpinnerId_ = -1; }
    /// A spinner's id is the id of the parameter it drives.
    void releaseSpinner(int spinnerId) { releasedSpinnerId_ = spinnerId; }
    /// The spinner released last; negative while one is held.
    int releasedSpinnerId() const { return releasedSpinnerId_; }

protected:
    ~EngineOwner() = default;

private:
    int releasedSpinnerId_ = 0;
    bool ignoreGizmoNotify_ = false;
    bool resetPending_ = true;
    bool skipResetUndo_ = false;
    bool justLoaded_ = false;
};

}  // namespace Vitrane::VNShatter
