/*
 * Draws from an Urn beside a plain vector that erases the item at number % size, until both are
 * empty. Equal results at every step show that the urn keeps the order of the items left.
 */
#include "damage_clusters/damage/urn.h"

#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace Vitrane::VNShatter {

TEST(Urn, DrawsLikeAListThatClosesItsGaps) {
    std::mt19937 numbers(7);
    for (int size : {1, 2, 7, 8, 9, 100}) {
        std::vector<int> items(size);
        std::iota(items.begin(), items.end(), 500);
        Urn urn(items);
        for (std::vector<int> left = items; !left.empty();) {
            const std::uint32_t number = numbers();
            const auto drawn = left.begin() + number % left.size();
            ASSERT_EQ(urn.draw(number), *drawn);
            left.erase(drawn);
        }
        EXPECT_EQ(urn.size(), 0);
    }
}

}  // namespace Vitrane::VNShatter
