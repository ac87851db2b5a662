#pragma once

/// The host runtime's generator. It stands here, not in the C library, so that a seed gives the
/// same draws on every machine. One state for the process; host thread only.
namespace Runtime {

inline constexpr int randMax = 32767;

void srand(unsigned seed);

/// The next draw, from 0 to `randMax`.
int rand();

}  // namespace Runtime
