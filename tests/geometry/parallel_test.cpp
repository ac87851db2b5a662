/*
 * Runs the shared-out loops, reduction, sort and list growth on a large range, and compares them
 * with plain serial results or with a run without workers. It also checks that exceptions and
 * nested loops leave the scheduler usable, and that backing memory pages keeps their contents. The
 * tests expect running workers, and the one that stops them starts them again.
 */
#include "geometry/parallel.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "geometry/bit_set.h"

namespace Vitrane {
namespace {

// Large enough for loops to be shared out, and odd, so that it does not split into even blocks.
constexpr int many = 200'003;

TEST(GuardedLoops, VisitEveryIndexOnceAndNeverNestInParallel) {
    std::vector<int> visits(many);
    // Ranges may run at the same time, so the counters are atomic. `visits` needs no such care as
    // long as each index belongs to one range.
    std::atomic<int> sharedOut = 0, nested = 0;
    guardedParallelForRanges(0, many, [&](LoopRange range) {
        for (int i = range.begin; i < range.end; ++i) ++visits[i];
        sharedOut += range.parallel;
        guardedParallelForRanges(0, many, [&](LoopRange inner) { nested += inner.parallel; });
    });
    EXPECT_EQ(visits, std::vector<int>(many, 1));
    EXPECT_GT(sharedOut, 0);
    EXPECT_EQ(nested, 0);
}

TEST(GuardedLoops, LoseNoAppendUnderTheLock) {
    // The lock is used only if the loop will run in parallel, so the question must be asked with
    // the same count as the loop.
    VNLoopLock lock{.useLock = wouldRunInParallel(many)};
    std::vector<int> shared;
    guardedParallelFor(0, many, [&](int i) { lockIfParallel(lock, [&] { shared.push_back(i); }); });
    EXPECT_EQ(shared.size(), many);
}

TEST(GuardedLoops, PassAnExceptionOnAndStayUsable) {
    const auto body = [](int i) {
        if (i == many / 2) throw std::runtime_error("stop");
    };
    EXPECT_THROW(guardedParallelFor(0, many, body), std::runtime_error);
    // An exception must not leave later loops confined to one thread.
    EXPECT_TRUE(wouldRunInParallel(many));
}

TEST(GuardedLoops, GiveTheSameResultsWithAndWithoutWorkers) {
    const auto work = [] {
        // Float addition depends on grouping, so exact equality below requires the same blocks
        // with and without workers.
        const float sum = guardedReduce(
            0, many, 0.0f, [](float& total, int i) { total += 1.0f / (i + 1); },
            [](float& total, float part) { total += part; });
        std::vector<int> sorted(many);
        for (int i = 0; i < many; ++i) sorted[i] = i;
        // Many items compare equal here, so their order must not depend on the number of threads
        // either.
        guardedSort(sorted, [](int a, int b) { return a % 7 < b % 7; });
        return std::tuple(sum, sorted, bitsWhere(many, [](int i) { return i % 3 != 0; }));
    };
    const auto withWorkers = work();
    taskScheduler.terminate();
    EXPECT_FALSE(wouldRunInParallel(many));
    EXPECT_TRUE(work() == withWorkers);
    taskScheduler.initialize();

    EXPECT_NEAR(std::get<float>(withWorkers), 12.783, 0.001);
    EXPECT_EQ(std::get<VNBitSet>(withWorkers).count(), many * 2 / 3);
}

TEST(GuardedLoops, GrowAListOnAllCoresAsResizeWould) {
    struct Item {
        // Defaults other than zero show whether new items are really constructed.
        int id = -1;
        double weight = 0.5;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> grown, plain;
    // The sizes cover a first fill, growth, no change, large growth and shrinking.
    for (const std::size_t count : {1'000, 300'001, 300'001, 2'000'000, 10}) {
        for (std::size_t i = 0; i < grown.size(); i += 997) grown[i].id = plain[i].id = int(i);
        resizeOnAllCores(grown, count);
        plain.resize(count);
        ASSERT_TRUE(grown == plain) << count;
    }
}

TEST(GuardedLoops, BackPagesWithoutChangingWhatTheyHold) {
    // Fresh pages at both ends, so that the range is backed, and written ones between them.
    const std::size_t size = std::size_t{3} << 20, page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::span<char> bytes(static_cast<char*>(mapped), size);
    std::ranges::fill(bytes.subspan(2 * page, size - 4 * page), 'x');
    // The range starts 5 bytes in and ends 4 bytes before the end, so the first whole page is the
    // second one, still unwritten.
    backPages(bytes.data() + 5, size - 9);  // both ends within pages that are not whole
    // Asked before anything reads it: a read would map the page of zeros there.
    std::array<unsigned char, 1> resident{};
    ASSERT_EQ(mincore(bytes.data() + page, page, resident.data()), 0);
    EXPECT_TRUE(resident[0] & 1) << "the first whole page is backed";
    EXPECT_EQ(std::ranges::count(bytes, 'x'), size - 4 * page);
    EXPECT_EQ(std::ranges::count(bytes.first(2 * page), 0), 2 * page);
    EXPECT_EQ(std::ranges::count(bytes.last(2 * page), 0), 2 * page);
    munmap(mapped, size);
}

}  // namespace
}  // namespace Vitrane
