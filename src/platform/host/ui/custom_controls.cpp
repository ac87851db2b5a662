/*
 * Implements the buttons, toolbar, edit field and spinner of the rollouts. User actions change the
 * control's own state first and then send a message to the dialog, while the program's setters
 * such as `SetValue` only change what is shown. An edit and its spinner point at each other: typed
 * text goes through the spinner's limits and comes back as formatted text.
 */
#include "platform/host/ui/custom_controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Host {
namespace {

// Gives five significant digits and marks whole floats as such: 2 becomes "2.0", 0.25 stays, and
// 1234567 becomes "1.2346e+06", whose exponent already keeps it from getting ".0".
std::string numberText(double value, bool integral) {
    if (integral) return std::to_string(std::llround(value));
    constexpr int digits = 5;
    char text[32];
    char* end = std::to_chars(text, std::end(text), value, std::chars_format::general, digits).ptr;
    const std::string number(text, end);
    return number.find_first_not_of("-0123456789") == std::string::npos ? number + ".0" : number;
}

}  // namespace

void ICustButton::SetImage(const Win::ImageList& list, const ButtonImages& images, Win::Size size) {
    imageList_ = list;
    images_ = images;
    imageSize_ = size;
}

int ICustButton::image() const {
    if (IsEnabled()) return IsChecked() ? images_.pressed : images_.released;
    return IsChecked() ? images_.disabledPressed : images_.disabledReleased;
}

void ICustButton::click() {
    if (type_ == ButtonType::Check) checked_ = !checked_;
    sendCommand(Win::BN_CLICKED);
}

ICustButton& ICustToolbar::AddTool(int id, const Win::ImageList& list, const ButtonImages& images) {
    constexpr int gap = 6;
    const auto [width, height] = list.imageSize();

    auto owned = std::make_unique<ICustButton>();
    ICustButton& button = *owned;
    button.SetImage(list, images, list.imageSize());
    addChild(std::move(owned), id, {0, (rect().height - height) / 2, width, height});

    // Starting at minus one gap cancels the gap counted after the last tool: three 16-pixel tools
    // give -6 + 3 * 22 = 60, so in a 100-pixel toolbar they start at 20, 42 and 64.
    int rowWidth = -gap;
    for (const auto& tool : children()) rowWidth += tool->rect().width + gap;
    int left = (rect().width - rowWidth) / 2;
    for (const auto& tool : children()) {
        Win::Rect place = tool->rect();
        place.left = left;
        tool->SetWindowPos(place);
        left = place.right() + gap;
    }
    return button;
}

void ICustEdit::commit() {
    if (!spinner_) return;
    const std::string& text = GetText();
    const char* end = text.data() + text.size();
    double value = 0;
    const auto parsed = std::from_chars(text.data(), end, value);
    // The whole text must be a number, so "12abc" is refused although its start parses.
    if (parsed.ec == std::errc{} && parsed.ptr == end) spinner_->enter(value);

    // What is no number, or one out of bounds, gives way to the spinner's value.
    spinner_->SetValue(spinner_->value());
}

void ISpinnerControl::LinkToEdit(ICustEdit& edit) {
    edit_ = &edit;
    edit.spinner_ = this;
}

void ISpinnerControl::SetValue(double value) {
    value_ = value;
    if (edit_) edit_->SetText(numberText(value, limits_.integral));
}

void ISpinnerControl::press() {
    held_ = true;
    SendMessage({.id = CC_SPINNER_BUTTONDOWN, .controlId = id()});
}

void ISpinnerControl::enter(double value) {
    // NaN would pass through the clamp, as it compares false with both limits.
    if (std::isnan(value)) return;
    // The value is stored before the message goes out, because the receiver reads it back with
    // `value()`. With integral limits 0 to 100, 2.6 becomes 3 and 250 becomes 100.
    SetValue(std::clamp(limits_.integral ? std::round(value) : value, limits_.low, limits_.high));
    SendMessage({.id = CC_SPINNER_CHANGE, .controlId = id()});
}

void ISpinnerControl::release(bool accept) {
    held_ = false;
    SendMessage({.id = CC_SPINNER_BUTTONUP, .controlId = id(), .argument = accept});
}

}  // namespace Host
