#pragma once

#include <cstdint>

namespace Win {

/// The most bytes that this process could hold: the machine's memory, or a lower limit that has
/// been set for the process. What is in use makes no difference.
std::uint64_t usableMemory();

}  // namespace Win
