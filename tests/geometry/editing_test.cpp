/*
 * Edits small meshes in place and checks the result against the mesh before the edit. The welding,
 * tessellation and splitting tests mostly hold the edited mesh against an original through measure
 * and faultsOf, so that a hole or a lost piece shows without listing expected faces. The weld,
 * tessellation and pinch calls also report whether they changed anything, which the tests use for
 * input that needs no work. The box mapping tests leave the mesh alone and compare a separate
 * channel with values worked out from the corner positions.
 */
#include <gtest/gtest.h>

#include "geometry/maths/matrix.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

using namespace Testing;

/// Every face on vertices of its own.
VNMesh soupOf(const VNMesh& mesh) {
    VNMesh soup(ContentFaces);
    for (const VNFace& face : mesh.faces) {
        for (const VNPoint3& p : mesh.cornerPositions(face)) soup.addVertex(p);
        // The three corners were appended just before, in order, so the last three indices form
        // the face and its winding is kept.
        soup.addFace(soup.numVertices() - 3, soup.numVertices() - 2, soup.numVertices() - 1);
    }
    return soup;
}

TEST(Weld, ClosesASoupAndDropsTheStaleParts) {
    const VNMesh torus = toVNMesh(makeTorus());
    VNMesh soup = soupOf(torus);
    // The tree and the vertex faces are built only to become stale: they describe the soup before
    // the weld, so afterwards the content must be back to the faces alone.
    soup.buildTriangleTree();
    soup.buildVertexFaces();
    // No distance to a NaN compares as within the radius, so this vertex must survive the weld. It
    // accounts for the one vertex more than the torus has, and it is taken off the end again
    // before the meshes are measured.
    soup.addVertex(VNPoint3(std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(soup.weldByDistance(~VNBitSet(soup.numVertices()), 0.01f));
    EXPECT_EQ(soup.content(), ContentFaces);
    EXPECT_EQ(soup.numVertices(), torus.numVertices() + 1);
    // A second pass finds nothing closer than the radius and has to say so, or callers would take
    // an unchanged mesh for an edited one.
    EXPECT_FALSE(soup.weldByDistance(~VNBitSet(soup.numVertices()), 0.01f));
    soup.vertices.pop_back();
    EXPECT_EQ(faultsOf(measure(soup), measure(torus)), "");
}

TEST(Weld, KeepsTheEndsOfAnEdgeOfTwoFacesApartAndClosesASliver) {
    // Two faces on a side shorter than the radius, and a sliver across a gap.
    VNMesh mesh(ContentFaces);
    for (const VNPoint3 p :
         {VNPoint3(0, 0, 0), VNPoint3(0.2f, 0, 0), VNPoint3(0, 3, 0), VNPoint3(0, -3, 0),
          VNPoint3(5, 0, 0), VNPoint3(5.2f, 0, 0), VNPoint3(5, 3, 0)}) {
        mesh.addVertex(p);
    }
    mesh.addFace(0, 1, 2);
    mesh.addFace(1, 0, 3);
    mesh.addFace(4, 5, 6);
    // Vertices 0 and 1 are 0.2 apart, well inside the radius of 0.5, but merging them would
    // collapse both faces on their common edge. Vertices 4 and 5 are as close and belong to one
    // face only, so they merge and 7 vertices become 6. The collapsed face stays in the list,
    // which keeps the numbers of the other faces valid.
    ASSERT_TRUE(mesh.weldByDistance(~VNBitSet(7), 0.5f));
    EXPECT_EQ(mesh.numVertices(), 6);
    EXPECT_FALSE(mesh.face(0).isCollapsed());
    EXPECT_FALSE(mesh.face(1).isCollapsed());
    EXPECT_TRUE(mesh.face(2).isCollapsed());
}

TEST(Weld, GroupsRoundTheFirstVertexAndSparesTheExcluded) {
    VNMesh mesh(ContentFaces);
    for (const float x : {0.0f, 0.75f, 1.5f, 0.1f, 0.2f}) mesh.addVertex({x, 0, 0});
    mesh.addFace(1, 2, 3);
    VNBitSet selection = ~VNBitSet(5), weldedAway(5);
    // Vertex 3 lies 0.1 from vertex 0 but is not selected, and vertex 4 lies 0.2 from it but is
    // marked as already gone. Neither may join the group or pull on its average.
    selection.reset(3);
    weldedAway.set(4);

    ASSERT_TRUE(mesh.weldByDistanceExcluding(selection, 1, weldedAway));
    // Only vertices 0 and 1 merge, at (0 + 0.75) / 2 = 0.375. Vertex 2 is within the radius of
    // vertex 1, but 1.5 from vertex 0, round which the group forms, so closeness does not chain.
    EXPECT_EQ(mesh.position(0).x, 0.375f);
    // Corner 1 now points to vertex 0, while 2 and 3 keep their numbers: this variant leaves the
    // vertex list uncompacted. It adds bit 1 to weldedAway beside bit 4, which was set before, and
    // hands the face over to vertex 0.
    EXPECT_EQ(mesh.face(0).v, (std::array{0, 2, 3}));
    EXPECT_EQ(weldedAway, VNBitSet(5, 0b10010));
    EXPECT_EQ(mesh.vertexFaces[0].size(), 1);
}

TEST(Tessellation, KeepsTheShapeClosedAlsoWhereFourFacesShareAnEdge) {
    const Voxel touchingAlongAnEdge[] = {{0, 0, 0}, {1, 1, 0}};
    const VNMesh original = toVNMesh(makeVoxels(touchingAlongAnEdge, 2));
    // The voxels share the vertices of that edge, which is no fault of the tessellation.
    const auto closedFigures = [](const VNMesh& mesh) {
        MeshFigures figures = measure(mesh);
        figures.nonManifoldVertices = 0;
        return figures;
    };
    // The step selects from all faces (1) down to a single one (24), so split faces meet unsplit
    // ones in many patterns. With 5, for example, faces 4, 9, 14 and 19 are split. At least one
    // face is selected in each round, so the call must report a change.
    for (int every = 1; every <= original.numFaces(); ++every) {
        VNMesh mesh = original;
        ASSERT_TRUE(
            mesh.tessellateFaces(bitsWhere(24, [&](int i) { return (i + 1) % every == 0; })));
        EXPECT_EQ(faultsOf(closedFigures(mesh), closedFigures(original)), "") << every;
        EXPECT_FALSE(mesh.hasMapChannels());
    }
}

TEST(Tessellation, KeepsTheTwoSidesOfASheetApart) {
    // A cube with a sheet of two sides standing on one of its edges.
    VNMesh mesh = toVNMesh(makeVoxels(std::vector<Voxel>{{0, 0, 0}}, 2));
    const auto [a, b, c] = mesh.face(0).v;
    // This mirrors c through the middle of the side from a to b. The two faces on it run in
    // opposite directions, so the sheet is closed in itself and four faces meet on that side.
    const int tip = mesh.addVertex(mesh.position(a) + mesh.position(b) - mesh.position(c));
    mesh.addFace(a, b, tip);
    mesh.addFace(b, a, tip);
    // The faces were added after the topology had been built, so it has to be dropped before
    // anything reads it.
    mesh.invalidate(ContentTopology);
    const VNMesh original = mesh;
    // The two are a and b, where the fans of the cube and of the sheet meet. If all four faces
    // shared one new vertex on the split side, it would become a third.
    ASSERT_EQ(measure(original).nonManifoldVertices, 2);
    ASSERT_TRUE(mesh.tessellateFaces(~VNBitSet(mesh.numFaces())));
    EXPECT_EQ(faultsOf(measure(mesh), measure(original)), "");
}

TEST(Tessellation, SplitsNeighboursAlongHiddenEdges) {
    VNMesh mesh = toVNMesh(makeBox());
    EXPECT_FALSE(mesh.tessellateFaces(VNBitSet(12)));
    mesh.tessellateFaces(VNBitSet(12, 1));
    // Face 0 and its three neighbours go. Face 0 returns as 4 faces and each neighbour as 2, since
    // its side now has a vertex in the middle: 12 - 4 + 4 + 6 = 18.
    EXPECT_EQ(mesh.numFaces(), 12 - 4 + 4 + 3 * 2);
    mesh.buildEdges();
    mesh.buildPolygons();
    // The middle of the split face and its corner between two visible sides are cut off.
    EXPECT_EQ(mesh.polygons.size(), 6 + 2);
}

TEST(SplitPinchedVertices, GivesEachShellItsOwnVerticesAndKeepsItClosed) {
    struct Case {
        const char* name;
        std::vector<Voxel> voxels;
        int pieces;
    };
    const Case cases[] = {
        {"touching at a corner", {{0, 0, 0}, {1, 1, 1}}, 2},
        {"touching along an edge", {{0, 0, 0}, {1, 1, 0}}, 2},
        // A ring that closes on an edge: one shell, which touches itself there.
        {"one shell along an edge", {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const VNMesh original = toVNMesh(makeVoxels(entry.voxels, 2));
        // A case without a pinched vertex would pass the checks below without testing anything.
        ASSERT_GT(measure(original).nonManifoldVertices, 0);
        VNMesh mesh = original;
        EXPECT_TRUE(mesh.splitPinchedVertices());
        const MeshFigures figures = measure(mesh);
        EXPECT_EQ(faultsOf(figures, measure(original)), "");
        // The voxels of the ring join face to face from first to last, so parting the edge where
        // its ends touch must not cut it in two.
        EXPECT_EQ(figures.pieces, entry.pieces);
        EXPECT_EQ(mesh.numFaces(), original.numFaces());
        // Only vertex numbers may change: each corner stays at its place, and the faces keep their
        // order.
        for (int f = 0; f < mesh.numFaces(); ++f) {
            EXPECT_EQ(mesh.cornerPositions(mesh.face(f)),
                      original.cornerPositions(original.face(f)));
        }
        EXPECT_TRUE(mesh.has(ContentVertexFaces));
        EXPECT_FALSE(mesh.has(ContentEdges));
    }

    // The first and last voxel also touch along an edge here, but the middle one fills the space
    // beside it. The surface is not pinched, so nothing is split.
    VNMesh step = toVNMesh(makeVoxels(std::vector<Voxel>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2));
    const std::vector<VNFace> faces = step.faces;
    EXPECT_FALSE(step.splitPinchedVertices());
    EXPECT_EQ(step.faces.size(), faces.size());
}

TEST(SplitSide, InterpolatesTheAttributes) {
    VNMesh mesh = toVNMesh(makeBox());
    const VNEdge edge = mesh.edges[0];
    const int vertex =
        mesh.addVertex(mesh.position(edge.v0) * 0.75f + mesh.position(edge.v1) * 0.25f);
    mesh.splitSide({edge.face0, edge.side0}, vertex);
    // The second call relies on the first leaving the number of face1 and of its side as they
    // were. Both faces need the same vertex, or the mesh would stay open along the edge.
    mesh.splitSide({edge.face1, edge.side1}, vertex);

    EXPECT_EQ(faultsOf(measure(mesh), measure(makeBox())), "");
    const VNMapChannel& texture = mesh.mapChannels[Host::textureChannel];
    for (int i = 0; i < 3 * mesh.numFaces(); ++i) {
        // Texture values are a fixed multiple of the position, which is linear, so a value
        // interpolated at the same quarter as the vertex must satisfy this too.
        const VNPoint3 wanted = mesh.position(mesh.face(i / 3).v[i % 3]) * texturePerUnit;
        EXPECT_LT((texture.verts[texture.faces[i / 3][i % 3]] - wanted).length(), 1e-6);
    }
}

TEST(SplitSide, GivesAValueBetweenTheEndsOnObjectsOfAnySize) {
    // On a tiny object the share underflows in floats, and ends of opposite sign near the largest
    // float overflow their difference.
    constexpr float largest = std::numeric_limits<float>::max();
    for (const float scale : {1.0f, 1e-41f}) {
        VNMesh mesh = toVNMesh(makeBox());
        for (VNVertex& vertex : mesh.vertices) vertex.pos *= scale;
        VNMapChannel& texture = mesh.mapChannels[Host::textureChannel];
        const VNEdge edge = mesh.edges[0];
        const int start = texture.faces[edge.face0][edge.side0];
        const int end = texture.faces[edge.face0][nextCorner(edge.side0)];
        // The vertex lies a quarter of the way from v0, taken to be the corner that holds start,
        // so x should be 0.75 * -largest + 0.25 * largest = -largest / 2. Subtracting the ends
        // first would give infinity.
        texture.verts[start] = {-largest, 0, 1};
        texture.verts[end] = {largest, 1, 1};
        const int vertex =
            mesh.addVertex(mesh.position(edge.v0) * 0.75f + mesh.position(edge.v1) * 0.25f);
        mesh.splitSide({edge.face0, edge.side0}, vertex);

        const VNPoint3 value = texture.verts.back();
        EXPECT_TRUE(value.isFinite()) << scale;
        // Floats near 1e-41 are some 1.4e-45 apart, so the position of the vertex is itself
        // rounded and the share is not exactly a quarter.
        EXPECT_NEAR(value.x, -largest / 2, largest * 1e-4f) << scale;
        EXPECT_NEAR(value.y, 0.25f, 1e-4f) << scale;
        EXPECT_EQ(value.z, 1) << scale;
    }
}

TEST(BoxMapping, ProjectsEachFaceOntoTheSideThatItFaces) {
    VNMesh mesh = toVNMesh(makeBox({2, 4, 6}));
    // Face 0 stays unselected, to show that its values are left at zero.
    for (int i = 1; i < 12; ++i) mesh.face(i).flags |= FaceSelected;
    VNMapChannel channel{std::vector<VNTVFace>(12), std::vector<VNPoint3>(36)};
    VNMatrix4 gizmo;
    gizmo.setScale(VNPoint3(2));
    mesh.boxMapFaces(channel, gizmo, FaceSelected);

    EXPECT_EQ(channel.verts[0], VNPoint3());
    for (int i = 1; i < 12; ++i) {
        // The gizmo is twice the unit size, so a position of 2 in the mesh counts as 1 in its
        // space.
        const auto [x, y, z] = mesh.position(mesh.face(i).v[1]) / 2;
        // The sides come in the order -x, +x, -y, +y, -z, +z with two faces each, so face 5 takes
        // entry 2. The third value runs along the direction of the side, and the first two are
        // signed so that a picture is not mirrored when seen from outside.
        const VNPoint3 bySide[] = {{-y, z, -x}, {y, z, x},   {x, z, -y},
                                   {-x, z, y},  {-x, y, -z}, {x, y, z}};
        EXPECT_LT((channel.verts[channel.faces[i][1]] - bySide[i / 2]).length(), 1e-6) << i;
    }

    // Twice the largest float overflows to infinity, which leaves no usable inverse. The values of
    // the earlier call must then be replaced by zeros.
    gizmo.preScale(VNPoint3(std::numeric_limits<float>::max()));
    mesh.boxMapFaces(channel, gizmo, FaceSelected);
    EXPECT_EQ(channel.verts, std::vector<VNPoint3>(36));
}

TEST(BoxMapping, ChoosesTheSameSidesOnObjectsOfAnySize) {
    // The cross product of a small face in floats falls below the tolerance, or underflows.
    for (const float scale : {1.0f, 1e-4f, 1e-41f}) {
        VNMesh mesh = toVNMesh(makeBox({2, 4, 6}));
        for (VNVertex& vertex : mesh.vertices) vertex.pos *= scale;
        for (VNFace& face : mesh.faces) face.flags |= FaceSelected;
        VNMapChannel channel{std::vector<VNTVFace>(12), std::vector<VNPoint3>(36)};
        mesh.boxMapFaces(channel, VNMatrix4(), FaceSelected);
        for (int i = 0; i < 12; ++i) {
            const auto [x, y, z] = mesh.position(mesh.face(i).v[1]);
            const VNPoint3 bySide[] = {{-y, z, -x}, {y, z, x},   {x, z, -y},
                                       {-x, z, y},  {-x, y, -z}, {x, y, z}};
            // In units of the object, since squares of a tiny one's lengths underflow.
            const Point3d error =
                Point3d(channel.verts[channel.faces[i][1]] - bySide[i / 2]) * (1.0 / scale);
            EXPECT_LT(error.length(), 1e-5) << scale << ", face " << i;
        }
    }
}

}  // namespace
}  // namespace Vitrane
