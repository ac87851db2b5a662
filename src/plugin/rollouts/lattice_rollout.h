#pragma once

#include <optional>

#include "plugin/rollouts/node_picker.h"
#include "plugin/rollouts/rollout_proc.h"
#include "plugin/rollouts/type_layout.h"

namespace Vitrane::VNShatter {

/// The procedure of the Lattice rollout.
class ModDlgProcMain final : public RolloutProc {
public:
    using RolloutProc::RolloutProc;

    /// Refills the object list and, when a type button has been pressed, lays the rollout out anew.
    /// A type that a script has set shows only when the rollout is next opened.
    void UpdateState(Host::TimeValue t);

private:
    void initialize(const Event& event) override;
    bool command(const Event& event) override;
    void spinnerTouched(const Event& event) override { captureLockRatios(event); }
    bool followsDrags(const Event& event) const override;

    void UpdateLayout(Win::Dialog& dialog);
    void SelectTypeButton(Host::TimeValue t, TypeChoice type);
    void captureLockRatios(const Event& event);

    VNVoronoiNodePicker picker_{modifier_};
    std::optional<TypeLayout> layout_;  ///< From `WM_INITDIALOG` on.
    bool layoutValid_ = false;
};

}  // namespace Vitrane::VNShatter
