#include "geometry/parallel.h"

#include <cstdint>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vitrane {
namespace {

/// Lowers `parallelLoopRunning` again, however the loop ends.
struct RunningLoop {
    ~RunningLoop() { parallelLoopRunning = false; }
};

}  // namespace

std::atomic<bool> parallelLoopRunning = false;
TaskScheduler taskScheduler;

struct TaskScheduler::Arena : tbb::task_arena {
    using task_arena::task_arena;
};

TaskScheduler::TaskScheduler() {
    initialize();
}

TaskScheduler::~TaskScheduler() = default;

void TaskScheduler::initialize(int threads) {
    arena_ = threads > 0 ? std::make_unique<Arena>(threads) : std::make_unique<Arena>();
}

void TaskScheduler::terminate() {
    arena_.reset();
}

bool TaskScheduler::tryRun(LoopRange range, int grain, const std::function<void(LoopRange)>& body) {
    if (!isActive() || parallelLoopRunning.exchange(true)) return false;
    const RunningLoop running;
    arena_->execute([&] {
        tbb::parallel_for(tbb::blocked_range<int>(range.begin, range.end, std::max(grain, 1)),
                          [&](const tbb::blocked_range<int>& part) {
                              body({part.begin(), part.end(), true});
                          });
    });
    return true;
}

void backPages(void* data, std::size_t bytes) {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    constexpr std::uintptr_t pagesPerTask = 64;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    // The kernel takes whole pages; the two at the ends are left to the first touch.
    const std::uintptr_t begin = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end <= begin) return;
    // Memory that the heap hands back is mostly backed already, and asking again costs a walk of
    // its pages: a range whose two ends are backed is left as it is.
    const auto isBacked = [&](std::uintptr_t at) {
        unsigned char resident = 0;
        return mincore(reinterpret_cast<void*>(at), page, &resident) == 0 && (resident & 1);
    };
    if (isBacked(begin) && isBacked(end - page)) return;
    const std::uintptr_t step = pagesPerTask * page;
    const auto back = [&](int task) {
        const std::uintptr_t from = begin + task * step;
        madvise(reinterpret_cast<void*>(from), std::min(step, end - from), MADV_POPULATE_WRITE);
    };
    guardedParallelFor(0, static_cast<int>((end - begin + step - 1) / step), back, heavyGrain);
}

}  // namespace Vitrane
