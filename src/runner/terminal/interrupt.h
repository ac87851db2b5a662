#pragma once

#include "runner/exit_status.h"

namespace Vitrane::Runner {

/// From now on Ctrl-C, a request to terminate, or the loss of the terminal holds the Escape key
/// down and lets the run wind up; a second one ends the process at once. A closed pipe or a file
/// size limit makes a write fail, and no longer kills the process.
void catchSignals();

/// What the first Ctrl-C does. Safe in a signal handler and on any thread.
void cancelRun() noexcept;

bool wasInterrupted();

/// The status for the way the run was cancelled: by the first signal that came, or by Escape.
ExitStatus cancelledStatus();

/// Throws `Cancelled` after Ctrl-C.
void throwIfInterrupted();

/// While one lives, even a second Ctrl-C waits for the run to wind up: there are files to remove.
class CleanUpPending {
public:
    CleanUpPending();
    ~CleanUpPending();
    CleanUpPending(const CleanUpPending&) = delete;
    CleanUpPending& operator=(const CleanUpPending&) = delete;
};

}  // namespace Vitrane::Runner
