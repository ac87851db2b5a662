#pragma once

#include <initializer_list>

#include "engine/bridge/host_bridge.h"
#include "platform/host/ui/custom_controls.h"
#include "platform/host/ui/param_map.h"
#include "resources/bitmap_ids.h"

namespace Vitrane::VNShatter {

class VitraneShatter;

/// Arguments of a button's `WM_COMMAND` that ask for its state to be set. A click carries neither.
enum ButtonMarker : int { uncheckMarker = 1623, checkMarker = 1624 };

/// What the procedures of all rollouts share: they rest while the modifier is not being edited,
/// obey the button markers, and tell the modifier when a spinner is held and released.
class RolloutProc : public Host::ParamMap2UserDlgProc {
public:
    explicit RolloutProc(VitraneShatter& modifier) : modifier_(modifier) {}

    bool DlgProc(Host::TimeValue t, Win::Dialog& dialog, const Win::Message& message) final;

protected:
    /// One message on its way through a procedure.
    struct Event {
        Host::TimeValue t;
        Win::Dialog& dialog;
        int controlId;
        Win::Notification notification;
        ParamReader read;
    };

    virtual void initialize(const Event& event) = 0;
    /// True when the command has been handled.
    virtual bool command(const Event&) { return false; }
    /// A spinner is pressed or released.
    virtual void spinnerTouched(const Event&) {}
    /// Whether each step of a drag gives the final result, so that the release has nothing to add.
    virtual bool followsDrags(const Event&) const { return true; }

    VitraneShatter& modifier_;

private:
    void spinnerReleased(const Event& event);
};

enum class ButtonStyle {
    Check,
    Push,
    Switch,       ///< A slider that shows off or on.
    Interactive,  ///< Lets a stage follow the drags of its spinners and gizmos.
    Lock,
};

/// Gives buttons their type, colour and images. One that the dialog lacks is skipped.
void dressButton(Win::Dialog& dialog, ButtonStyle style, int id);
void dressButtons(Win::Dialog& dialog, ButtonStyle style, std::initializer_list<Param> params);

void setButtonCheck(Win::Dialog& dialog, int id, bool on);

/// Images from the library's own resources.
Win::ImageList ownImages(const ImageStrip& strip);

}  // namespace Vitrane::VNShatter
