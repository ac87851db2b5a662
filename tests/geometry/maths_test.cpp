/*
 * Checks points, boxes, matrices, their decomposition and random draws on small inputs with
 * results that can be worked out by hand. Rotations and inverses are compared through the distance
 * helpers within a tolerance, since they round, while exact results are compared directly. Points
 * are multiplied from the left, so in a product the left matrix acts first.
 */
#include <gtest/gtest.h>

#include "geometry/maths/affine_parts.h"
#include "geometry/maths/bbox.h"
#include "geometry/maths/random.h"

namespace Vitrane {
namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

float distance(const VNPoint3& a, const VNPoint3& b) {
    return (a - b).length();
}

float distance(const VNMatrix4& a, const VNMatrix4& b) {
    float sum = 0;
    for (int row = 0; row < 4; ++row) sum += distance(a.getRow(row), b.getRow(row));
    return sum;
}

VNMatrix4 scaling(const VNPoint3& factors) {
    VNMatrix4 m;
    m.setScale(factors);
    return m;
}

VNMatrix4 turning(const VNPoint3& axis, float degrees) {
    VNMatrix4 m;
    m.setAxisAngle(axis.normalized(), degrees * pi / 180);
    return m;
}

TEST(Points, TiesKeepTheLowerAxisAndZeroStaysZero) {
    EXPECT_EQ(VNPoint3(2, 5, 5).maxComponentIndex(), 1);
    EXPECT_EQ(VNPoint3(2, 1, 1).minComponentIndex(), 1);
    EXPECT_EQ(VNPoint3(-4, 4, 1).maxAbsComponentIndex(), 0);
    EXPECT_EQ(VNPoint3().normalized(), VNPoint3());
    EXPECT_FALSE(VNPoint3(0, 2, 0).normalize(2));
}

TEST(Points, BarycentricWeightsRebuildThePoint) {
    const auto flat = prepareBarycentric2D({1, 1}, {5, 1}, {1, 3});
    // The flat version takes the point relative to the first corner: (1, 1) stands for (2, 2),
    // which is 0.25 * (1, 1) + 0.25 * (5, 1) + 0.5 * (1, 3). The version in space takes the point
    // itself.
    EXPECT_EQ(barycentric2D(flat, {1, 1}), VNPoint3(0.25f, 0.25f, 0.5f));
    EXPECT_EQ(barycentricCoords({1, 0, 0}, {5, 0, 0}, {1, 0, 4}, {2, 0, 2}),
              VNPoint3(0.25f, 0.25f, 0.5f));
    // Corners on one line span no area, so the weights come back as zero instead of a division by
    // it.
    EXPECT_EQ(barycentricCoords({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 0, 0}), VNPoint3());
}

TEST(Boxes, GrowFromEmptyAndStayEmptyAfterANaN) {
    VNBBox box;
    EXPECT_TRUE(box.isEmpty());
    box.expand(VNPoint3(1, 2, 3));
    EXPECT_TRUE(box.contains({1, 2, 3}));
    box.expand(VNPoint3(notANumber, 0, 0));
    // A valid point after the NaN must not revive the box, which would hide that a bad point went
    // in.
    box.expand(VNPoint3(-9));
    EXPECT_TRUE(box.isEmpty());
}

TEST(Boxes, RaysAreTestedOnlyOnTheAxesAlongWhichTheyMove) {
    const VNBBox box(VNPoint3(0), VNPoint3(1));
    float tNear = 0, tFar = 0;
    // The ray starts at y = 7, outside the box, but never moves along y, so that axis is skipped.
    // It reaches x = 0 at 5 and x = 1 at 6.
    EXPECT_TRUE(box.intersectRay({{-5, 7, 0.5f}, {1, 0, 0}}, tNear, tFar));
    EXPECT_EQ(VNPoint2(tNear, tFar), VNPoint2(5, 6));
    EXPECT_FALSE(box.intersectRay({{-5, 0.5f, 0.5f}, {-1, 0, 0}}, tNear, tFar));
    EXPECT_FALSE(box.intersectRay({{-5, 7, 0.5f}, {1, 0.1f, 0}}, tNear, tFar));
}

TEST(Matrices, TurnAndComposeAsRowVectors) {
    VNMatrix4 m;
    m.setRotateX(halfPi);
    EXPECT_LT(distance(VNPoint3(0, 1, 0) * m, {0, 0, 1}), 1e-6);
    EXPECT_LT(distance(turning({1, 0, 0}, -90), m), 1e-6);

    m.setTranslate({1, 0, 0});
    m.preScale(VNPoint3(2));
    m.postScale(VNPoint3(3));
    // The scale of 2 acts before the translation and the 3 after it: 1 becomes 2, then 3, then 9
    // in x, and 6 in y and z. A vector skips the translation.
    EXPECT_EQ(VNPoint3(1, 1, 1) * m, VNPoint3(9, 6, 6));
    EXPECT_EQ(m.transformVector({1, 1, 1}), VNPoint3(6));

    for (const VNPoint3 d : {VNPoint3(1, 0, 1e-4f), {0, 0, 1}, {0, 0, -1}, {0.48f, -0.6f, 0.64f}}) {
        m.setRotationZTo(d);
        EXPECT_LT(distance(m.getRow(2), -d), 1e-6);
    }
}

TEST(Matrices, InvertUnlessSingularInAnyColumn) {
    VNMatrix4 m = scaling({2, -3, 0.5f}) * turning({1, 2, 3}, 100);
    m.translate({4, 5, 6});
    EXPECT_LT(distance(m * m.inverse(), VNMatrix4(true)), 1e-5);

    for (const VNPoint3 factors : {VNPoint3(0, 1, 1), {1, 1, 0}, {1, notANumber, 1}}) {
        VNMatrix4 singular = scaling(factors);
        singular.translate({0, 0, 5});
        m = singular;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(m.invert());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Matrix singular in solver.\n");
        // A failed inversion must leave the matrix as it was, also in the case with a NaN, which
        // plain float equality would call different.
        EXPECT_TRUE(VNMatrix4::equalsAffine(m, singular));
    }
}

TEST(Decomposition, FindsTheRotationAndTheScaleInItsOwnOrder) {
    for (const float degrees : {0.0f, 30.0f, 150.0f, 180.0f, 210.0f}) {
        for (const VNPoint3 scale : {VNPoint3(1), {4, 2, 3}, {-2, -3, -4}}) {
            const VNMatrix4 rotation = turning({3, -1, 2}, degrees);
            const VNAffineParts parts = (rotation * scaling(scale)).decompose();
            EXPECT_LT(distance(parts.q.toMatrix(), rotation), 1e-5) << degrees;
            // A rotation cannot mirror, so the signs of three negative factors have to come back
            // through k * f.
            EXPECT_LT(distance(parts.k * parts.f, scale), 1e-5) << degrees;
        }
    }
    EXPECT_TRUE(scaling({2, 3, 4}).decompose().q.toMatrix().isIdentity());
}

TEST(Decomposition, RebuildsShearedAndSingularMatrices) {
    for (const VNPoint3 scale : {VNPoint3(1, -2, 5), {3, 0, 1}, {0, 0, 2}, {0, 0, 0}}) {
        const VNMatrix4 m = turning({1, 1, 0}, 70) * scaling(scale) * turning({1, 2, 3}, 40);
        const VNAffineParts parts = m.decompose();
        const VNMatrix4 axes = parts.u.toMatrix();
        // The last turn tilts the stretch away from the coordinate axes, so it is applied in the
        // frame of u and turned back.
        const VNMatrix4 stretch = axes * scaling(parts.k * parts.f) * axes.inverse();
        EXPECT_LT(distance(parts.q.toMatrix() * stretch, m), 1e-4);
    }
}

TEST(Draws, FollowTheEnginesOwnOutput) {
    std::mt19937 engine;  // Its first outputs are 3499211612 and 581869302.
    // 3499211612 / 2^32 is 0.8147, and -1 + 2 * 0.8147 gives 0.6294, so swapped ends are put in
    // order first.
    EXPECT_FLOAT_EQ(randomRange(engine, 1, -1), 0.6294474f);
    // 581869302 leaves 2 when divided by the 100 values from -50 up to but not including 50, hence
    // -50 + 2.
    EXPECT_EQ(randomIntInRange(engine, 50, -50), -48);
    EXPECT_EQ(randomIntInRange(engine, 7, 7), 7);

    float value = notANumber;
    clampFloat(value, 0, 1);
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace Vitrane
