/*
 * Checks how a mesh computes its normals, how faces are detached with their data, and how faces
 * are grouped into elements. The normals are cached in the mesh: checkedNormals fills them in, and
 * InvalidateGeomCache has to follow a change of the vertices. Most expectations rest on a
 * tetrahedron with one corner at the origin, whose three faces there look along the negative axes.
 */
#include <cmath>

#include <oneapi/tbb/global_control.h>

#include "host_fixture.h"
#include "platform/host/mesh/detach.h"

namespace Host::Testing {
namespace {

using testing::ElementsAre;

TEST(MeshNormals, CornersShareANormalWhereAChainOfGroupsLinksThem) {
    struct Case {
        std::array<std::uint32_t, 3> groups;  // Of the three faces at the origin.
        Point3 direction;                     // Of the bottom face's normal there.
    };
    // Groups are bit masks, and two faces join if they share a bit. Zero joins nothing, and
    // neither do 1, 2 and 4. With 1, 2 and 3 the third face shares a bit with each of the others,
    // so all three normals are summed although 1 and 2 have none in common.
    const Case cases[] = {{{0, 0, 0}, {0, 0, -1}},
                          {{1, 2, 4}, {0, 0, -1}},
                          {{1, 1, 2}, {0, -1, -1}},
                          {{1, 2, 3}, {-1, -1, -1}}};
    for (const auto& [groups, direction] : cases) {
        Mesh mesh = tetrahedron();
        for (int f = 0; f < 3; ++f) mesh.faces[f].smGroup = groups[f];
        EXPECT_THAT(mesh.checkedNormals().GetNormal(0, 0), isNear(Normalize(direction)));
        EXPECT_TRUE(mesh.hasValidIndices());
    }
}

TEST(MeshNormals, AreTheSameOnOneThreadAsOnAll) {
    // A wavy sheet of 20,000 faces, large enough to be shared out, in groups that some of its
    // vertices join, some part and some lack.
    constexpr int side = 101;
    Mesh shared;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            shared.verts.push_back({float(x), float(y), std::sin(x * 0.3f) * std::cos(y * 0.2f)});
    }
    const std::uint32_t groups[] = {1, 2, 0, 3, 4, 1, 6};
    for (int v = 0; v + side + 1 < side * side; ++v) {
        // The last vertex of a row has no right-hand neighbour; v + 1 would be the start of the
        // next row.
        if ((v + 1) % side == 0) continue;
        for (const Face& face :
             {Face{{v, v + 1, v + side + 1}}, Face{{v, v + side + 1, v + side}}}) {
            shared.faces.push_back(face);
            shared.faces.back().smGroup = groups[shared.faces.size() * 5 / 3 % std::size(groups)];
        }
    }
    // Copied before any normals exist, so that each mesh has to compute its own.
    Mesh alone = shared;
    {
        // The limit holds while this object lives, so the block ends before the other mesh is
        // computed on all threads.
        const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
        alone.checkedNormals();
    }
    EXPECT_EQ(shared.checkedNormals(), *alone.specifiedNormals);
    EXPECT_TRUE(shared.hasValidIndices());
}

TEST(MeshNormals, ExplicitOnesOutliveAMoveAndComputedOnesFollowIt) {
    Mesh mesh = tetrahedron();
    // The mask 1 marks corner 0 of the first face as explicit; its other corners are left to be
    // computed.
    mesh.SpecifyNormals() = {{{0.6f, 0.8f, 0}}, {{{0, -1, -1}, 1}, {}, {}, {}}};
    const std::size_t count = mesh.checkedNormals().normals.size();

    // Two mirrorings make a half turn about x, so the winding stays valid and the bottom face's
    // normal turns from -z to +z.
    ScaleMatrix({1, -1, -1}).TransformPoints(mesh.verts);
    mesh.InvalidateGeomCache();
    const MeshNormalSpec& normals = mesh.checkedNormals();
    EXPECT_THAT(normals.GetNormal(0, 0), isNear({0.6f, 0.8f, 0}));
    EXPECT_THAT(normals.GetNormal(0, 1), isNear({0, 0, 1}));
    // An equal count shows that recomputing replaces the old computed normals and does not add to
    // them.
    EXPECT_EQ(normals.normals.size(), count);
}

TEST(Detach, TakesTheFacesWithAllTheyUseAndNoMore) {
    Mesh mesh = tetrahedron();
    mesh.faces[3].setMatID(9);
    mesh.faceSel.Set(3);
    // Edges are numbered by face times three plus corner, so edge 10 of the mesh becomes edge 1 of
    // the part.
    mesh.edgeSel.Set(3 * 3 + 1);
    // Face 3 uses texture vertices 2, 1, 2. Vertex 0 is dropped and the rest move down by one,
    // which gives 1, 0, 1.
    mesh.maps[textureChannel] = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{}, {}, {}, {{2, 1, 2}}}};
    // This map has one face for a mesh of four, and the part is expected to go without it.
    mesh.maps[2] = {{{0, 0, 0}}, {{}}};
    mesh.checkedNormals();

    const Mesh part = Detach(mesh, std::array{3});
    EXPECT_THAT(part.verts, ElementsAre(mesh.verts[1], mesh.verts[2], mesh.verts[3]));
    EXPECT_THAT(part.faces, ElementsAre(Face{{0, 1, 2}, 0, mesh.faces[3].flags}));
    EXPECT_TRUE(part.faceSel[0] && part.edgeSel[1]);
    EXPECT_EQ(part.maps.at(textureChannel), (MeshMap{{{1, 0, 0}, {2, 0, 0}}, {{{1, 0, 1}}}}));
    EXPECT_FALSE(part.mapSupport(2));
    EXPECT_THAT(part.specifiedNormals->normals, ElementsAre(isNear(Normalize({1, 1, 1}))));
    EXPECT_TRUE(part.hasValidIndices());
}

TEST(ElementFaces, AreJoinedByEdgesButNotByVertices) {
    // Faces 0, 3, 4 and 2 are linked in turn by the edges 1-2, 1-3 and 3-4. Face 1 touches them at
    // vertex 2 alone.
    const Mesh mesh{.verts = std::vector<Point3>(8),
                    .faces = {{{0, 1, 2}}, {{2, 6, 7}}, {{3, 4, 5}}, {{1, 3, 2}}, {{1, 4, 3}}}};
    EXPECT_THAT(ElementFaces(mesh), ElementsAre(ElementsAre(0, 2, 3, 4), ElementsAre(1)));
}

}  // namespace
}  // namespace Host::Testing
