#include "engine/progress.h"

#include <thread>

#include <gtest/gtest.h>

namespace Vitrane::VNShatter {
namespace {

// A key press is told to one caller only; the others must still learn of it.
TEST(Progress, ACancelSeenOnceHoldsForEveryLaterCallerWithoutAskingAgain) {
    int asked = 0;
    Progress progress({}, [&] { return ++asked == 2; });
    EXPECT_FALSE(progress.isCancelled());
    EXPECT_FALSE(progress.wasCancelled());
    EXPECT_TRUE(progress.isCancelled());
    std::thread([&] { EXPECT_TRUE(progress.isCancelled()); }).join();
    EXPECT_TRUE(progress.wasCancelled());
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace Vitrane::VNShatter
