/*
 * Checks that seeding with 1 restarts the same fixed sequence of draws.
 */
#include "platform/runtime_random.h"

#include <gtest/gtest.h>

TEST(RuntimeRandom, ASeedAlwaysGivesTheSameDraws) {
    for (int round = 0; round < 2; ++round) {
        Runtime::srand(1);
        for (int expected : {41, 18467, 6334, 26500}) EXPECT_EQ(Runtime::rand(), expected);
    }
}
