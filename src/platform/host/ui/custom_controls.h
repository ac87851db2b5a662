#pragma once

#include "platform/host/ui/colors.h"
#include "platform/windows/controls.h"

namespace Host {

/// What a spinner tells its dialog. The button-up's argument is 0 when the drag was cancelled.
enum SpinnerMessage : int {
    CC_SPINNER_CHANGE = Win::WM_USER + 600,
    CC_SPINNER_BUTTONDOWN,
    CC_SPINNER_BUTTONUP,
};

enum class ButtonType {
    Push,   ///< Springs back.
    Check,  ///< Stays pressed until the next click.
};

/// Which images of a list a button shows in its four states.
struct ButtonImages {
    int released = 0;
    int pressed = 0;
    int disabledReleased = released;
    int disabledPressed = pressed;
};

class ICustButton final : public Win::Window {
public:
    ButtonType type() const { return type_; }
    void SetType(ButtonType type) { type_ = type; }

    /// A push button is never checked.
    bool IsChecked() const { return checked_ && type_ == ButtonType::Check; }
    void SetCheck(bool on) { checked_ = on; }

    /// The colour of its face while it is checked.
    Win::Color highlightColor() const { return highlightColor_; }
    void SetHighlightColor(Win::Color color) { highlightColor_ = color; }

    /// From now on the button shows the middle `size` pixels of an image in place of its text.
    void SetImage(const Win::ImageList& list, const ButtonImages& images, Win::Size size);
    const Win::ImageList& imageList() const { return imageList_; }
    Win::Size imageSize() const { return imageSize_; }
    /// The image for the state that the button is in.
    int image() const;

    /// The user's click.
    void click();

private:
    ButtonType type_ = ButtonType::Check;
    bool checked_ = false;
    Win::Color highlightColor_ = Colors::highlight;
    Win::ImageList imageList_;
    ButtonImages images_;
    Win::Size imageSize_;
};

/// A row of picture buttons, whose commands go to the toolbar's dialog.
class ICustToolbar final : public Win::Window {
public:
    /// Appends a check button as large as the list's images. The buttons stay centred.
    ICustButton& AddTool(int id, const Win::ImageList& list, const ButtonImages& images);
};

/// A field that only the program writes to.
class ICustStatus final : public Win::Window {};

class ISpinnerControl;

/// The field in which a spinner shows its value and the user types one.
class ICustEdit final : public Win::Edit {
private:
    friend class ISpinnerControl;

    void commit() override;

    ISpinnerControl* spinner_ = nullptr;
};

/// A pair of arrows that the user drags to change a number.
class ISpinnerControl final : public Win::Window {
public:
    struct Limits {
        double low = 0;
        double high = 100;
        bool integral = false;
    };

    /// They bound what the user enters, not what the program shows.
    void SetLimits(const Limits& limits) { limits_ = limits; }
    /// The two must belong to one dialog.
    void LinkToEdit(ICustEdit& edit);

    double value() const { return value_; }
    void SetValue(double value);

    // The user's side. A value that is entered between a press and its release is a step of a drag.
    void press();
    void enter(double value);
    void release(bool accept);
    bool held() const { return held_; }

private:
    Limits limits_;
    ICustEdit* edit_ = nullptr;
    double value_ = 0;
    bool held_ = false;
};

}  // namespace Host
