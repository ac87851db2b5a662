/*
 * Measures generated shapes against known piece counts and volumes, then checks that the measuring
 * itself notices holes and folds.
 */
#include "support/shapes.h"

#include <numbers>

#include <gtest/gtest.h>

#include "support/mesh_checks.h"

namespace Vitrane::Testing {
namespace {

TEST(Shapes, AreClosedAndHoldTheirVolume) {
    constexpr double pi = std::numbers::pi;
    const struct {
        Host::Mesh mesh;
        int pieces;
        double volume;
    } cases[] = {
        {makeBox({1, 2, 3}, 3), 1, 6},
        {makeSphere(1, 100), 1, 4 * pi / 3},
        {makeTorus(3, 1, 100), 1, 6 * pi * pi},
        {makeL(2), 1, 3},
        {makeHollowBox(3), 2, 26},
    };
    for (const auto& shape : cases) {
        const MeshFigures figures = measure(shape.mesh);
        EXPECT_EQ(faultsOf(figures), "");
        EXPECT_EQ(figures.pieces, shape.pieces);
        // Flat faces only approximate the sphere and torus, hence the tolerance of half a percent.
        EXPECT_NEAR(figures.volume, shape.volume, shape.volume * 0.005);
    }
}

TEST(MeshChecks, FindHolesAndFolds) {
    Host::Mesh holed = makeHollowBox();
    holed.faces.pop_back();
    EXPECT_EQ(measure(holed).openPieces, 1);

    // Two opposite triangles of area 1 share all three sides, so the sheet is closed but folded
    // flat.
    Host::Mesh sheet{.verts = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}},
                     .faces = {{{0, 1, 2}}, {{0, 2, 1}}}};
    EXPECT_EQ(measure(sheet).openPieces, 0);
    EXPECT_EQ(measure(sheet, 0).foldedArea, 1);
    EXPECT_EQ(measure(sheet, 1).outerArea, 2);
}

}  // namespace
}  // namespace Vitrane::Testing
