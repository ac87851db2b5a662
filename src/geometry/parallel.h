#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <oneapi/tbb/spin_mutex.h>

/// The one way in which loops go parallel. A loop runs on the workers only when the scheduler is
/// active, no other guarded loop is running and it is longer than its grain; otherwise it runs in
/// the caller, as a plain loop would. An exception from a body reaches the caller.
namespace Vitrane {

/// The grain is the number of iterations that are not worth sharing out.
inline constexpr int lightGrain = 8192;  ///< For bodies that copy or test a record.
inline constexpr int mediumGrain = 256;  ///< For bodies of about a microsecond, such as a ray cast.
inline constexpr int heavyGrain = 1;     ///< For bodies such as a whole fragment.

/// The iterations [begin, end) that one call of a body covers.
struct LoopRange {
    int begin = 0;
    int end = 0;
    bool parallel = false;  ///< Other ranges of the loop may be running at the same time.
};

/// The worker threads. Active from load to unload unless terminated.
class TaskScheduler {
public:
    static constexpr int automatic = -1;

    TaskScheduler();
    ~TaskScheduler();

    /// Replaces the workers. Not while a loop is running.
    void initialize(int threads = automatic);
    void terminate();
    bool isActive() const { return arena_ != nullptr; }

    /// Shares `range` out among the workers and the caller. Gives false, having run nothing, when
    /// another loop has the workers.
    bool tryRun(LoopRange range, int grain, const std::function<void(LoopRange)>& body);

private:
    struct Arena;
    std::unique_ptr<Arena> arena_;
};

extern TaskScheduler taskScheduler;
extern std::atomic<bool> parallelLoopRunning;

/// Whether a loop of `count` iterations, started now, would be shared out.
inline bool wouldRunInParallel(int count, int grain = lightGrain) {
    return count > grain && !parallelLoopRunning.load(std::memory_order_relaxed) &&
           taskScheduler.isActive();
}

/// Calls `body(LoopRange)` for ranges that together cover [begin, end). For bodies that keep
/// scratch storage; how the ranges fall varies from run to run.
template <class Body>
void guardedParallelForRanges(int begin, int end, const Body& body, int grain = lightGrain) {
    if (begin >= end) return;
    if (wouldRunInParallel(end - begin, grain) &&
        taskScheduler.tryRun({begin, end}, grain, std::cref(body))) {
        return;
    }
    body(LoopRange{begin, end});
}

/// Gives `count` and adds one to it in one step, which other ranges of the same loop may be taking
/// at the same time; a range that runs alone pays for no atomic step.
inline int takeNext(int& count, LoopRange range) {
    return range.parallel ? std::atomic_ref(count).fetch_add(1, std::memory_order_relaxed)
                          : count++;
}

/// Calls `body(i)` for every i in [begin, end).
template <class Body>
void guardedParallelFor(int begin, int end, const Body& body, int grain = lightGrain) {
    const auto overRange = [&body](LoopRange range) {
        for (int i = range.begin; i < range.end; ++i) body(i);
    };
    guardedParallelForRanges(begin, end, overRange, grain);
}

/// Folds [begin, end) with `add(Value&, i)` in blocks of `grain`, each starting from `identity`,
/// and then the blocks in order with `join(Value&, Value&&)`. The blocks are the same on any number
/// of threads, so even a floating-point sum is reproducible.
template <class Value, class Add, class Join>
Value guardedReduce(int begin, int end, Value identity, const Add& add, const Join& join,
                    int grain = lightGrain) {
    const auto fold = [&](int first, int count) {
        Value value = identity;
        for (int i = first; i < first + count; ++i) add(value, i);
        return value;
    };
    if (end - begin <= grain) return fold(begin, end - begin);

    struct Block {
        Value value;  // Wrapped, since a vector of bool would share words between workers.
    };
    const int blockCount = (end - begin - 1) / grain + 1;
    std::vector<Block> blocks(blockCount, Block{identity});
    const auto foldBlock = [&](int block) {
        const int first = begin + block * grain;
        blocks[block].value = fold(first, std::min(grain, end - first));
    };
    guardedParallelFor(0, blockCount, foldBlock, heavyGrain);
    for (Block& block : blocks) join(identity, std::move(block.value));
    return identity;
}

/// Hands out numbers from 0 in order of iteration: iteration i takes `countOf(i)` of them, and
/// `number(i, first)` is called with the first of its own whenever it takes any. Gives how many
/// were handed out. `countOf` must give the same each time it is asked. The numbers are the same on
/// any number of threads.
template <class CountOf, class Number>
int guardedNumber(int begin, int end, const CountOf& countOf, const Number& number,
                  int grain = lightGrain) {
    const int blockCount = end > begin ? (end - begin - 1) / grain + 1 : 0;
    std::vector<int> blockFirst(blockCount + 1, 0);
    const auto blockEnd = [&](int block) { return std::min(end, begin + (block + 1) * grain); };
    guardedParallelFor(
        0, blockCount,
        [&](int block) {
            for (int i = begin + block * grain; i < blockEnd(block); ++i)
                blockFirst[block + 1] += countOf(i);
        },
        heavyGrain);
    for (int block = 0; block < blockCount; ++block) blockFirst[block + 1] += blockFirst[block];
    guardedParallelFor(
        0, blockCount,
        [&](int block) {
            int next = blockFirst[block];
            for (int i = begin + block * grain; i < blockEnd(block); ++i) {
                const int count = countOf(i);
                if (count > 0) number(i, next);
                next += count;
            }
        },
        heavyGrain);
    return blockFirst.back();
}

/// A stable sort: equal items keep their order, on any number of threads.
template <class Item, class Less = std::less<>>
void guardedSort(std::vector<Item>& items, const Less& less = {}) {
    const int count = static_cast<int>(items.size());
    if (!wouldRunInParallel(count)) return std::stable_sort(items.begin(), items.end(), less);

    constexpr int runs = 16;
    const auto start = [&](int run) { return items.begin() + std::ssize(items) * run / runs; };
    guardedParallelFor(
        0, runs, [&](int run) { std::stable_sort(start(run), start(run + 1), less); }, heavyGrain);
    for (int width = 1; width < runs; width *= 2) {
        const auto merge = [&](int pair) {
            const int run = 2 * width * pair;
            std::inplace_merge(start(run), start(run + width), start(run + 2 * width), less);
        };
        guardedParallelFor(0, runs / (2 * width), merge, heavyGrain);
    }
}

/// Has the kernel back the pages of [data, data + bytes) on all workers. A page's first touch costs
/// about as much as filling it, so a large list grown on one thread spends most of its time there.
/// The content is unchanged; where the kernel cannot, the pages are backed when first touched.
void backPages(void* data, std::size_t bytes);

/// Reserves room for `count` items, a large new room backed on all workers.
template <class Item>
void reserveOnAllCores(std::vector<Item>& list, std::size_t count) {
    constexpr std::size_t worthSharing = std::size_t{1} << 20;
    if (count <= list.capacity() || (count - list.size()) * sizeof(Item) < worthSharing) return;
    list.reserve(count);
    backPages(list.data() + list.size(), (count - list.size()) * sizeof(Item));
}

/// As `list.resize(count)`, the new room backed on all workers before it is filled.
template <class Item>
void resizeOnAllCores(std::vector<Item>& list, std::size_t count) {
    reserveOnAllCores(list, count);
    list.resize(count);
}

/// Guards what the bodies of one loop share. A serial loop need not pay for it.
struct VNLoopLock {
    tbb::spin_mutex mutex;
    bool useLock = true;  ///< Set by the launcher, before the loop starts.
};

template <class Action>
void lockIfParallel(VNLoopLock& lock, const Action& action) {
    std::unique_lock guard(lock.mutex, std::defer_lock);
    if (lock.useLock) guard.lock();
    action();
}

}  // namespace Vitrane
