/*
 * Checks splines, particles and bitmaps by sampling them at places whose results can be worked out
 * by hand.
 */
#include <numbers>

#include "host_fixture.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/texmap.h"

namespace Host::Testing {
namespace {

TEST(BezierShape, FindsPointsByTheirDistanceAlongTheSpline) {
    // Two knots coincide, so one segment has no length. The whole is 3 + 4 = 7 long, and 5/7 of it
    // lies 2 up the second side. Closing it adds the hypotenuse, 5.
    const std::vector<Knot> corner{{{0, 0, 0}}, {{3, 0, 0}}, {{3, 0, 0}}, {{3, 4, 0}}};
    // These handles make a cubic curve that closely follows a quarter of the unit circle.
    const std::vector<Knot> arc{{{1, 0, 0}, {}, {0, 0.5523f, 0}}, {{0, 1, 0}, {0.5523f, 0, 0}}};
    const BezierShape shape({{corner, false}, {corner, true}, {arc}, {}});

    EXPECT_THAT(shape.InterpCurve3D(0, 5 / 7.f), isNear({3, 2, 0}));
    EXPECT_THAT(shape.InterpCurve3D(0, 1), isNear({3, 4, 0}));
    EXPECT_FLOAT_EQ(shape.LengthOfCurve(1), 12);
    EXPECT_NEAR(shape.LengthOfCurve(2), std::numbers::pi / 2, 1e-3);
    EXPECT_EQ(shape.InterpCurve3D(3, 0.5f), Point3());
}

TEST(SimpleParticle, FliesInWorldSpaceWhileAlive) {
    const auto system = std::make_shared<SimpleParticle>(
        std::vector<Particle>{{{1, 0, 0}, {0, 1, 0}}, {.life = {0, 4}}});
    const auto node = std::make_shared<INode>(system);
    node->SetNodeTM(0, TransMatrix({0, 0, 7}));
    system->UpdateParticles(5, *node);
    // Five ticks at one unit along y, then the node's shift of 7 along z.
    EXPECT_THAT(system->ParticlePosition(5, 0), isNear({1, 5, 7}));
    EXPECT_TRUE(system->Alive(0));
    EXPECT_FALSE(system->Alive(1));
}

TEST(BitmapTex, StandsUprightAndRepeats) {
    const BitmapTex map({2, 2, {255, 0, 51, 102}});
    EXPECT_FLOAT_EQ(map.sample({0.25f, 0.75f}), 1);
    // The tiny negative u wraps to the right-hand column, and 3.25 to the lower row: 102 / 255 =
    // 0.4.
    EXPECT_FLOAT_EQ(map.sample({-1e-30f, 3.25f}), 0.4f);
    EXPECT_FLOAT_EQ(map.sample({1e30f, 0}), 0.2f);
    EXPECT_FLOAT_EQ(map.sample({NAN, 0}), 0);
}

}  // namespace
}  // namespace Host::Testing
