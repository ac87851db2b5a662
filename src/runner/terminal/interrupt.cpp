#include "runner/terminal/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/windows/keyboard.h"
#include "runner/errors.h"
#include "runner/terminal/escape_key.h"

namespace Vitrane::Runner {
namespace {

std::atomic<bool> interrupted = false;
std::atomic<int> firstSignal = 0;  // None, for Escape.
std::atomic<int> pendingCleanUps = 0;

ExitStatus statusOf(int signal) {
    switch (signal) {
        case SIGHUP: return exitHungUp;
        case SIGTERM: return exitTerminated;
        default: return exitCancelled;
    }
}

void onInterrupt(int signal) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    if (interrupted.exchange(true) && pendingCleanUps == 0) {
        restoreTerminalModes();
        std::_Exit(statusOf(firstSignal));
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

ExitStatus cancelledStatus() {
    return statusOf(firstSignal);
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
