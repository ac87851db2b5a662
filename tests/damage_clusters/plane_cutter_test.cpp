/*
 * Builds height grids from small noise functions and checks the number of cells, the refusal of
 * unusable sizes and frames, and the side on which a point falls. A point just under the surface
 * must give 1 and one just over it -1, also after the grid has been moved by place.
 */
#include "damage_clusters/cutters/plane_cutter.h"

#include <atomic>
#include <limits>

#include <gtest/gtest.h>

namespace Vitrane::VNShatter {
namespace {

float flat(const VNPoint3&) {
    return 0;
}

TEST(PlaneCutter, SizesItsCellsToTheGrid) {
    // The counts fit square cells of side 5, or of the shorter extent if that is less, rounded up
    // and held to 512: 52 / 5 = 10.4 gives 11, and 10 / 4 = 2.5 gives 3.
    const struct {
        float width, height;
        int cellsX, cellsY;
    } cases[] = {{100, 52, 20, 11},
                 {10, 4, 3, 1},
                 {2560, 5, 512, 1},
                 {1e7f, 5e6f, 512, 256},
                 {100, 1e-20f, 512, 1}};
    for (const auto& [width, height, cellsX, cellsY] : cases) {
        const auto cutter = PlaneCutter::buildNoisyGrid(width, height, flat);
        EXPECT_EQ(std::pair(cutter->cellsX(), cutter->cellsY()), std::pair(cellsX, cellsY))
            << width;
    }
}

TEST(PlaneCutter, NeedsAnExtent) {
    using Limits = std::numeric_limits<float>;
    for (const float width : {0.0f, -1.0f, Limits::infinity(), Limits::quiet_NaN()}) {
        EXPECT_FALSE(PlaneCutter::buildNoisyGrid(width, 10, flat)) << width;
    }
    VNMatrix4 squashed;
    // A scale of 0 along y flattens space, so this frame has no inverse.
    squashed.setScale({1, 0, 1});
    EXPECT_FALSE(PlaneCutter::buildNoisyGrid(10, 10, flat)->place(squashed));
}

TEST(PlaneCutter, FollowsItsTrianglesWhereverItIsPlaced) {
    // All four diagonals meet in the one raised vertex, which makes a square pyramid.
    auto cutter = PlaneCutter::buildNoisyGrid(
        10, 10, [](const VNPoint3& p) { return p == VNPoint3() ? 5.0f : 0.0f; });
    VNMatrix4 frame;
    frame.setRotateX(1);
    frame.translate({30, -20, 10});
    ASSERT_TRUE(cutter->place(frame));

    // Ten units make 2 cells each way and so 9 vertices, of which one is 5 high.
    EXPECT_FLOAT_EQ(cutter->meanHeight(), 5.0f / 9);
    for (float x = -7; x < 7; x += 0.9f) {
        for (float y = -7; y < 7; y += 1.1f) {
            const float height = std::max(0.0f, 5 - std::max(std::abs(x), std::abs(y)));
            EXPECT_EQ(cutter->side(VNPoint3(x, y, height - 0.01f) * frame), 1) << x << " " << y;
            EXPECT_EQ(cutter->side(VNPoint3(x, y, height + 0.01f) * frame), -1) << x << " " << y;
        }
    }
}

TEST(PlaneCutter, ALargeGridSamplesFewVerticesYetFollowsThemAll) {
    std::atomic<int> samples = 0;
    const auto waves = [&](const VNPoint3& p) {
        ++samples;
        return 7 + 3 * std::sin(p.x);
    };
    const auto cutter = PlaneCutter::buildNoisyGrid(2000, 2000, waves);
    // 401 * 401 / 50 is 3216 samples. The count is read before the loop below, whose own calls of
    // waves raise it.
    EXPECT_LT(samples, 401 * 401 / 50);
    EXPECT_NEAR(cutter->meanHeight(), 7, 0.3);
    for (float x = -1000; x <= 1000; x += 5) {
        EXPECT_EQ(cutter->side({x, 35, waves({x, 0, 0}) - 0.01f}), 1) << x;
        EXPECT_EQ(cutter->side({x, 35, waves({x, 0, 0}) + 0.01f}), -1) << x;
    }
}

}  // namespace
}  // namespace Vitrane::VNShatter
