#include "runner/terminal/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/windows/keyboard.h"
#include "runner/errors.h"
#include "runner/exit_status.h"
#include "runner/terminal/escape_key.h"

namespace Vitrane::Runner {
namespace {

std::atomic<bool> interrupted = false;
std::atomic<int> pendingCleanUps = 0;

void onInterrupt(int) {
    if (interrupted.exchange(true) && pendingCleanUps == 0) {
        restoreTerminalModes();
        std::_Exit(exitCancelled);
    }
    cancelRun();
}

}  // namespace

void cancelRun() noexcept {
    interrupted = true;
    // The key is never released: a stage forgets the short presses from before it started.
    Win::pressKey(Win::Key::Escape);
}

void catchSignals() {
    // Without SA_RESTART, so that Ctrl-C also ends a wait for a pipe.
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    // A closed terminal asks the run to end as a request to terminate does, and must leave no
    // staging file behind either.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool wasInterrupted() {
    return interrupted;
}

void throwIfInterrupted() {
    if (interrupted) throw Cancelled{};
}

CleanUpPending::CleanUpPending() {
    ++pendingCleanUps;
}

CleanUpPending::~CleanUpPending() {
    --pendingCleanUps;
}

}  // namespace Vitrane::Runner
