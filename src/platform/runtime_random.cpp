#include "platform/runtime_random.h"

#include <cstdint>

namespace Runtime {
namespace {

std::uint32_t state = 1;

}  // namespace

void srand(unsigned seed) {
    state = seed;
}

int rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>(state >> 16) & randMax;
}

}  // namespace Runtime
