/*
 * Checks how damage spreads over single layers of cubes. Ids run along x first, so on the 5 by 5
 * grid 12 is the middle and 7, 11, 13 and 17 its neighbours. Smoothing is compared as text
 * pictures, dents and scratches by the ids that run() returns for the given starts.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cube_grid.h"
#include "damage_clusters/damage/damage_level.h"
#include "damage_clusters/damage/marks.h"

namespace Vitrane::VNShatter {
namespace {

using Testing::CubeGrid;
using testing::ElementsAre;

/// A lattice of 5 by 4 row by row, with # for a damaged element and o for one outside the object.
std::string smoothed(const std::string& picture, bool damageAllowed) {
    CubeGrid grid(5, 4);
    for (ShatterElement* cube : grid.elements) {
        if (picture[cube->id()] == '#') cube->addFlags(ElementDamaged);
        if (picture[cube->id()] == 'o') cube->setOutside();
    }
    // The gizmo encloses the whole block, so the flag allows damage everywhere or nowhere.
    smoothLatticeDamage(grid.elements, {grid.gizmoTM.inverse(), !damageAllowed});

    std::string result;
    for (const ShatterElement* cube : grid.elements) {
        result += cube->isOutside() ? 'o' : cube->hasFlags(ElementDamaged) ? '#' : '.';
    }
    return result;
}

TEST(LatticeSmoothing, FillsPitsAnywhereAndTakesOffSpikesWhereDamageIsAllowed) {
    // clang-format off
    const std::string pit =   "##..."
                              "##..."
                              "...#."
                              ".....";
    const std::string block = "##..."
                              "##..."
                              "....."
                              ".....";
    // The undamaged strip between the damaged parts is two cubes long. Once its tip is gone, the
    // next cube is left sticking out the same way.
    const std::string spike = "oo.##"
                              "##.##"
                              "##..."
                              "##...";
    const std::string blunt = "oo###"
                              "#####"
                              "##..."
                              "##...";
    // clang-format on
    EXPECT_EQ(smoothed(pit, true), block);
    // Filling a pit takes damage away, so it needs no permission; taking off a spike adds some.
    EXPECT_EQ(smoothed(pit, false), block);
    EXPECT_EQ(smoothed(spike, true), blunt);
    EXPECT_EQ(smoothed(spike, false), spike);
}

TEST(Dents, StopGrowingAtTheFirstFragmentBeyondTheirRadius) {
    CubeGrid grid(5, 5);
    const int middle[] = {12};
    const auto dent = [&](float radius) {
        return ParallelDamageChunksProc{grid.elements, {.count = 1}, radius}.run(middle);
    };
    EXPECT_THAT(dent(4.9f), ElementsAre(12));
    // A neighbour's distance is exactly 5, so the radius itself is included.
    EXPECT_THAT(dent(5), ElementsAre(7, 11, 12, 13, 17));
    // The diagonal neighbours are within reach, but a fragment two steps away is met first.
    EXPECT_THAT(dent(8), ElementsAre(7, 11, 12, 13, 17));
    // The corners are about 14.1 away, so no cube lies beyond the radius.
    EXPECT_EQ(dent(15).size(), 25u);
}

TEST(Scratches, RunStraightUnlessBentAndOutliveTheCount) {
    CubeGrid grid(21, 21);
    const int middle[] = {220};
    for (int seed = 0; seed < 8; ++seed) {
        ParallelDamageScratchesProc scratch{grid.elements, {.count = 1, .seed = seed}, 40};
        VNBBox reach;
        for (const int id : scratch.run(middle)) reach.expand(grid.elements[id]->center());
        // Eight steps of 5 in one line. A single turn would make the diagonal shorter, such as
        // 35.4 for seven steps and one.
        EXPECT_EQ(reach.size().length(), 40) << seed;

        // Any step will do, so the first side is taken, whatever the direction.
        scratch.bend = 1;
        EXPECT_THAT(scratch.run(middle), ElementsAre(212, 213, 214, 215, 216, 217, 218, 219, 220));
    }

    const int starts[] = {22, 40, 220, 400, 418};
    const auto scratches = [&](int count) {
        const MarkParams marks{.count = count, .variation = 50};
        return ParallelDamageScratchesProc{grid.elements, marks, 20}.run(starts);
    };
    EXPECT_THAT(scratches(3), testing::IsSupersetOf(scratches(2)));
    // Asking for more scratches than there are starts still marks each start.
    EXPECT_THAT(scratches(99), testing::IsSupersetOf(starts));
}

}  // namespace
}  // namespace Vitrane::VNShatter
