#include "platform/windows/keyboard.h"

#include <array>
#include <atomic>

#include <unistd.h>

namespace Win {
namespace {

constexpr unsigned down = 1;
constexpr unsigned pressedSinceLastQuery = 2;

constinit std::array<std::atomic<unsigned>, 2> keys{};
static_assert(std::atomic<unsigned>::is_always_lock_free, "signal handlers press keys");

const FrameWindow ownFrame{static_cast<ProcessId>(getpid())};
constinit std::atomic<const FrameWindow*> foreground{&ownFrame};

std::atomic<unsigned>& stateOf(Key key) {
    return keys[static_cast<std::size_t>(key)];
}

}  // namespace

void pressKey(Key key) noexcept {
    stateOf(key) |= down | pressedSinceLastQuery;
}

void releaseKey(Key key) noexcept {
    stateOf(key) &= ~down;
}

bool GetKeyState(Key key) noexcept {
    return (stateOf(key) & down) != 0;
}

bool GetAsyncKeyState(Key key) noexcept {
    // Workers poll this in tight loops: without a press, nobody writes to the cache line.
    std::atomic<unsigned>& state = stateOf(key);
    return state != 0 && state.fetch_and(~pressedSinceLastQuery) != 0;
}

ProcessId GetCurrentProcessId() noexcept {
    return ownFrame.process;
}

const FrameWindow* mainWindow() noexcept {
    return &ownFrame;
}

const FrameWindow* GetForegroundWindow() noexcept {
    return foreground;
}

void SetForegroundWindow(const FrameWindow* window) noexcept {
    foreground = window;
}

ProcessId GetWindowThreadProcessId(const FrameWindow* window) noexcept {
    return window ? window->process : 0;
}

}  // namespace Win
