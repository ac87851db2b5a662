/*
 * Cuts closed meshes along planes, fills the openings and compares measured figures, such as
 * volume, area and open pieces, with those of the uncut shape. The slice tests remove one side of
 * a plane, mostly followed by a cap that relies on the vertices the slice marked as lying on it.
 * The cap tests instead open a shape by deleting faces, then close it with no plane given. Meshes
 * and workspaces are local to a test, so the tests share no state.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "geometry/cutting/workspaces.h"
#include "geometry/mesh/mesh.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

using namespace Testing;

// The length is ten times the gap between the stacked rings in a test below, which needs it larger
// than that gap.
constexpr Tolerances usual{.length = 1e-3f, .angle = 1e-3f};

// Keeps the side the normal points to. The mesh is taken by value, so a caller can cut the same
// one again from the other side. The cap must get the same plane and eps as the slice, whose
// VertexOnPlane marks it uses, and compacting comes last so that faces can be counted and
// measured.
VNMesh cutAndCapped(VNMesh mesh, const VNPoint3& normal, float offset, float eps) {
    int addedFaces = 0;
    SliceWorkspace slicing;
    mesh.sliceSimpleRemove(normal, offset, eps, addedFaces, slicing);
    CapWorkspace capping;
    mesh.capPlane(normal, offset, {.length = eps, .angle = 1e-3f},
                  {.faceFlags = FaceInner | FaceSelected, .vertexMask = VertexOnPlane}, capping);
    mesh.compact();
    return mesh;
}

VNMesh triangle(const VNPoint3& a, const VNPoint3& b, const VNPoint3& c) {
    VNMesh mesh(ContentFaces | ContentBBox);
    for (const VNPoint3& p : {a, b, c}) mesh.addVertex(p);
    mesh.addFace(0, 1, 2);
    return mesh;
}

/// Eight voxels around an empty one.
constexpr Voxel ring[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                          {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}};

/// Removes the faces all of whose corners pass the test.
template <class Test>
void openUp(VNMesh& mesh, const Test& test) {
    // One corner that fails the test is enough to keep a face, so an opening ends at whole faces.
    VNBitSet chosen(mesh.numFaces());
    for (int f = 0; f < mesh.numFaces(); ++f) {
        chosen[f] = std::ranges::all_of(mesh.cornerPositions(mesh.face(f)), test);
    }
    // Attributes are retained because a later test checks that a cap extends the normals and map
    // channels.
    mesh.deleteFaces(chosen, nullptr, ContentAttributes);
}

TEST(Slice, BothSidesAreClosedAndAddUpToTheWhole) {
    // Neighbouring cubes here differ in two coordinates, so they meet along edges where four faces
    // come together, and share no face.
    const Voxel checkers[] = {{0, 0, 0}, {-1, -1, 0}, {0, -1, -1}, {-1, 0, -1}, {1, 1, 0}};
    const std::pair<const char*, Host::Mesh> shapes[] = {
        {"box", makeBox()},
        {"sphere", makeSphere()},
        {"L", makeL()},
        {"torus", makeTorus()},
        {"hollow", makeHollowBox()},
        {"cubes that share edges", makeVoxels(checkers, 25)}};
    for (const auto& [name, shape] : shapes) {
        const VNMesh whole = toVNMesh(shape);
        const MeshFigures expected = measure(whole);
        // Samples at most 24 faces: a mesh of 12 is tried in full with step 1, one of 1000 with
        // step 42.
        for (int f = 0; f < whole.numFaces(); f += 1 + whole.numFaces() / 24) {
            const auto [a, b, c] = whole.cornerPositions(whole.face(f));
            const VNPoint3 askew(0.3f, -0.5f + 0.01f * f, 0.8f);
            // A cross product with b - a is perpendicular to that edge, so a plane through a with
            // this normal holds the whole edge. Crossing two edges gives the face's own normal,
            // and the plane then holds the face.
            const std::pair<VNPoint3, VNPoint3> planes[] = {
                {askew, a * 0.37f},             // anywhere
                {askew, a},                     // through a vertex
                {askew.cross(b - a), a},        // along an edge
                {(b - a).cross(c - a), a},      // in a face
                {VNPoint3(0, 0, 1), a * 0.5f},  // level
            };
            for (const auto& [direction, point] : planes) {
                // The first eps is so small that in effect only vertices exactly on the plane
                // count as on it; the second also takes in near ones.
                for (const float eps : {1e-38f, 1e-4f}) {
                    SCOPED_TRACE(testing::Message() << name << ", face " << f << ", eps " << eps);
                    const VNPoint3 n = direction.normalized();
                    VNMesh both = cutAndCapped(whole, n, n.dot(point), eps);
                    // Negating both normal and offset gives the same plane facing the other way,
                    // hence the other half.
                    both.append(cutAndCapped(whole, -n, -n.dot(point), eps));
                    const MeshFigures result = measure(both);
                    ASSERT_EQ(result.openPieces, 0);
                    ASSERT_NEAR(result.volume / expected.volume, 1, 1e-5);
                    // The outer area leaves out the caps, which would otherwise be counted once
                    // for each half.
                    ASSERT_NEAR(result.outerArea / expected.area, 1, 1e-5);
                    ASSERT_LT(result.foldedArea, 0.01);
                }
            }
        }
    }
}

TEST(Slice, EveryWayOfCrossingAFaceKeepsItsWindingAndItsEdges) {
    for (int code = 0; code < 27; ++code) {
        // The base 3 digits of the code are the heights: 5 gives 1, 0 and -1. The next line leaves
        // the 12 codes with corners on both sides of the plane.
        const std::array<float, 3> z{code % 3 - 1.0f, code / 3 % 3 - 1.0f, code / 9 - 1.0f};
        if (std::ranges::min(z) >= 0 || std::ranges::max(z) <= 0) continue;
        SCOPED_TRACE(code);
        VNMesh mesh = triangle({0, 0, z[0]}, {4, 0, z[1]}, {0, 4, z[2]});
        mesh.face(0).setEdgeVisible(0, true);
        mesh.face(0).shatterData().sourceFace = 7;
        int added = 0;
        SliceWorkspace workspace;
        ASSERT_TRUE(mesh.sliceSimpleRemove({0, 0, 1}, 0, 1e-3f, added, workspace));
        // One corner above the plane leaves a triangle, two leave a quad made of two triangles.
        EXPECT_EQ(added, std::ranges::count(z, 1));
        // The bounding box flag the triangle began with is gone, since the cut changed its extent.
        EXPECT_EQ(mesh.content(), ContentFaces);

        mesh.compact();
        for (const VNFace& face : mesh.faces) {
            // Seen from above, the triangle runs counter-clockwise whatever its heights, so its
            // pieces must too.
            EXPECT_GT(mesh.faceCross(face).z, 0);
            EXPECT_TRUE(face.flags & FaceInterpolate);
            EXPECT_EQ(face.shatterData().sourceFace, 7);
            const auto p = mesh.cornerPositions(face);
            for (int k = 0; k < 3; ++k) {
                const bool alongCut = p[k].z == 0 && p[nextCorner(k)].z == 0;
                EXPECT_GE(p[k].z, 0);
                EXPECT_EQ(face.isEdgeSelected(k), alongCut);
                // Only edge 0 was made visible, and it alone runs along y = 0. Visible edges are
                // thus its remains and the cut; a diagonal between two pieces stays hidden.
                EXPECT_EQ(face.isEdgeVisible(k),
                          alongCut || (p[k].y == 0 && p[nextCorner(k)].y == 0));
            }
        }
    }
}

// The box's bottom, at -50, is 0.01 below the plane and within the eps of 0.1, so it counts as on
// it. One direction then removes nothing and leaves the content flags alone, the other removes
// everything.
TEST(Slice, APlaneThatOnlyTouchesKeepsAllOrNothing) {
    VNMesh box = toVNMesh(makeBox());
    const std::uint32_t content = box.content();
    // Starts at -1 to show that the slice writes 0 even when it cuts nothing.
    int added = -1;
    SliceWorkspace slicing;
    EXPECT_FALSE(box.sliceSimpleRemove({0, 0, 1}, -49.99f, 0.1f, added, slicing));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(box.content(), content);
    CapWorkspace capping;
    EXPECT_FALSE(box.capPlane({0, 0, 1}, -49.99f, {.length = 0.1f, .angle = 1e-3f}, {}, capping));
    EXPECT_EQ(cutAndCapped(box, {0, 0, -1}, 49.99f, 0.1f).numFaces(), 0);
}

TEST(Slice, OppositePlanesMakeTheSameCutVertices) {
    const auto cutVertices = [](float sign) {
        const VNMesh half =
            cutAndCapped(toVNMesh(makeTorus()), VNPoint3(0.6f, 0, 0.8f) * sign, 1.7f * sign, 1e-4f);
        // Compares coordinates exactly, without tolerance: a difference in the last bit would
        // leave the two halves not quite meeting.
        std::set<std::array<float, 3>> points;
        for (const auto& [p, flags, link] : half.vertices) {
            if (flags & VertexCut) points.insert({p.x, p.y, p.z});
        }
        return points;
    };
    // Two empty sets would also be equal, so this makes sure there are cut vertices to compare.
    EXPECT_GT(cutVertices(1).size(), 20u);
    EXPECT_EQ(cutVertices(1), cutVertices(-1));
}

TEST(Cap, FollowsOrBypassesAHoleThatBreaksTheCut) {
    VNMesh box = toVNMesh(makeBox({100, 100, 100}, 3));
    // With three segments a side, the corners nearest the middle are at 16.7, so only the central
    // square passes: 16.7 + 16.7 is below 40, 50 + 16.7 is not.
    openUp(box, [](const VNPoint3& p) { return p.x == 50 && std::abs(p.y) + std::abs(p.z) < 40; });
    EXPECT_EQ(measure(cutAndCapped(box, {0, 0, 1}, 0, 1e-3f)).openPieces, 0);

    int addedFaces = 0;
    SliceWorkspace slicing;
    box.sliceSimpleRemove({0, 0, 1}, 0, 1e-3f, addedFaces, slicing);
    CapWorkspace capping;
    box.capPlane({0, 0, 1}, 0, usual,
                 {.faceFlags = FaceSelected, .vertexMask = VertexOnPlane, .bypassHoles = true},
                 capping);
    box.compact();
    const MeshFigures bypassed = measure(box);
    // The bypassing cap spans the full square of the box, as the area below shows, and leaves the
    // hole itself open.
    EXPECT_EQ(bypassed.openPieces, 1);
    EXPECT_NEAR(bypassed.area - bypassed.outerArea, 100 * 100, 0.01);
}

TEST(Cap, ClosesHolesAsTheFacesAroundThemWind) {
    using Opening = bool (*)(const VNPoint3&);
    const struct {
        const char* name;
        Host::Mesh shape;
        Opening opening;
        double volumeError;
    } cases[] = {
        {"concave", makeL(), [](const VNPoint3& p) { return p.z > 0; }, 1e-6},
        {"ring", makeVoxels(ring, 10), [](const VNPoint3& p) { return p.z == 0; }, 1e-6},
        {"touching", makeBox({100, 100, 100}, 4),
         [](const VNPoint3& p) {
             // The product spares faces with a corner where x and y differ in sign, so the opening
             // lies mainly in two opposite quarters that meet at the centre.
             return p.z == 50 && p.x * p.y >= 0 && std::abs(p.x) < 30 && std::abs(p.y) < 30;
         },
         1e-6},
        {"warped", makeSphere(), [](const VNPoint3& p) { return p.x + 0.3f * p.y > 38; }, 0.05},
    };
    for (const auto& [name, shape, opening, volumeError] : cases) {
        SCOPED_TRACE(name);
        VNMesh mesh = toVNMesh(shape);
        const MeshFigures whole = measure(mesh);
        openUp(mesh, opening);
        CapWorkspace workspace;
        ASSERT_TRUE(mesh.capPlanes({}, usual, workspace));
        const MeshFigures capped = measure(mesh);
        EXPECT_EQ(capped.openPieces, 0);
        // Volume is signed by winding, so a cap facing the wrong way would show here even where
        // the area agrees.
        EXPECT_NEAR(capped.volume / whole.volume, 1, volumeError);
        EXPECT_NEAR(capped.area / whole.area, 1, volumeError);
        // Once closed, the mesh has nothing left to cap, which the call reports as false.
        EXPECT_FALSE(mesh.capPlanes({}, usual, workspace));
    }
}

TEST(Cap, ClosesEachPartOnItsOwn) {
    // Two rings, a narrower one stacked on a wider one, open where they meet. Their four loops lie
    // within one another, and in one plane as far as the tolerance can tell.
    constexpr float gap = 1e-4f;
    VNMesh mesh = toVNMesh(makeVoxels(ring, 10));
    std::vector<int> partOfVertex(mesh.numVertices());
    Host::Matrix3 narrower = Host::ScaleMatrix({0.8f, 0.8f, 0.8f});
    // The narrower ring spans 3 to 27 around a hole from 11 to 19, the wider one 0 to 30 around 10
    // to 20. Nesting by position alone would pair loops of different rings.
    narrower.SetTrans({3, 3, 10 + gap});
    mesh.append(toVNMesh(transformed(makeVoxels(ring, 10), narrower)));
    // Resizing fills only the new entries, so the first ring's vertices stay in part 0 and the
    // appended ones become part 1.
    partOfVertex.resize(mesh.numVertices(), 1);
    const double volume = measure(mesh).volume;
    openUp(mesh, [](const VNPoint3& p) { return p.z == 10 || p.z == 10 + gap; });
    CapWorkspace workspace;
    ASSERT_TRUE(mesh.capPlanes({.partOfVertex = partOfVertex}, usual, workspace));

    const MeshFigures figures = measure(mesh);
    EXPECT_EQ(figures.pieces, 2);
    EXPECT_EQ(figures.openPieces, 0);
    EXPECT_NEAR(figures.volume, volume, 1e-2);
}

TEST(Cap, ExtendsThePartsThatAreKept) {
    VNMesh box = toVNMesh(makeBox());
    openUp(box, [](const VNPoint3& p) { return p.z == 50; });
    // Edges and polygons are built after the opening is made, so that they describe the open box
    // the cap has to extend.
    box.buildEdges();
    box.buildPolygons();
    box.mapChannels[2] = box.mapChannels[1];
    constexpr std::uint32_t kept = ContentEdges | ContentPolygons | ContentAttributes;
    CapWorkspace workspace;
    ASSERT_TRUE(box.capPlanes({.keep = kept, .faceFlags = FaceInner}, usual, workspace));

    ASSERT_TRUE(box.has(kept));
    EXPECT_TRUE(std::ranges::none_of(box.edges, &VNEdge::isOpen));
    // Opening the top leaves 10 of the 12 faces, so the cap's two are 10 and 11, joined in one
    // polygon.
    EXPECT_EQ(box.polygons.back().faces, (std::vector{10, 11}));
    for (const int f : {10, 11}) {
        EXPECT_TRUE(box.face(f).isInner());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(box.normals.normals.at(box.normals.faces.at(f)[k]).normal, VNPoint3(0, 0, 1));
            const VNPoint3 p = box.position(box.face(f).v[k]);
            for (const auto& [id, channel] : box.mapChannels) {
                // The expected mapping is a hundredth of the position: the corner at (50, -50)
                // gets (0.5, -0.5). Looking up with at makes a missing entry fail the test.
                const VNPoint3 uv = channel.verts.at(channel.faces.at(f)[k]);
                EXPECT_NEAR((uv - VNPoint3(p.x, p.y, 0) * 0.01f).length(), 0, 1e-6);
            }
        }
    }
}

}  // namespace
}  // namespace Vitrane
