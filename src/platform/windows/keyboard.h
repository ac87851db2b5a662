#pragma once

#include <cstdint>

/// The keyboard and the question of who is listening to it. Everything here is lock-free, so it may
/// be called from worker threads and from a signal handler.
namespace Win {

enum class Key : std::uint8_t { Shift, Escape };

/// The user's side of the keyboard.
void pressKey(Key key) noexcept;
void releaseKey(Key key) noexcept;

/// Whether the key is down now.
bool GetKeyState(Key key) noexcept;

/// Whether the key is down, or has been pressed since the last call. Only one caller learns of a
/// short press. Costs a single shared read while the key is untouched.
bool GetAsyncKeyState(Key key) noexcept;

using ProcessId = std::uint32_t;

/// The outermost window of some application.
struct FrameWindow {
    ProcessId process = 0;
};

ProcessId GetCurrentProcessId() noexcept;

/// This process's own frame, which starts in the foreground.
const FrameWindow* mainWindow() noexcept;

/// The window that receives the user's input; there may be none.
const FrameWindow* GetForegroundWindow() noexcept;
void SetForegroundWindow(const FrameWindow* window) noexcept;

/// The process that owns the window; 0 for no window.
ProcessId GetWindowThreadProcessId(const FrameWindow* window) noexcept;

}  // namespace Win
