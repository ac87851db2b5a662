/*
 * Runs the Lattice rollout: dresses its buttons and turns clicks into type changes, picks and
 * edits of the object list. A type button clears `layoutValid_` and writes the parameter; the next
 * `UpdateState` then lays the controls out again. `UpdateLayout` has to run before the first
 * `UpdateState`, as `initialize` does it, because `layout_` is empty until then.
 */
#include "plugin/rollouts/lattice_rollout.h"

#include <utility>

#include "platform/windows/keyboard.h"
#include "plugin/modifier.h"
#include "plugin/parameters.h"
#include "plugin/rollouts/object_list.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {

using enum Param;
using enum ButtonStyle;

void ModDlgProcMain::initialize(const Event& event) {
    Win::Dialog& dialog = event.dialog;
    dressButtons(dialog, Check, {fragment_go});
    dressButtons(dialog, Push, {button_reset});
    dressButtons(dialog, Lock, {lock_spin});
    dressButtons(dialog, Switch, {voronoi_rad_restrict_to_plane});
    dressButton(dialog, Check, Ctl::pickObject);
    dressButton(dialog, Push, Ctl::removeObject);
    objectListOf(dialog).setLook(
        {Host::Colors::window, Host::Colors::windowText, ownImages(Images::objectKinds)});

    UpdateLayout(dialog);
    UpdateState(event.t);
}

void ModDlgProcMain::UpdateLayout(Win::Dialog& dialog) {
    layout_.emplace(dialog);
    layoutValid_ = false;
}

void ModDlgProcMain::UpdateState(Host::TimeValue t) {
    modifier_.RefreshObjectList(t);
    // `exchange` marks the layout as valid and yields the old flag, so the controls are laid out
    // once after each type button and not at each evaluation.
    if (!std::exchange(layoutValid_, true)) layout_->ApplyLayout(ParamReader(modifier_, t));
}

bool ModDlgProcMain::command(const Event& event) {
    // Comes first because `toggle` below may arm the picker again; any other command leaves it
    // disarmed.
    picker_.disarm();
    captureLockRatios(event);
    if (const auto type = typeChosenBy(event.controlId)) {
        SelectTypeButton(event.t, *type);
    } else if (event.controlId == Ctl::pickObject) {
        picker_.toggle();
    } else if (event.controlId == Ctl::removeObject && Win::GetKeyState(Win::Key::Shift)) {
        clearObjectList(objectListOf(event.dialog), modifier_);
    } else if (event.controlId == Ctl::removeObject) {
        RemoveSelectedObjects(objectListOf(event.dialog), modifier_);
    }
    return event.controlId == controlOf(fragment_go);
}

bool ModDlgProcMain::followsDrags(const Event& event) const {
    return event.read.isOn(fragment_update);
}

void ModDlgProcMain::SelectTypeButton(Host::TimeValue t, TypeChoice type) {
    // Even when a script has chosen this type already: the rollout still shows another.
    layoutValid_ = false;
    PBSetInt(modifier_, type.param, t, type.value);
}

/// Takes the proportions of the counts as the artist starts to change one of them.
void ModDlgProcMain::captureLockRatios(const Event& event) {
    if (!event.read.isOn(lock_spin)) return;
    for (const auto& counts : lockedCounts) {
        for (const Param touched : counts) {
            if (event.controlId != controlOf(touched) && event.controlId != editOf(touched))
                continue;
            const auto count = [&](Param param) { return float(event.read.integer(param)); };
            // The ratios are relative to the touched count: with 3, 6 and 12 and the second one
            // touched, they become 0.5, 1 and 2.
            for (int axis = 0; axis < 3; ++axis)
                modifier_.lockRatios[axis] = count(counts[axis]) / count(touched);
        }
    }
}

}  // namespace Vitrane::VNShatter
