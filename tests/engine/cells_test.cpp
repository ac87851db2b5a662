/*
 * Builds Voronoi cells from awkward seeds and checks that they fill their bounds without gaps and
 * agree on shared sides, then checks where radialCloud puts its points. The clouds are made for a
 * box from -1 to 1 and scaled with it, so one set serves every size. The tests of random clouds
 * repeat the draws with a generator of their own, which fixes the order of the draws as well as
 * the result.
 */
#include <map>
#include <string>

#include "element_checks.h"
#include "engine/voronoi/compute_cells.h"
#include "engine/voronoi/radial_cloud.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;
using Points = std::vector<VNPoint3>;

Progress uncancelled;

/// Clouds for the box from -1 to 1.
std::map<std::string, Points> awkwardClouds() {
    std::map<std::string, Points> clouds{
        {"single", {{0.3f, 0, 0}}},
        {"rings", radialCloud({.radius = 1, .rings = 6, .strength = 0.5f, .rays = 20})},
        {"speck", radialCloud({.radius = 2e-6f, .rings = 15, .rays = 30})}};
    // Left at its default seed, so the clouds are the same in every run.
    std::mt19937 generator;
    for (int i = 0; i < 343; ++i) {
        VNPoint3 p;
        for (int axis = 0; axis < 3; ++axis) p[axis] = randomRange(generator, 1, -1);
        clouds["random"].push_back(p);
        clouds["crowded"].push_back(p * 0.01f + VNPoint3(0.1f));
        // Each of the first 49 random points gets seven seeds about 1e-5 apart. Since i / 7 is at
        // most i, and "random" has just grown, the point is there to read.
        clouds["nearly equal"].push_back(clouds["random"][i / 7] * 0.9f + p * 1e-5f);
        // Each coordinate runs from -3 / 3 to 3 / 3, so the outermost seeds lie exactly on the
        // walls: i = 0 gives (-1, -1, -1).
        clouds["grid up to the walls"].push_back(VNPoint3(i % 7 - 3, i / 7 % 7 - 3, i / 49 - 3) /
                                                 3);
        // All three coordinates are equal, so these seeds lie on a diagonal and the planes between
        // them are parallel.
        if (i < 40) clouds["line"].push_back(VNPoint3(i - 20) / 21);
    }
    return clouds;
}

TEST(Cells, TileTheBoundsAtAnyScaleWhateverTheSeeds) {
    for (const auto& [name, cloud] : awkwardClouds()) {
        for (const float size : {1e-5f, 50.0f, 5000.0f}) {
            SCOPED_TRACE(name + " at " + std::to_string(size));
            Points seeds = cloud;
            for (VNPoint3& seed : seeds) seed *= size;
            const auto cells = *computeCells(seeds, {VNPoint3(-size), VNPoint3(size)}, uncancelled);

            VNMatrix4 toMesh = awkwardFrame();
            // Brings the cells back to the box from -1 to 1 before the frame applies, so the same
            // tolerances suit every size.
            toMesh.preScale(VNPoint3(1 / size));
            expectMatchingSides(cells.span(), toMesh, 1e-5f);
            double volume = 0;
            for (const VoroCell& cell : cells) {
                const MeshFigures figures = measureWhole(cell, toMesh);
                ASSERT_EQ(figures.openPieces, 0);
                volume += figures.volume;
            }
            // The box measures 2 * 2 * 2 = 8, and the frame's scales multiply to -1, which leaves
            // the amount of volume alone.
            EXPECT_NEAR(volume, 8, 1e-4);
        }
    }
}

TEST(Cells, TheFirstOfEqualSeedsKeepsTheCellAndStraysGetNone) {
    // Seed 0 lies outside the bounds, seed 3 repeats seed 1 and seed 4 is not a number. Seeds 1
    // and 2 split the box at x = 0, so each has five walls and one shared side.
    const Points seeds{{2, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}, VNPoint3(NAN)};
    const auto cells = *computeCells(seeds, {VNPoint3(-1), VNPoint3(1)}, uncancelled);
    ASSERT_EQ(cells.size(), 5);
    for (int id = 0; id < 5; ++id) {
        EXPECT_EQ(cells[id].id(), id);
        EXPECT_EQ(cells[id].neighbourCount(), id == 1 || id == 2 ? 6 : 0);
    }
}

TEST(RadialCloud, RingsAndRaysFallWhereTheSettingsSay) {
    const Points even = radialCloud({.radius = 50, .rings = 10, .rays = 20});
    ASSERT_EQ(even.size(), 200);
    // Points are stored ring by ring. Ring 3 has radius 4 * 50 / 10 = 20, and ray 5 of 20 is a
    // quarter turn.
    EXPECT_LT((even[3 * 20 + 5] - VNPoint3(0, 20, 0)).length(), 1e-4f);

    const Points crowded = radialCloud({.radius = 99, .strength = 1, .twist = halfPi});
    // At full strength the radii plus one grow by a constant factor: 1, 10, 100 gives rings at 9
    // and 99. The twist turns the outer ring back by a quarter.
    EXPECT_NEAR(crowded[0].length(), 9, 1e-4f);
    EXPECT_LT((crowded[2] - VNPoint3(0, -99, 0)).length(), 1e-3f);

    // Keeping to the plane takes the same draws as leaving it.
    const Points strayed = radialCloud({.divergence = 1});
    const Points flat = radialCloud({.divergence = 1, .restrictToPlane = true});
    EXPECT_NE(strayed[3].z, 0);
    EXPECT_EQ(flat[3], strayed[3] * VNPoint3(1, 1, 0));
}

TEST(RadialCloud, RingsCrowdTowardsTheFocusFromBothSides) {
    const Points points = radialCloud({.radius = 8, .rings = 4, .focus = 0.5f, .strength = 0.5f});
    // Half way from 2, 4, 6 and 8 to 4 exp(-1/4), 4, 3 + √5 and 8.
    const float radii[] = {2.557602f, 4, 5.618034f, 8};
    for (int ring = 0; ring < 4; ++ring) EXPECT_NEAR(points[2 * ring].x, radii[ring], 1e-5f);
}

TEST(RadialCloud, DrawsForTheRingsAndThenRayByRay) {
    const Points points = radialCloud(
        {.seed = 7, .radius = 10, .divergence = 2, .ringsRandom = 1, .raysRandom = 0.5f});
    std::mt19937 generator(7);
    const float inner = randomRange(generator, 10, 0);
    // The outer ring is drawn from what the inner one left, so the radii come out in order.
    const float outer = randomRange(generator, 10, inner);
    for (int ray = 0; ray < 2; ++ray) {
        const float angle = ray * pi + randomRange(generator, halfPi, -halfPi);
        for (const auto& [ring, radius] : {std::pair(0, inner), {1, outer}}) {
            VNPoint3 p(std::cos(angle), std::sin(angle), 0);
            // The offset is added before the scaling, so a ring of radius 5 strays by up to 0.2 *
            // 5 = 1 along an axis.
            for (const int axis : {2, 1, 0}) p[axis] += randomRange(generator, 0.2f, -0.2f);
            EXPECT_LT((points[2 * ring + ray] - p * radius).length(), 1e-4f);
        }
    }
}

}  // namespace
}  // namespace Vitrane::VNShatter
