/*
 * Checks the lattice of cubes and the tetrahedra made from it. buildLattice comes first and
 * settles nodes, cubes and counts, and buildLatticeTetrahedra then turns its result into linked
 * elements. The counts follow from the number of cubes, while the fit of the elements is checked
 * under full noise and in a mirrored frame.
 */
#include "engine/lattice/lattice.h"

#include <climits>

#include "element_checks.h"
#include "engine/lattice/tetrahedron.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;

Progress uncancelled;

TEST(Lattice, CubesShareTheirNodesAndAnOddCountGetsOneCubeMore) {
    const Lattice single = *buildLattice({.size = VNPoint3(10)}, uncancelled);
    // Two cubes each way: 2 * 2 * 2 cubes, 3 * 3 * 3 nodes and 4 outer faces on each of 6 sides.
    EXPECT_EQ(single.cubes.size(), 8);
    EXPECT_EQ(single.nodes.size(), 27);
    EXPECT_EQ(single.boundaryFaces.size(), 24);

    const Lattice block = *buildLattice({.size = {10, 7, 0.3f}, .counts = {6, 3, 14}}, uncancelled);
    // The count of 3 becomes 4, and each cube holds five tetrahedra, which makes 1680.
    EXPECT_EQ(block.tetrahedronCount, 5 * 6 * 4 * 14);
    EXPECT_EQ(block.nodes.size(), 7 * 5 * 15);
}

TEST(Lattice, NoiseIsDrawnForZThenYThenX) {
    const LatticeParams params{
        .size = VNPoint3(80), .counts = {8, 8, 8}, .noisePercent = 40, .seed = 1};
    // The first draws of the Mersenne Twister seeded with 1, as shares of its range.
    const VNPoint3 expected = VNPoint3(0.7203245f, 0.9971848f, 0.4170220f) * 2 - VNPoint3(1);
    // The first draw, 0.4170220, goes to z and gives 0.4170220 * 2 - 1 = -0.165956.
    EXPECT_LT((buildLattice(params, uncancelled)->nodes[0] - expected).length(), 1e-5f);
}

TEST(Lattice, TetrahedraFitTogetherAndStayRightSideOutUnderFullNoise) {
    for (const TetraType type : {TetraType::Five, TetraType::Twelve}) {
        LatticeParams params{
            .type = type, .size = VNPoint3(50), .counts = {8, 8, 8}, .noisePercent = 100};
        params.rotation.setRotateX(0.5f);
        const Lattice lattice = *buildLattice(params, uncancelled);
        const ElementList<Tetrahedron> original = *buildLatticeTetrahedra(lattice, 1, uncancelled);
        // The checks run on the copy, whose neighbours must therefore be elements of the copy and
        // not of the original.
        const ElementList<Tetrahedron> copy = original;
        ASSERT_EQ(copy.size(), lattice.tetrahedronCount);

        expectMatchingSides(copy.span(), awkwardFrame(), 1e-3f);
        for (const Tetrahedron& tetrahedron : copy) {
            ASSERT_GT(measureWhole(tetrahedron, awkwardFrame()).volume, 0);
        }
        // The cube at the origin has no outer side.
        std::vector<ShatterElement*> adjacent;
        for (int id = 0; id < std::ssize(patternOf(type).tetrahedra); ++id) {
            copy[id].listAdjacent(adjacent);
            // The numbers fit one entry for each shared edge: six with itself and three with the
            // neighbour across a side.
            EXPECT_EQ(std::ranges::count(adjacent, &copy[id]), 6);
            for (int side = 0; side < 4; ++side) {
                EXPECT_EQ(std::ranges::count(adjacent, copy[id].neighbour(side)), 3);
            }
        }
    }
}

TEST(Lattice, BeyondTheCeilingItIsOnlyCounted) {
    LatticeParams sheet{.size = {100, 100, 1e-3f}, .counts = {4, 4, 4}, .ceiling = 10'000};
    sheet.rotation.setRotateX(0.5f);  // needs more thin cubes than could ever be listed
    // Three counts of INT_MAX multiply to about 1e28, more than 64 bits hold, so the result need
    // only exceed the ceiling.
    for (const LatticeParams& params : {sheet, {.counts = {INT_MAX, INT_MAX, INT_MAX}}}) {
        const Lattice lattice = *buildLattice(params, uncancelled);
        EXPECT_GT(lattice.tetrahedronCount, params.ceiling);
        EXPECT_TRUE(lattice.cubes.empty());
    }
}

}  // namespace
}  // namespace Vitrane::VNShatter
