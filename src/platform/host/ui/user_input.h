#pragma once

#include <memory>
#include <string_view>

#include "platform/host/ui/custom_controls.h"

/// The artist's hands on the command panel and the viewports.
///
/// An action opens the control's rollout, works the control and lets the host catch up, which
/// evaluates whatever changed. It throws `std::logic_error` when the panel has no such control, or
/// the control is hidden or disabled.
namespace Host {

class INode;
class Texmap;

/// The control with that id in any rollout of the command panel, or null.
Win::Window* FindControl(int id);

template <class Control>
Control* FindControl(int id) {
    return dynamic_cast<Control*>(FindControl(id));
}

void ClickButton(int id);
/// Into a text field, or the edit field of a spinner.
void TypeText(int id, std::string_view text);
void ChooseItem(int listId, int index);
/// Clicks a map button and answers the browser with `map`.
void ChooseMap(int buttonId, std::shared_ptr<Texmap> map);

/// A drag of a spinner, from the press of the mouse button to its release.
class SpinnerDrag {
public:
    explicit SpinnerDrag(int id);
    /// Cancels a drag that was not released.
    ~SpinnerDrag();
    SpinnerDrag(const SpinnerDrag&) = delete;
    SpinnerDrag& operator=(const SpinnerDrag&) = delete;

    void moveTo(double value);
    void release() { end(true); }
    /// Puts the value back and leaves no undo entry.
    void cancel() { end(false); }

private:
    /// Null once the drag is over, or the rollout is gone.
    ISpinnerControl* heldSpinner() const;
    void end(bool accept);

    int id_;
};

/// Clicks on a node in a viewport, or on empty space. True when a pick mode took the node.
bool ClickNode(INode* node);
void RightClickViewport();

}  // namespace Host
