#pragma once

#include <functional>
#include <string>

#include "platform/windows/resources.h"

/// Windows without a display: they keep all the state that a display would show, and send the
/// messages that the user's input causes. What the program sets on a window sends nothing.
namespace Win {

enum MessageId : int {
    WM_INITDIALOG,
    WM_COMMAND,
    WM_USER = 0x400,  ///< Custom controls number their own messages from here.
};

/// What a `WM_COMMAND` reports.
enum Notification { BN_CLICKED, CBN_SELCHANGE, EN_SETFOCUS, EN_CHANGE, EN_KILLFOCUS };

struct Message {
    int id = WM_COMMAND;
    int controlId = noControlId;
    Notification notification = BN_CLICKED;
    int argument = 0;  ///< Each message gives it a meaning of its own.
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    int id() const { return id_; }

    /// In pixels, from the parent's top left corner.
    const Rect& rect() const { return rect_; }
    void SetWindowPos(const Rect& rect) { rect_ = rect; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    const std::string& tooltip() const { return tooltip_; }
    void SetTooltip(std::string text) { tooltip_ = std::move(text); }

    /// A window is visible, or enabled, only while its parent is.
    bool IsVisible() const { return shown_ && (!parent_ || parent_->IsVisible()); }
    bool IsEnabled() const { return enabled_ && (!parent_ || parent_->IsEnabled()); }
    void Show(bool on) { shown_ = on; }
    void Enable(bool on) { enabled_ = on; }

    /// From the back to the front.
    const std::vector<std::unique_ptr<Window>>& children() const { return children_; }

    /// The window with that id, however deep inside this one; null unless it is a `Control`.
    template <class Control = Window>
    Control* GetDlgItem(int id) const {
        return dynamic_cast<Control*>(find(id));
    }

    /// Delivers a message to the dialog that this window is, or is part of. True when the dialog's
    /// procedure says that it has handled it.
    virtual bool SendMessage(const Message& message);

protected:
    void addChild(std::unique_ptr<Window> child, int id, const Rect& rect);
    void sendCommand(Notification notification) { SendMessage({WM_COMMAND, id_, notification}); }

private:
    Window* find(int id) const;

    Window* parent_ = nullptr;
    int id_ = noControlId;
    Rect rect_;
    std::string text_;
    std::string tooltip_;
    bool shown_ = true;
    bool enabled_ = true;
    std::vector<std::unique_ptr<Window>> children_;
};

class Dialog final : public Window {
public:
    using Procedure = std::function<bool(const Message&)>;

    /// Makes the template's controls, shown and enabled.
    Dialog(const DialogTemplate& source, Procedure procedure);

    bool SendMessage(const Message& message) override { return procedure_(message); }

    /// Each skips a control that the dialog lacks.
    void showControl(int id, bool on);
    void enableControl(int id, bool on);

private:
    Procedure procedure_;
};

}  // namespace Win
