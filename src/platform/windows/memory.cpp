#include "platform/windows/memory.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace Win {

std::uint64_t usableMemory() {
    std::uint64_t bytes = sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE);
    for (const auto resource : {RLIMIT_AS, RLIMIT_RSS}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0)
            bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
    }
    return bytes;
}

}  // namespace Win
