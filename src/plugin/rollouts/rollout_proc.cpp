/*
 * Routes the messages of a rollout's dialog to the hooks that a subclass overrides, and dresses
 * and sets custom buttons. Each message is packed with a parameter reader into an event. Set-up
 * and commands go straight to a hook, while a spinner's press and release are also reported to the
 * modifier. After a release, dependents are notified only if the drag left something to evaluate.
 */
#include "plugin/rollouts/rollout_proc.h"

#include "platform/windows/module.h"
#include "plugin/library.h"
#include "plugin/modifier.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {
namespace {

using Host::ButtonType;

constexpr Win::Color highlight{255, 96, 0};

struct ButtonLook {
    ButtonStyle style;
    ButtonType type;
    const ImageStrip* strip = nullptr;
    Host::ButtonImages images;
    Win::Size size;
};

// The four image numbers stand for released, pressed, disabled released and disabled pressed. A
// switch thus shows image 0 when off, 1 when on and 2 whenever it is disabled. Each ButtonStyle
// needs a row, since dressButton dereferences the search result directly.
constexpr ButtonLook looks[] = {
    {ButtonStyle::Check, ButtonType::Check},
    {ButtonStyle::Push, ButtonType::Push},
    {ButtonStyle::Switch, ButtonType::Check, &Images::switches, {0, 1, 2, 2}, {54, 16}},
    {ButtonStyle::Interactive, ButtonType::Check, &Images::tools, {0, 0, 1, 1}, {22, 22}},
    {ButtonStyle::Lock, ButtonType::Check, &Images::tools, {2, 3, 2, 3}, {18, 18}},
};

}  // namespace

bool RolloutProc::DlgProc(Host::TimeValue t, Win::Dialog& dialog, const Win::Message& message) {
    // This comes before the event, whose reader is built from the modifier.
    if (!modifier_.ip || !modifier_.paramBlock()) return false;
    const Event event{t, dialog, message.controlId, message.notification,
                      ParamReader(modifier_, t)};

    switch (message.id) {
        case Win::WM_INITDIALOG: initialize(event); break;
        case Win::WM_COMMAND:
            // A marker sets the button's check and stops here, without reaching command().
            if (message.argument != uncheckMarker && message.argument != checkMarker) {
                return command(event);
            }
            setButtonCheck(dialog, message.controlId, message.argument == checkMarker);
            break;
        case Host::CC_SPINNER_BUTTONDOWN:
            spinnerTouched(event);
            modifier_.holdSpinner();
            break;
        case Host::CC_SPINNER_BUTTONUP:
            spinnerTouched(event);
            spinnerReleased(event);
            break;
    }
    return false;
}

void RolloutProc::spinnerReleased(const Event& event) {
    // The release comes first, so that the evaluation asked for below no longer finds the spinner
    // held and can glue.
    modifier_.releaseSpinner(event.controlId);
    constexpr Host::PartID shape = Host::PART_TOPO | Host::PART_GEOM;
    if (!followsDrags(event)) {
        // This change names no parameter, so the modifier takes it for the released spinner's.
        modifier_.paramBlock()->NotifyDependents(Host::FOREVER, shape, Host::REFMSG_CHANGE);
    } else if (modifier_.paramBlock()->GetInt(idOf(Param::mesh_glue))) {
        // Nothing is stale, but gluing has waited for the release and needs an evaluation.
        modifier_.NotifyDependents(Host::FOREVER, shape, Host::REFMSG_CHANGE);
    }
}

void dressButton(Win::Dialog& dialog, ButtonStyle style, int id) {
    auto* button = dialog.GetDlgItem<Host::ICustButton>(id);
    if (!button) return;
    const ButtonLook& look = *std::ranges::find(looks, style, &ButtonLook::style);
    button->SetType(look.type);
    button->SetHighlightColor(highlight);
    if (look.strip) button->SetImage(ownImages(*look.strip), look.images, look.size);
}

void dressButtons(Win::Dialog& dialog, ButtonStyle style, std::initializer_list<Param> params) {
    for (const Param param : params) dressButton(dialog, style, controlOf(param));
}

void setButtonCheck(Win::Dialog& dialog, int id, bool on) {
    if (auto* button = dialog.GetDlgItem<Host::ICustButton>(id)) button->SetCheck(on);
}

Win::ImageList ownImages(const ImageStrip& strip) {
    return Win::loadImages(moduleHandle(), strip);
}

}  // namespace Vitrane::VNShatter
