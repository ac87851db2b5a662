#pragma once

#include "platform/host/params/param_desc.h"
#include "platform/host/ui/pick_mode.h"

namespace Vitrane::VNShatter {

class VitraneShatter;

/// Whether a node may join the Object cloud's list: it does not depend on the modifier, is not
/// listed yet, and is a shape, a particle system or geometry.
bool IsValidVoronoiSourceNode(Host::INode& node, VitraneShatter& modifier);

/// Holds scripts to the same test as the picker.
class VNVoronoiNodeValidator final : public Host::PBValidator {
public:
    bool Validate(const Host::PB2Value& value, Host::ReferenceTarget* owner, Host::ParamID id,
                  int index) const override;
};

/// The pick mode behind the Lattice rollout's Pick button. Each click adds a node to the Object
/// cloud's list, and ends the mode unless Shift is held. One mode makes at most one undo entry.
class VNVoronoiNodePicker final : public Host::PickModeCallback, public Host::PickNodeCallback {
public:
    explicit VNVoronoiNodePicker(VitraneShatter& modifier) : modifier_(modifier) {}

    /// Starts the mode, or ends it when it is running.
    void toggle();
    /// The artist has turned to another control: the next pick is the last, even with Shift held.
    void disarm() { pickArmed_ = false; }

    void EnterMode() override;
    void ExitMode() override;
    bool HitTest(const Host::ViewportClick& click) override;
    bool Pick(const Host::ViewportClick& click) override;
    bool RightClick() override { return true; }
    bool AllowsRepeatedPicks() const override { return pickArmed_; }
    bool Filter(Host::INode& node) override { return IsValidVoronoiSourceNode(node, modifier_); }

private:
    void showPicking(bool on) const;

    VitraneShatter& modifier_;
    bool pickArmed_ = false;
    int pickCount_ = 0;  ///< The undo hold is open from the first pick on.
};

}  // namespace Vitrane::VNShatter
