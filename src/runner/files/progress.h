#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "runner/terminal/status_line.h"

namespace Vitrane::Runner {

/// Told now and then how much of some work is done, out of how much.
using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

/// Shows the progress of work on a file on the status line, such as "Reading NAME... 40%", once
/// for each percent; nothing at all for work of less than `smallest`.
Progress fileProgress(StatusLine& line, const std::string& action,
                      const std::filesystem::path& file, std::int64_t smallest);

}  // namespace Vitrane::Runner
