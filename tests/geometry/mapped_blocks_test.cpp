/*
 * Copies lists into mapped memory and checks the returned spans for content, alignment and
 * lifetime, then how the mapped size grows. The spans point into the blocks, so they are usable
 * only while an owner of the blocks lives.
 */
#include "geometry/mapped_blocks.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace Vitrane {
namespace {

struct Record {
    double weight;
    int id;
};

std::vector<Record> recordsOf(int count, int first) {
    std::vector<Record> records(count);
    for (int i = 0; i < count; ++i) records[i] = {0.5 * (first + i), first + i};
    return records;
}

TEST(MappedBlocks, KeepCopiesIntactAlignedAndValidWhenMoved) {
    MappedBlocks blocks;
    std::vector<std::span<Record>> copies;
    std::vector<std::vector<Record>> originals;
    // Odd sizes misalign what follows, and one list is larger than a block.
    for (const int count : {1, 3, 0, 1'000, 7, 400'000, 5}) {
        // Each list starts its ids a million further on, more than the longest list holds, so a
        // list written over another shows up as wrong ids.
        originals.push_back(recordsOf(count, static_cast<int>(originals.size()) * 1'000'000));
        const std::span<const char> bytes(reinterpret_cast<const char*>(&count), 1);
        blocks.copy(bytes);
        copies.push_back(blocks.copy(std::span<const Record>(originals.back())));
    }
    // The spans were taken before the move, so the memory itself must change hands rather than be
    // copied.
    const MappedBlocks moved = std::move(blocks);
    EXPECT_EQ(blocks.mappedBytes(), 0u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        ASSERT_EQ(copies[i].size(), originals[i].size());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copies[i].data()) % alignof(Record), 0u);
        for (std::size_t k = 0; k < copies[i].size(); ++k) {
            ASSERT_EQ(copies[i][k].id, originals[i][k].id) << i;
            ASSERT_EQ(copies[i][k].weight, originals[i][k].weight) << i;
        }
    }
}

TEST(MappedBlocks, ShareABlockAmongSmallListsAndGiveALargeOneItsOwn) {
    MappedBlocks blocks;
    const std::vector<Record> small = recordsOf(100, 0);
    blocks.copy(std::span<const Record>(small));
    const std::size_t one = blocks.mappedBytes();
    for (int i = 0; i < 1'000; ++i) blocks.copy(std::span<const Record>(small));
    EXPECT_EQ(blocks.mappedBytes(), one);

    // At twice the mapped size this list cannot fit, and the bounds below allow it less than one
    // further block of rounding.
    const std::vector<Record> large = recordsOf(static_cast<int>(2 * one / sizeof(Record)), 0);
    blocks.copy(std::span<const Record>(large));
    EXPECT_GE(blocks.mappedBytes(), one + large.size() * sizeof(Record));
    EXPECT_LT(blocks.mappedBytes(), 2 * one + large.size() * sizeof(Record));
}

}  // namespace
}  // namespace Vitrane
