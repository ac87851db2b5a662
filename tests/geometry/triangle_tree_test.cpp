/*
 * Checks ray and box queries of the triangle tree against a plain scan over the faces, and a tree
 * built on all cores against one built on a single thread. `withTree` converts a shape and builds
 * the tree, which must exist before a query. Copies, rays through edges and empty input are
 * covered too.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "geometry/maths/random.h"
#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

using namespace Testing;

VNMesh withTree(const Host::Mesh& host) {
    VNMesh mesh = toVNMesh(host);
    mesh.buildTriangleTree();
    return mesh;
}

VNPoint3 randomPoint(std::mt19937& engine, float reach) {
    VNPoint3 p;
    for (int axis = 0; axis < 3; ++axis) p[axis] = randomRange(engine, reach, -reach);
    return p;
}

/// Meets the plane of every face in turn.
std::vector<VNRayHit> bruteForce(const VNMesh& mesh, const VNRay& ray, float margin) {
    std::vector<VNRayHit> hits;
    for (int i = 0; i < mesh.numFaces(); ++i) {
        const auto [a, b, c] = mesh.cornerPositions(mesh.face(i));
        const VNPoint3 normal = mesh.faceCross(mesh.face(i));
        // Solves for the distance at which the ray meets the face's plane, in multiples of the
        // direction's length, which need not be 1.
        const float t = normal.dot(a - ray.origin) / normal.dot(ray.direction);
        const VNPoint3 weights = barycentricCoords(a, b, c, ray.origin + t * ray.direction);
        // The margin is in barycentric units: with 0.3, weights from -0.3 to 1.3 count as inside.
        if (t >= 0 && VNBBox(VNPoint3(0), VNPoint3(1)).padded(margin).contains(weights)) {
            hits.push_back({i, t});
        }
    }
    std::ranges::sort(hits, {}, &VNRayHit::t);
    return hits;
}

TEST(TriangleTree, AgreesWithBruteForceAlsoInACopy) {
    VNMesh mesh;
    // The tree must survive this assignment, and the copy made in each trial.
    mesh = withTree(makeTorus(35, 15, 40));
    std::mt19937 engine(1);
    std::vector<VNRayHit> hits;
    std::vector<int> near;
    for (int trial = 0; trial < 500; ++trial) {
        const VNMesh copy = mesh;
        VNRay ray{randomPoint(engine, 40), randomPoint(engine, 2)};
        // Every second ray gets a zero component, which would break a box test that divides by it
        // carelessly.
        if (trial % 2) ray.direction[trial % 3] = 0;

        const std::vector<VNRayHit> wanted = bruteForce(mesh, ray, 0);
        copy.rayCast(ray, hits, 0);
        ASSERT_TRUE(std::ranges::equal(hits, wanted, [](const VNRayHit& a, const VNRayHit& b) {
            return a.face == b.face && std::abs(a.t - b.t) < 0.01;
        })) << trial;
        ASSERT_EQ(copy.rayHitsAny(ray, 0.3f), !bruteForce(mesh, ray, 0.3f).empty()) << trial;

        const VNBBox box = VNBBox(ray.origin, ray.origin).padded(6);
        // `near` and `hits` are reused without clearing, so the queries must replace what they
        // hold.
        copy.facesNearBox(box, near);
        const auto touches = [&](const VNFace& face) { return box.overlaps(mesh.faceBox(face)); };
        // A face counts when its bounding box overlaps, even if the triangle itself does not.
        ASSERT_EQ(std::ssize(near), std::ranges::count_if(mesh.faces, touches));
        ASSERT_EQ(copy.anyFaceNearBox(box), !near.empty());
    }
}

TEST(TriangleTree, BuiltOnAllCoresIsTheTreeOfOneThread) {
    ASSERT_TRUE(taskScheduler.isActive());
    const VNMesh shared = withTree(makeTorus(35, 15, 240));
    taskScheduler.terminate();
    const VNMesh alone = withTree(makeTorus(35, 15, 240));
    taskScheduler.initialize();

    // The faces of a box come in the order of the leaves, and so show how the faces were parted.
    std::vector<int> fromShared, fromAlone;
    for (const VNBBox& box : {shared.getBBox(), VNBBox({-40, -40, -5}, {0, 40, 5})}) {
        shared.facesNearBox(box, fromShared);
        alone.facesNearBox(box, fromAlone);
        ASSERT_FALSE(fromAlone.empty());
        ASSERT_EQ(fromShared, fromAlone);
    }
}

TEST(TriangleTree, ARayThroughAnEdgeOrAVertexHitsOnce) {
    std::vector<VNRayHit> hits;
    for (const VNMesh& mesh : {withTree(makeSphere()), withTree(makeBox({3, 5, 7}, 4))}) {
        for (const VNEdge& edge : mesh.edges) {
            const VNPoint3 &a = mesh.position(edge.v0), &b = mesh.position(edge.v1);
            // From the origin, `a` aims at a vertex and `a + b` at the middle of the edge. Several
            // faces meet there, but only one may report the hit.
            for (const VNPoint3& direction : {a, a + b}) {
                mesh.rayCast({{}, direction}, hits, 0);
                ASSERT_EQ(hits.size(), 1);
            }
        }
    }
}

TEST(TriangleTree, FindsNothingForAZeroRayOrWithoutFaces) {
    std::vector<int> candidates;
    EXPECT_FALSE(withTree(makeBox()).rayCandidates({{50, 0, 0}, {}}, 0, candidates));
    // The same origin with a real direction finds candidates, so the zero direction caused the
    // refusal above.
    EXPECT_TRUE(withTree(makeBox()).rayCandidates({{50, 0, 0}, {1, 0, 0}}, 0, candidates));
    EXPECT_FALSE(withTree({}).rayHitsAny({{}, {1, 0, 0}}, 0));
}

}  // namespace
}  // namespace Vitrane
