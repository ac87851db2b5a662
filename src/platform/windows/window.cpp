/*
 * Builds dialogs from templates and routes messages through the window tree. The Dialog
 * constructor makes each control and links it to its parent through addChild. From then on a
 * message climbs the parent links until a Dialog hands it to its procedure, while find goes down
 * the same tree by id.
 */
#include "platform/windows/window.h"

namespace Win {
namespace {

// A dialog unit is a quarter of the width of the font's cell and an eighth of its height.
constexpr Size fontCell{8, 14};

// Adding half the divisor rounds to the nearest pixel: 5 units down give (5 * 14 + 4) / 8 = 9, for
// 8.75.
Rect toPixels(const Rect& rect) {
    const auto across = [](int units) { return (units * fontCell.width + 2) / 4; };
    const auto down = [](int units) { return (units * fontCell.height + 4) / 8; };
    return {across(rect.left), down(rect.top), across(rect.width), down(rect.height)};
}

}  // namespace

bool Window::SendMessage(const Message& message) {
    return parent_ && parent_->SendMessage(message);
}

void Window::addChild(std::unique_ptr<Window> child, int id, const Rect& rect) {
    child->parent_ = this;
    child->id_ = id;
    child->rect_ = rect;
    children_.push_back(std::move(child));
}

Window* Window::find(int id) const {
    // Several controls may share this id, so a search for it would return an arbitrary one.
    if (id == noControlId) return nullptr;
    for (const auto& child : children_) {
        if (child->id_ == id) return child.get();
        if (Window* found = child->find(id)) return found;
    }
    return nullptr;
}

Dialog::Dialog(const DialogTemplate& source, Procedure procedure)
    : procedure_(std::move(procedure)) {
    SetWindowPos(toPixels({0, 0, source.size.width, source.size.height}));
    for (const ControlTemplate& item : source.controls) {
        std::unique_ptr<Window> control = item.create();
        control->SetText(std::string(item.text));
        addChild(std::move(control), item.id, toPixels(item.rect));
    }
}

void Dialog::showControl(int id, bool on) {
    if (Window* control = GetDlgItem(id)) control->Show(on);
}

void Dialog::enableControl(int id, bool on) {
    if (Window* control = GetDlgItem(id)) control->Enable(on);
}

}  // namespace Win
