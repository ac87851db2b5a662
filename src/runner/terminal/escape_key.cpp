#include "runner/terminal/escape_key.h"

#include <atomic>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "runner/terminal/interrupt.h"

namespace Vitrane::Runner {
namespace {

constexpr char escape = '\033';
// How often the reader looks whether it is to stop.
constexpr int spellMilliseconds = 50;

// What a signal handler needs to give the terminal back its modes.
std::atomic<int> changedTerminal = -1;
termios savedModes{};
// The line modes this process set. Another runner in the same pipeline may have set them first,
// and saved ours as its own: whoever finds the modes no longer as it left them restores nothing.
tcflag_t ourLineModes = 0;

bool inForeground(int terminal) {
    return tcgetpgrp(terminal) == getpgrp();
}

/// A key such as an arrow also starts with Escape, but the rest of its sequence comes with it.
bool holdsEscapeKey(const char* bytes, int count) {
    for (int index = 0; index < count; ++index) {
        if (bytes[index] == escape && (index + 1 == count || bytes[index + 1] == escape)) {
            return true;
        }
    }
    return false;
}

}  // namespace

EscapeKey::EscapeKey() {
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (terminal < 0) return;
    termios modes{};
    if (!inForeground(terminal) || tcgetattr(terminal, &modes) != 0) {
        close(terminal);
        return;
    }
    savedModes = modes;
    changedTerminal = terminal;
    // Signals stay on, so that Ctrl-C still reaches the process.
    modes.c_lflag &= ~(ICANON | ECHO);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ourLineModes = modes.c_lflag;
    tcsetattr(terminal, TCSANOW, &modes);
    terminal_ = terminal;
    reader_ = std::jthread([this](const std::stop_token& stop) { read(stop); });
}

EscapeKey::~EscapeKey() {
    if (terminal_ < 0) return;
    reader_.request_stop();
    reader_.join();
    restoreTerminalModes();
    changedTerminal = -1;
    close(terminal_);
}

void EscapeKey::read(const std::stop_token& stop) const {
    pollfd waiting{.fd = terminal_, .events = POLLIN, .revents = 0};
    while (!stop.stop_requested()) {
        if (poll(&waiting, 1, spellMilliseconds) <= 0) continue;
        if (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        // A process moved to the background would be stopped for reading.
        if (!inForeground(terminal_)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(spellMilliseconds));
            continue;
        }
        char bytes[64];
        const auto count = ::read(terminal_, bytes, sizeof bytes);
        if (count > 0 && holdsEscapeKey(bytes, static_cast<int>(count))) cancelRun();
    }
}

void restoreTerminalModes() noexcept {
    const int terminal = changedTerminal;
    termios current{};
    if (terminal < 0 || tcgetattr(terminal, &current) != 0) return;
    if (current.c_lflag == ourLineModes) tcsetattr(terminal, TCSANOW, &savedModes);
}

}  // namespace Vitrane::Runner
