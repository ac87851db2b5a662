#pragma once

namespace Vitrane::Runner {

enum ExitStatus {
    exitDone = 0,
    exitGaveUp = 1,
    exitBadInput = 2,
    exitInternal = 3,
    // Cancelled: by the terminal's loss, by Ctrl-C or Escape, or by a request to terminate. As a
    // shell reports a process that such a signal ended.
    exitHungUp = 129,
    exitCancelled = 130,
    exitTerminated = 143
};

}  // namespace Vitrane::Runner
