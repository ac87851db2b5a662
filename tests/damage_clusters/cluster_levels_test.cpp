/*
 * Builds cluster levels on blocks of cubes and checks which cubes share a cluster. Parent levels
 * are filled first, since the builders divide the parent's clusters. Results are compared with
 * counts worked out by hand or with a build on a fresh grid. The lists of sizes and ids keep the
 * clusters' order, so a changed order fails too.
 */
#include <algorithm>
#include <numeric>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cube_grid.h"
#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/clusters/connected_groups.h"

namespace Vitrane::VNShatter {
namespace {

using namespace ClusterKind;
using Testing::CubeGrid;
using testing::ElementsAre;

/// The members' ids, cluster by cluster. Also checks that each points back to its cluster.
std::vector<std::vector<int>> idsOf(const ClusterLevel& level) {
    std::vector<std::vector<int>> ids;
    for (const Cluster& cluster : level.clusters()) {
        ids.emplace_back();
        for (const ShatterElement* member : cluster.elements()) {
            EXPECT_EQ(member->cluster(level.pathMask()), &cluster);
            ids.back().push_back(member->id());
        }
    }
    return ids;
}

/// Of the clusters that have one of `flags`, or of all.
std::vector<int> sizesOf(const ClusterLevel& level, std::uint32_t flags = 0) {
    std::vector<int> sizes;
    for (const Cluster& cluster : level.clusters()) {
        if (!flags || cluster.hasFlags(flags)) sizes.push_back(cluster.elementCount());
    }
    return sizes;
}

/// White where `isWhite` says so of a cube's centre.
template <class IsWhite>
ByTxtMapParams painted(const CubeGrid& grid, IsWhite isWhite) {
    ByTxtMapParams params;
    for (const ShatterElement* cube : grid.elements)
        params.white.push_back(isWhite(cube->center()));
    return params;
}

ByHalfParams roughHalves(const CubeGrid& grid, int count) {
    return {.count = count,
            .chaos = 20,
            .variation = 30,
            .bias = 0.4f,
            .noiseStrength = 0.7f,
            .noiseScale = 0.2f,
            .gizmoTM = grid.gizmoTM};
}

TEST(ClusterTree, FindsTheDeepestLevelOnAPath) {
    CubeGrid grid(2, 2);
    const ClusterLevel& damage = grid.level(Damage);
    // Half does not exist below Damage yet, so the search ends at Damage. These lookups have to
    // come before level() below, which creates what it does not find.
    EXPECT_EQ(&grid.root.findLevel(Base | Damage | Half), &damage);
    EXPECT_EQ(&grid.root.findLevel(Base | Half), &grid.root);

    const ClusterLevel& half = grid.level(Damage | Half);
    EXPECT_EQ(half.parent(), &damage);
    EXPECT_EQ(half.pathMask(), Base | Damage | Half);
    EXPECT_NE(&grid.level(Half), &half);
}

TEST(ClusterTree, ACopyGoesOnAsItsSourceWould) {
    CubeGrid source(24, 24), copy(24, 24);
    buildHalfLevel(source.level(Half), roughHalves(source, 9), source.context());
    buildDebrisLevel(source.level(Half | Debris), {2, 60}, source.context());
    // The later builds start from what the earlier ones left in the level, so the copy needs that
    // state too, with its clusters holding its own cubes.
    copy.root.copyTree(source.root, copy.elements);

    for (CubeGrid* grid : {&source, &copy}) {
        buildDebrisLevel(grid->level(Half | Debris), {1, 30}, grid->context());
    }
    EXPECT_EQ(idsOf(copy.level(Half | Debris)), idsOf(source.level(Half | Debris)));
    for (CubeGrid* grid : {&source, &copy}) {
        buildHalfLevel(grid->level(Half), roughHalves(*grid, 4), grid->context());
    }
    EXPECT_EQ(idsOf(copy.level(Half)), idsOf(source.level(Half)));
}

TEST(Borders, SmoothingTakesOffSpikesButNotSteps) {
    CubeGrid grid(6, 6);
    ClusterLevel& level = grid.addLeftAndRight(Half);
    Cluster& left = level.clusters().front();
    // Column 3 lies just right of the border. The lone cube in row 1 has three of its four sides
    // towards the right half, while those in rows 3 and 4 have two each.
    const int spike = 3 + 6 * 1, step[] = {3 + 6 * 3, 3 + 6 * 4};
    for (const int id : {spike, step[0], step[1]}) left.addElement(grid.elements[id]);
    level.clusters().back().dropDeparted();

    smoothBorders(level.clusters());
    EXPECT_FALSE(grid.elements[spike]->isInCluster(&left));
    for (const int id : step) EXPECT_TRUE(grid.elements[id]->isInCluster(&left));
}

TEST(TextureMapLevel, BlackJoinsTheNearestWhiteRegionOrBecomesDebris) {
    CubeGrid grid(10, 3, 2);
    // The columns' centres run from -22.5 to 22.5, so two columns on the left are white and four
    // on the right. The four black ones between them are shared out two and two.
    ByTxtMapParams params = painted(grid, [](VNPoint3 p) { return p.x < -15 || p.x > 5; });
    buildTextureMapLevel(grid.level(TxtMap), params, grid.context());
    EXPECT_THAT(sizesOf(grid.level(TxtMap)), ElementsAre(4 * 6, 6 * 6));

    params.blackAsDebris = true;
    buildTextureMapLevel(grid.level(TxtMap), params, grid.context());
    EXPECT_EQ(sizesOf(grid.level(TxtMap), ClusterDebris), std::vector(4 * 6, 1));
    EXPECT_EQ(grid.level(TxtMap).clusterCount(), 2 + 4 * 6);
    EXPECT_EQ(countDebris(grid.root, TxtMap), 4 * 6);
}

TEST(TextureMapLevel, WhiteDoesNotGrowBeyondItsParentCluster) {
    CubeGrid grid(10, 3, 2);
    grid.addLeftAndRight(Damage);
    buildTextureMapLevel(grid.level(Damage | TxtMap),
                         painted(grid, [](VNPoint3 p) { return p.x > 15; }), grid.context());
    // White covers only two columns of the right half and fills its five. The left half has no
    // white and stays whole instead of joining.
    EXPECT_THAT(sizesOf(grid.level(Damage | TxtMap)), ElementsAre(30, 30));
}

TEST(RadialLevel, CutsEqualWedgesFromAnObjectOfAnySize) {
    for (const float cubeSize : {0.01f, 5.0f, 5000.0f}) {
        CubeGrid grid(20, 20, 2, cubeSize);
        VNMatrix4 centreTM;
        centreTM.setRotateZ(0.3f);
        buildRadialLevel(grid.level(Radial),
                         {.count = 2, .centreTM = centreTM, .gizmoTM = grid.gizmoTM},
                         grid.context());
        // Two cuts make four wedges, each a quarter turn from the next. The block is square, so
        // each gets 800 / 4 cubes at any angle.
        EXPECT_EQ(sizesOf(grid.level(Radial)), std::vector(4, 200)) << cubeSize;
    }
}

TEST(RadialLevel, LeavesWhatIsOutsideTheGizmoWhole) {
    CubeGrid grid(12, 12, 2);
    ByRadialParams params{.count = 1, .gizmoTM = grid.gizmoTM};
    // The block is 60 wide, so the gizmo now covers its right half only. The 144 cubes on the left
    // stay one cluster; one cut divides the other 144.
    params.gizmoTM.translate({30, 0, 0});
    buildRadialLevel(grid.level(Radial), params, grid.context());
    EXPECT_THAT(sizesOf(grid.level(Radial)), ElementsAre(144, 72, 72));
    EXPECT_THAT(sizesOf(grid.level(Radial), ClusterOutsideGizmo), ElementsAre(144));
}

TEST(HalfLevel, MixesItsStrategiesInProportion) {
    const ByHalfParams params{.variation = 30, .bias = 0.5f};
    std::string picks;
    for (int step = 1; step <= 10; ++step) {
        // Both functions count the steps taken so far, so a step belongs to the strategy whose
        // total rises with it, and to distance if neither does.
        picks += params.randomHalves(step) > params.randomHalves(step - 1) ? 'r'
                 : params.sizeHalves(step) > params.sizeHalves(step - 1)   ? 's'
                                                                           : 'd';
    }
    // Variation 30 makes three of ten steps random. Bias 0.5 shares the other seven, three by size
    // and four by distance, spread out rather than in runs.
    EXPECT_EQ(picks, "rdsdsdrsdr");
}

TEST(HalfLevel, PicksBySizeOrByDistance) {
    // A row this long is cut across x each time. With bias 1 the cluster nearest the centre, left
    // of the row, is cut again: 256 gives 128 and 128, then 64, 64, 128, then 32, 32, 64, 128.
    // Bias -1 cuts the farthest, and 0 the largest.
    const struct {
        float bias;
        std::vector<int> sizesAlongX;
    } cases[] = {{0, {64, 64, 64, 64}}, {1, {32, 32, 64, 128}}, {-1, {128, 64, 32, 32}}};
    for (const auto& [bias, sizesAlongX] : cases) {
        CubeGrid grid(64, 2, 2);
        ClusterLevel& level = grid.level(Half);
        buildHalfLevel(level,
                       {.count = 3, .bias = bias, .centre = {-200, 0, 0}, .gizmoTM = grid.gizmoTM},
                       grid.context());
        level.clusters().sort([](auto& a, auto& b) { return a.bbox().min.x < b.bbox().min.x; });
        EXPECT_EQ(sizesOf(level), sizesAlongX) << bias;
    }
}

TEST(HalfLevel, CutsAcrossTheLongestSideUntilClustersAreTooSmall) {
    CubeGrid grid(8, 8, 8);
    buildHalfLevel(grid.level(Half), {.count = 9999, .variation = 50, .gizmoTM = grid.gizmoTM},
                   grid.context());
    // 63 cuts turn the 512 cubes into 64 clusters of 8. These are not cut further, so the
    // remaining steps change nothing.
    EXPECT_EQ(sizesOf(grid.level(Half)), std::vector(64, 8));
}

TEST(HalfLevel, FacesTheCentreBelowARadialLevel) {
    CubeGrid grid(8, 8, 8);
    grid.level(Radial).addCopy(grid.root.clusters().front());
    const VNPoint3 centre(-100, 70, -130);
    buildHalfLevel(grid.level(Radial | Half),
                   {.count = 1, .centre = centre, .gizmoTM = grid.gizmoTM}, grid.context());

    ASSERT_EQ(grid.level(Radial | Half).clusterCount(), 2);
    for (const Cluster& cluster : grid.level(Radial | Half).clusters()) {
        const float side = cluster.element(0)->center().dot(centre);
        for (const ShatterElement* cube : cluster.elements()) {
            // The sign tells on which side of a plane through the block's middle, facing the
            // centre, a cube lies. Cubes right on the plane give 0 and may go either way.
            ASSERT_GE(cube->center().dot(centre) * side, 0);
        }
    }
}

TEST(HalfLevel, AChangedCountRunsOnlyTheNewStepsAndGivesAFreshBuild) {
    CubeGrid edited(48, 48);
    int lastCount = 0;
    for (const int count : {5, 8, 150, 60, 61, 3, 90}) {
        edited.cancelChecks = 0;
        buildHalfLevel(edited.level(Half), roughHalves(edited, count), edited.context());
        // One check is made per step, so the counts here are 5, 3, 142, 0, 1, 0 and 87. A lower
        // count undoes steps without running any, and 61 after 60 runs one. std::exchange yields
        // the previous count while storing the new one.
        EXPECT_EQ(edited.cancelChecks, std::max(0, count - std::exchange(lastCount, count)));

        CubeGrid fresh(48, 48);
        buildHalfLevel(fresh.level(Half), roughHalves(fresh, count), fresh.context());
        ASSERT_EQ(idsOf(edited.level(Half)), idsOf(fresh.level(Half))) << count;
    }
}

std::vector<CloudPoint> cloudOf(CubeGrid& grid, ByPCloudParams params) {
    params.gizmoTM = grid.gizmoTM;
    buildPointCloudLevel(grid.level(PCloud), params, grid.context());
    return grid.level(PCloud).params<ByPCloudParams>()->points;
}

TEST(PointCloudLevel, GivesEachFragmentToItsNearestPoint) {
    CubeGrid grid(12, 12, 12);
    const std::vector<CloudPoint> points = cloudOf(grid, {.count = 6});
    EXPECT_EQ(grid.level(PCloud).clusterCount(), 6);
    const auto nearestTo = [&](const ShatterElement* cube) {
        return std::ranges::min_element(
            points, {}, [&](const CloudPoint& p) { return (p.object - cube->center()).length(); });
    };
    for (const Cluster& cluster : grid.level(PCloud).clusters()) {
        for (const ShatterElement* cube : cluster.elements()) {
            ASSERT_EQ(nearestTo(cube), nearestTo(cluster.element(0)));
        }
    }
}

TEST(PointCloudLevel, PointsOutliveTheCountAndFollowTheBias) {
    CubeGrid grid(4, 4, 4);
    const std::vector<CloudPoint> plain = cloudOf(grid, {.count = 20});
    const std::vector<CloudPoint> more = cloudOf(grid, {.count = 30});
    const std::vector<CloudPoint> pulled = cloudOf(grid, {.count = 20, .bias = 0.5f});
    const std::vector<CloudPoint> pushed = cloudOf(grid, {.count = 20, .bias = -1});
    for (int i = 0; i < 20; ++i) {
        const VNPoint3 p = plain[i].local;
        EXPECT_EQ(more[i].local, p);
        EXPECT_EQ(pulled[i].local, p * 0.5f);
        // Bias scales a point by 1 - bias, but not past the gizmo's faces at 0.5. With bias -1, a
        // largest component of 0.2 doubles to 0.4, while 0.4 stops at 0.5, a factor of 1.25.
        const float room = 0.5f / std::abs(p[p.maxAbsComponentIndex()]);
        EXPECT_LT((pushed[i].local - p * std::min(2.0f, room)).length(), 1e-6f);
    }
}

TEST(DebrisLevel, PeelsWholeLayersAndAShareOfTheLast) {
    // Each half is four layers of 16 cubes. The amount is a percentage of the last layer, rounded
    // down: 2 layers at 30 take 16 + 4 = 20, and 3 at 0 take 32. More layers than there are take
    // all 64.
    const struct {
        int layers, amount, peeledFromEach;
    } cases[] = {{1, 50, 8}, {1, 100, 16}, {3, 0, 32}, {2, 30, 20}, {1000, 0, 64}};
    for (const auto& [layers, amount, peeledFromEach] : cases) {
        CubeGrid grid(8, 4, 4);
        grid.addLeftAndRight(Half);
        ClusterLevel& level = grid.level(Half | Debris);
        buildDebrisLevel(level, {layers, amount}, grid.context());

        EXPECT_EQ(sizesOf(level, ClusterDebris), std::vector(2 * peeledFromEach, 1));
        EXPECT_EQ(countDebris(grid.root, Half | Debris), 2 * peeledFromEach);
        EXPECT_EQ(level.clusters().front().elementCount(), 64 - peeledFromEach);
        for (const Cluster& cluster : level.clusters()) {
            // What remains of a half has no such flag, and in the last case it is empty, without
            // an element(0) to read.
            if (!cluster.hasFlags(ClusterDebris)) continue;
            EXPECT_LT(std::abs(cluster.element(0)->center().x), 5 * layers);
        }
    }
}

TEST(DebrisLevel, TakesTheMostExposedFragmentsFirst) {
    CubeGrid grid(8, 4, 4);
    grid.addLeftAndRight(Half);
    buildDebrisLevel(grid.level(Half | Debris), {1, 25}, grid.context());
    for (const ShatterElement* cube : grid.elements) {
        const VNPoint3 p = cube->center();
        // A quarter of the 16 border cubes is four. A corner cube has three sides without a
        // neighbour in its own half, an edge cube two and the others one, so the corners go first.
        const bool inCorner = std::abs(p.x) < 5 && std::abs(p.y) > 5 && std::abs(p.z) > 5;
        EXPECT_EQ(cube->cluster(Base | Half | Debris)->hasFlags(ClusterDebris), inCorner);
    }
}

TEST(DebrisLevel, AChangedAmountGivesAFreshBuild) {
    const auto peel = [](CubeGrid& grid, const ByDebrisParams& params) {
        buildHalfLevel(grid.level(Half), roughHalves(grid, 5), grid.context());
        buildDebrisLevel(grid.level(Half | Debris), params, grid.context());
        return std::pair(idsOf(grid.level(Half | Debris)), countDebris(grid.root, Half | Debris));
    };
    CubeGrid edited(10, 10, 10);
    // Amounts rise and fall, and {1, 30} comes back, so cubes peeled before have to return to
    // their cluster and leave the debris count.
    for (const ByDebrisParams& params :
         {ByDebrisParams{1, 30}, {1, 60}, {3, 10}, {1, 30}, {2, 0}}) {
        CubeGrid fresh(10, 10, 10);
        EXPECT_EQ(peel(edited, params), peel(fresh, params));
    }
}

TEST(CrumbLevel, GrowsDebrisToASizeInRangeEvenWhenTheBoundsCross) {
    // When the bounds cross, the minimum wins, so 5 and 4 give crumbs of up to 5.
    const struct { int minSize, maxSize, largest; } cases[] = {{2, 4, 4}, {5, 4, 5}};
    for (const auto& [minSize, maxSize, largest] : cases) {
        CubeGrid grid(8, 8, 8);
        grid.addLeftAndRight(Half);
        buildDebrisLevel(grid.level(Half | Debris), {2, 100}, grid.context());
        ClusterLevel& level = grid.level(Half | Debris | Crumb);
        buildCrumbLevel(level, {.minSize = minSize, .maxSize = maxSize}, grid.context());

        const std::vector<int> sizes = sizesOf(level, ClusterDebris);
        // Only the first crumb is held to the minimum, as later ones may run out of debris to grow
        // into.
        EXPECT_GE(sizes.front(), minSize);
        EXPECT_EQ(std::ranges::max(sizes), largest);
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), 4 * 64);
        EXPECT_EQ(countDebris(grid.root, level.pathMask()), std::ssize(sizes));
        GroupFinder finder(std::ssize(grid.elements));
        for (const Cluster& cluster : level.clusters()) {
            EXPECT_EQ(finder.connectedGroups(cluster.elements()).size(), 1u);
        }
    }
}

TEST(ClusterLevels, DivideOneSideOfTheDamageOnly) {
    for (const bool useDamage : {false, true}) {
        CubeGrid grid(16, 8, 8);
        grid.addLeftAndRight(Damage).clusters().front().addFlags(ClusterDamaged);
        ByTxtMapParams map = painted(grid, [](VNPoint3 p) { return std::abs(p.z) > 5; });
        map.useDamage = useDamage;
        buildTextureMapLevel(grid.level(Damage | TxtMap), map, grid.context());
        ClusterLevel& level = grid.level(Damage | TxtMap | Radial);
        buildRadialLevel(level, {.count = 1, .gizmoTM = grid.gizmoTM, .useDamage = useDamage},
                         grid.context());

        // The map divides one half of 512 into an upper and a lower 256, the black middle layers
        // going to the nearer white. One radial cut makes 128s of these. With useDamage the other
        // half is kept whole; without it, the damaged half has no cluster here.
        if (useDamage) {
            EXPECT_THAT(sizesOf(level), ElementsAre(512, 128, 128, 128, 128));
        } else {
            EXPECT_THAT(sizesOf(level), ElementsAre(128, 128, 128, 128));
        }
        for (const ShatterElement* cube : grid.elements) {
            ASSERT_EQ(cube->hasCluster(level.pathMask()), useDamage || cube->center().x > 0);
        }
    }
}

}  // namespace
}  // namespace Vitrane::VNShatter
