#include "geometry/parallel.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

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

}  // namespace Vitrane
