/*
 * Checks which points and elements lie inside a mesh, and the random clouds that are scattered
 * within one. Meshes get their triangle tree before they are questioned. InsideTest answers for
 * single points, classifyElements sets the cut and outside flags of whole cells, and
 * VoroSeedSet::scatter must give the same points for the same settings, however often it was
 * called before.
 */
#include "engine/classify.h"

#include <gtest/gtest.h>

#include "engine/voronoi/compute_cells.h"
#include "engine/voronoi/seed_set.h"
#include "geometry/maths/random.h"
#include "geometry/mesh/mesh.h"
#include "platform/host/maths/matrix3.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;

VNMesh withTree(Host::Mesh host) {
    VNMesh mesh = toVNMesh(std::move(host));
    mesh.buildTriangleTree();
    return mesh;
}

TEST(Classify, RaysThatGrazeEdgesAndCornersStillTellInsideFromOutside) {
    // The rays climb 3 in 4, so from these points they run straight into the voxels' edges.
    std::vector<Voxel> voxels;
    // Mixes filled and empty voxels that meet at edges and corners: (0, 0, 1) gives 1 and is
    // filled, (1, 1, 1) gives 3 and is empty.
    const auto isFilled = [](int x, int y, int z) { return (x * y + z * z + x) % 3 != 0; };
    for (int i = 0; i < 216; ++i) {
        if (isFilled(i % 6, i / 6 % 6, i / 36)) voxels.push_back({i % 6, i / 6 % 6, i / 36});
    }
    const VNMesh mesh = withTree(makeVoxels(voxels, 6));
    InsideTest inside(mesh);
    for (int i = 0; i < 36 * 36 * 36; ++i) {
        const int x = i % 36, y = i / 36 % 36, z = i / 1296;
        // Multiples of 6 lie in the planes between voxels, where inside and outside are not
        // defined. The point (7, 8, 9) is kept, and belongs to voxel (1, 1, 1).
        if (x % 6 == 0 || y % 6 == 0 || z % 6 == 0) continue;
        ASSERT_EQ(inside.contains(VNPoint3(x, y, z)), isFilled(x / 6, y / 6, z / 6)) << i;
    }
}

TEST(Classify, TheWindingRuleHoldsSolidsWithinSolids) {
    // A box of 40 within one of 100, facing out as the outer one does, or in as a cavity does.
    const auto nested = [](bool cavity) {
        Host::Mesh inner = makeBox({40, 40, 40});
        if (cavity) {
            // Swapping two corners reverses the winding, which turns the face inwards.
            for (Host::Face& face : inner.faces) std::swap(face.v[1], face.v[2]);
        }
        VNMesh mesh = toVNMesh(makeBox());
        mesh.append(toVNMesh(inner));
        // Built after the append, so that the tree covers the faces of both boxes.
        mesh.buildTriangleTree();
        return mesh;
    };
    // The middle lies within both boxes. Windings add up to 1 + 1 = 2 for two solids, which is
    // inside, but to 1 - 1 = 0 for a cavity. Crossings number two in both cases, and an even count
    // is outside.
    const struct {
        bool cavity;
        InsideRule rule;
        bool middleInside;
    } cases[] = {{false, InsideRule::Winding, true},
                 {false, InsideRule::OddCrossings, false},
                 {true, InsideRule::Winding, false},
                 {true, InsideRule::OddCrossings, false}};
    for (const auto& [cavity, rule, middleInside] : cases) {
        const VNMesh mesh = nested(cavity);
        InsideTest inside(mesh, rule);
        EXPECT_EQ(inside.contains({1, 2, 3}), middleInside) << cavity << " " << int(rule);
        // The inner box ends at 20 and the outer one at 50, so x = 40 is in the outer box alone
        // and x = 60 in neither.
        EXPECT_TRUE(inside.contains({40, 2, 3})) << cavity << " " << int(rule);
        EXPECT_FALSE(inside.contains({60, 2, 3})) << cavity << " " << int(rule);
    }
}

TEST(Classify, AnElementIsCutByWhateverEntersIt) {
    const auto at = [](Host::Mesh mesh, float x) {
        return transformed(std::move(mesh), Host::TransMatrix({x, 3, 5}));
    };
    // The element is the cube from -10 to 10. The box moved by 61 starts at x = 11 and misses it.
    // The rod runs right through, though neither shape holds a corner of the other, so testing
    // corners alone would not find the cut.
    const struct {
        const char* name;
        Host::Mesh mesh;
        std::uint32_t flags;
    } cases[] = {{"around it", makeBox(), 0},
                 {"beside it", at(makeBox(), 61), ElementOutside},
                 {"a cavity around it", makeHollowBox(), ElementOutside},
                 {"a cavity within it", at(makeHollowBox(3), 1), ElementCut},
                 {"a tip through a side", at(makeSphere(), 59.9f), ElementCut},
                 {"a rod through two sides", at(makeBox({100, 0.1f, 0.1f}), 0), ElementCut}};

    // The second seed lies beyond the bounds and gets no cell, so the first one's cell is the
    // whole cube.
    const VNPoint3 seeds[] = {{}, {99, 0, 0}};
    Progress uncancelled;
    const auto cells = *computeCells(seeds, {VNPoint3(-10), VNPoint3(10)}, uncancelled);
    for (const auto& [name, mesh, flags] : cases) {
        // The same cells are classified again for every mesh, so each pass has to replace the
        // flags of the pass before.
        ASSERT_TRUE(classifyElements(withTree(mesh), cells.span(), {}, 1e-3f,
                                     InsideRule::OddCrossings, uncancelled));
        EXPECT_EQ(cells[0].isCut(), flags == ElementCut) << name;
        EXPECT_EQ(cells[0].isOutside(), flags == ElementOutside) << name;
        EXPECT_TRUE(cells[1].isOutside()) << "a seed without a cell";
    }
}

std::vector<VNPoint3> scattered(VoroSeedSet& set, const VNMesh& mesh,
                                const RandomCloudParams& params, int count) {
    set.scatter(mesh, params, count);
    // Returned as a copy, because the next call with the same set changes its points.
    return {set.points().begin(), set.points().end()};
}

TEST(RandomCloud, IsOneSequenceHoweverItsCountIsReached) {
    const VNMesh torus = withTree(makeTorus());
    RandomCloudParams params{.seed = 5, .size = torus.getBBox().size()};
    VoroSeedSet fresh, edited;
    const std::vector<VNPoint3> all = scattered(fresh, torus, params, 200);
    ASSERT_EQ(all.size(), 200);
    // The distance from the circle of radius 35 in the middle of the tube: (50, 0, 0) gives 50 -
    // 35 = 15, just on the surface.
    for (const VNPoint3& p : all) EXPECT_LT(std::hypot(std::hypot(p.x, p.y) - 35, p.z), 15.001f);

    scattered(edited, torus, params, 120);
    // Going from 120 points down to 50 must leave the first 50 of the full sequence, and the copy
    // must then grow from there to the same 200.
    EXPECT_EQ(scattered(edited, torus, params, 50), std::vector(all.begin(), all.begin() + 50));
    VoroSeedSet copy = edited;
    EXPECT_EQ(scattered(copy, torus, params, 200), all);

    // Another size makes the points held so far invalid. Had they been kept, the result would
    // still equal the old sequence.
    params.size.z /= 2;
    EXPECT_NE(scattered(copy, torus, params, 200), all);
}

TEST(RandomCloud, EachPointDrawsZThenYThenXFromAGeneratorOfItsOwn) {
    VoroSeedSet set;
    std::mt19937 seeder(5);
    for (const VNPoint3& p :
         scattered(set, withTree(makeBox()), {.seed = 5, .size = {2, 4, 6}}, 8)) {
        // One number from the seeder, cut to its low 31 bits, starts each point's own generator,
        // so the draws spent on one point do not shift the next.
        std::mt19937 own(seeder() & 0x7FFFFFFF);
        // Half of the sizes 2, 4 and 6 is axis + 1.
        for (const int axis : {2, 1, 0}) EXPECT_EQ(p[axis], randomRange(own, 1, -1) * (axis + 1));
    }
}

TEST(RandomCloud, KeepsToTheNoiseBandAndFallsBackOnItsFaces) {
    const VNMesh box = withTree(makeBox({100, 100, 100}, 8));
    RandomCloudParams params{.size = VNPoint3(100),
                             .noiseType = Noise::NoiseType::ValueFractal,
                             .frequency = 0.02f,
                             .low = 0.2f};
    // The expected field is plain Value noise with linear interpolation, although the cloud is
    // asked for ValueFractal: the band must hold for these values.
    const Noise::NoiseKit noise({.seed = 0,
                                 .type = Noise::NoiseType::Value,
                                 .frequency = 0.02f,
                                 .interpolation = Noise::Interpolation::Linear});
    VoroSeedSet set;
    int onSurface = 0;
    for (const VNPoint3& p : scattered(set, box, params, 300)) {
        // The box ends at 50, so a point whose largest coordinate passes 49.999, such as (12, -50,
        // 3), lies on a face and need not keep to the band.
        if (std::abs(p[p.maxAbsComponentIndex()]) > 49.999f) {
            ++onSurface;
        } else {
            EXPECT_GE(noise.at(p.x, p.y, p.z), 0.2f);
        }
    }
    EXPECT_EQ(set.pointCount(), 300);
    EXPECT_GT(onSurface, 0);
    EXPECT_LT(onSurface, 150);

    // The upper limit is now below the lower one of 0.2, so no value fits and not even the faces
    // may supply points.
    params.high = 0;
    EXPECT_TRUE(scattered(set, box, params, 300).empty());
}

}  // namespace
}  // namespace Vitrane::VNShatter
