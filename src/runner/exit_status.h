#pragma once

namespace Vitrane::Runner {

enum ExitStatus { exitDone = 0, exitGaveUp = 1, exitBadInput = 2, exitCancelled = 130 };

}  // namespace Vitrane::Runner
