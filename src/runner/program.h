#pragma once

#include "runner/exit_status.h"

namespace Vitrane::Runner {

/// The whole `vitrane` program. It looks for the plug-in in the `lib` folder beside the folder of
/// the running executable.
ExitStatus runProgram(int argc, const char* const* argv);

}  // namespace Vitrane::Runner
