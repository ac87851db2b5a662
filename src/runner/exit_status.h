#pragma once

namespace Vitrane::Runner {

enum ExitStatus {
    exitDone = 0,
    exitGaveUp = 1,
    exitBadInput = 2,
    exitInternal = 3,
    exitCancelled = 130
};

}  // namespace Vitrane::Runner
