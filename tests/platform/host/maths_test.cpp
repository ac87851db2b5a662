/*
 * Checks the interval and matrix arithmetic against values worked out by hand. Points are row
 * vectors, so a product of matrices applies its left factor first. The decomposition is tested by
 * multiplying its parts together again, which catches a wrong sign or order in any of them.
 */
#include <numbers>

#include "host_fixture.h"

namespace Host::Testing {
namespace {

constexpr float quarterTurn = std::numbers::pi_v<float> / 2;

void expectNear(const Matrix3& actual, const Matrix3& expected) {
    for (int row = 0; row < 4; ++row) EXPECT_THAT(actual.rows[row], isNear(expected.rows[row]));
}

TEST(Interval, IntersectsAndNeverHoldsNegativeInfinity) {
    // Both ends belong to an interval, so two that touch at 10 still share that tick.
    EXPECT_EQ(Interval(0, 10) & Interval(10, 20), Interval(10, 10));
    EXPECT_EQ(Interval(0, 9) & Interval(10, 20), NEVER);
    EXPECT_EQ(FOREVER & NEVER, NEVER);
    EXPECT_TRUE(FOREVER.contains(TIME_PosInfinity));
    EXPECT_FALSE(FOREVER.contains(TIME_NegInfinity));
    EXPECT_FALSE(NEVER.contains(TIME_NegInfinity));
}

TEST(Matrix3, TurnsAnticlockwiseInOrderAndInverts) {
    const Matrix3 turns = RotationMatrix(EulerToQuat({quarterTurn, 0, quarterTurn}));
    // The turn about x comes first and leaves this point alone; the turn about z then takes it to
    // y. In the other order it would end on z.
    EXPECT_THAT(Point3(1, 0, 0) * turns, isNear({0, 1, 0}));
    EXPECT_THAT(Point3(0, 1, 0) * turns, isNear({0, 0, 1}));

    const Matrix3 m = turns * ScaleMatrix({2, -3, 4}) * TransMatrix({5, 6, 7});
    expectNear(m * Inverse(m), {});
    EXPECT_THAT(Normalize(NormalMatrix(m).VectorTransform({1, 0, 0})), isNear({0, -1, 0}));
    // A matrix with a zero scale has no inverse, and the identity is given in its place.
    EXPECT_EQ(Inverse(ScaleMatrix({1, 0, 1})), Matrix3());
}

TEST(Matrix3, DecompositionRecomposesAndKeepsEachScaleOnItsAxis) {
    const Matrix3 placed = RotationMatrix(EulerToQuat({0.3f, -2, 3})) * TransMatrix({1, 2, 3});
    const Point3 scales[] = {{1, 1, 1}, {2, 5, 3}, {4, 4, 1}, {-2, 5, 3},
                             {2, 0, 3}, {0, 0, 3}, {0, 0, 0}};
    for (Point3 scale : scales) {
        SCOPED_TRACE(testing::PrintToString(scale));
        const Matrix3 plain = ScaleMatrix(scale) * placed, sheared = placed * ScaleMatrix(scale);
        // A mirrored scale loses its sign here: {-2, 5, 3} gives k = {2, 5, 3}, with f and q
        // making up the mirroring.
        EXPECT_THAT(decomp_affine(plain).k, isNear({std::abs(scale.x), scale.y, scale.z}));
        for (const Matrix3& m : {plain, sheared}) {
            const auto [t, q, u, k, f] = decomp_affine(m);
            expectNear(Inverse(RotationMatrix(u)) * ScaleMatrix(k * f) * RotationMatrix(u) *
                           RotationMatrix(q) * TransMatrix(t),
                       m);
        }
    }
}

}  // namespace
}  // namespace Host::Testing
