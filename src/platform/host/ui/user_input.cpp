/*
 * Plays the artist's actions on the command panel and viewports through the same controls and pick
 * modes that the host uses. Each action finds its control by id, works it, and then lets the host
 * idle. Since idling may remove rollouts, a control is looked up afresh for each action, and
 * `SpinnerDrag` keeps only an id.
 */
#include "platform/host/ui/user_input.h"

#include <stdexcept>

#include "platform/host/scene/interface.h"
#include "platform/host/ui/param_map.h"
#include "platform/host/ui/pick_mode.h"

namespace Host {
namespace {

// When several rollouts have the id, the topmost one wins.
IParamMap2* rolloutWith(int controlId) {
    for (const auto& rollout : GetCOREInterface()->rollouts())
        if (rollout->GetHWnd().GetDlgItem(controlId)) return rollout.get();
    return nullptr;
}

template <class Control>
Control& reach(int id) {
    // A control of another kind gives null here and counts as missing.
    Control* control = FindControl<Control>(id);
    if (!control || !control->IsVisible() || !control->IsEnabled()) {
        throw std::logic_error("control " + std::to_string(id) + " is out of the artist's reach");
    }
    // Cannot be null, because the lookup above has just found the control in a rollout.
    rolloutWith(id)->SetOpen(true);
    return *control;
}

// The host may close the rollouts as it catches up, so no control is touched after this.
void catchUp() {
    GetCOREInterface()->Idle();
}

}  // namespace

Win::Window* FindControl(int id) {
    IParamMap2* rollout = rolloutWith(id);
    return rollout ? rollout->GetHWnd().GetDlgItem(id) : nullptr;
}

void ClickButton(int id) {
    reach<ICustButton>(id).click();
    catchUp();
}

void TypeText(int id, std::string_view text) {
    reach<Win::Edit>(id).type(text);
    catchUp();
}

void ChooseItem(int listId, int index) {
    reach<Win::DropDownList>(listId).choose(index);
    catchUp();
}

void ChooseMap(int buttonId, std::shared_ptr<Texmap> map) {
    ICustButton& button = reach<ICustButton>(buttonId);
    // Set only once the button is known to be in reach, so a throw leaves the browser alone. The
    // click asks for the map before it returns, after which the panel has no browser.
    GetCOREInterface()->SetMapBrowser([map](const std::string&) { return map; });
    button.click();
    GetCOREInterface()->SetMapBrowser(nullptr);
    catchUp();
}

SpinnerDrag::SpinnerDrag(int id) : id_(id) {
    reach<ISpinnerControl>(id).press();
}

SpinnerDrag::~SpinnerDrag() {
    // After `release` or `cancel` the spinner is no longer held, so this does nothing.
    if (ISpinnerControl* spinner = heldSpinner()) spinner->release(false);
}

void SpinnerDrag::moveTo(double value) {
    if (ISpinnerControl* spinner = heldSpinner()) spinner->enter(value);
    catchUp();
}

ISpinnerControl* SpinnerDrag::heldSpinner() const {
    auto* spinner = FindControl<ISpinnerControl>(id_);
    // The held flag tells a running drag from a rebuilt rollout whose spinner has the same id but
    // was not pressed.
    return spinner && spinner->held() ? spinner : nullptr;
}

void SpinnerDrag::end(bool accept) {
    if (ISpinnerControl* spinner = heldSpinner()) spinner->release(accept);
    catchUp();
}

bool ClickNode(INode* node) {
    PickModeCallback* mode = GetCOREInterface()->GetCurPickMode();
    const ViewportClick click{node};
    if (!mode || !mode->HitTest(click)) return false;
    // `Pick` runs first in either case; a mode for single picks then ends even if it answered
    // false.
    if (mode->Pick(click) || !mode->AllowsRepeatedPicks()) GetCOREInterface()->ClearPickMode();
    catchUp();
    return true;
}

void RightClickViewport() {
    // Without a mode the click has no effect except that the host still idles.
    PickModeCallback* mode = GetCOREInterface()->GetCurPickMode();
    if (mode && mode->RightClick()) GetCOREInterface()->ClearPickMode();
    catchUp();
}

}  // namespace Host
