/*
 * Checks that the lists a triangle mesh derives from its faces (edges, vertex faces, polygons,
 * elements, maps, normals) stay right while it is built, appended to, cleared, compacted and
 * converted. Test shapes mostly enter through `imported`, are changed by one operation, and go to
 * `expectCurrentParts`, which holds the kept lists against a forced rebuild. The parallel builds
 * are compared with a single-threaded run on a large strip of awkward faces. That comparison stops
 * and restarts the process-wide `taskScheduler`, so the scheduler must be active before it and is
 * active again after it.
 */
#include "geometry/mesh/mesh.h"

#include <algorithm>
#include <sstream>

#include <gmock/gmock.h>

#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

using namespace Testing;
using testing::ElementsAre;

constexpr std::uint32_t allLists = ContentFaces | ContentBBox | ContentTopology | ContentAttributes;

VNMesh imported(Host::Mesh host) {
    return {host, allLists};
}

/// The parts that an operation kept must be what building them afresh would give, up to numbering.
void expectCurrentParts(const VNMesh& mesh) {
    // Vertex faces and the bounding box are not asked for, since `append` drops the former. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(mesh.has(allLists & ~ContentVertexFaces & ~ContentBBox));
    VNMesh fresh = mesh;
    // The argument forces a rebuild of the copy's edges although they are marked current; without
    // it there might be nothing new to compare with.
    fresh.buildEdges(true);
    ASSERT_EQ(mesh.numEdges(), fresh.numEdges());
    for (int id = 0; id < mesh.numFaces(); ++id) {
        const VNFace& face = mesh.face(id);
        for (int k = 0; k < 3; ++k) {
            // Edges are matched through the side of the face that uses them, not by index, because
            // an operation may keep edges in another order than a fresh build gives.
            const VNEdge &kept = mesh.edges[face.e[k]], &built = fresh.edges[fresh.face(id).e[k]];
            EXPECT_EQ(
                std::tie(kept.v0, kept.v1, kept.face0, kept.side0, kept.face1, kept.side1),
                std::tie(built.v0, built.v1, built.face0, built.side0, built.face1, built.side1));
            EXPECT_EQ(mesh.findEdge(kept.v0, kept.v1), face.e[k]);

            const VNPoint3& p = mesh.position(face.v[k]);
            const VNMapChannel& texture = mesh.mapChannels.at(Host::textureChannel);
            // This works only for shapes whose texture coordinates are their positions times
            // `texturePerUnit`. It shows that map corners still follow the right vertices after
            // renumbering.
            EXPECT_EQ(texture.verts[texture.faces[id][k]], p * texturePerUnit);
            // For unit normals, a dot product above 0.5 means less than 60 degrees from the face's
            // own normal. Smooth shading passes, but a normal taken from an unrelated face is
            // likely to fail.
            EXPECT_GT(mesh.normals.normals[mesh.normals.faces[id][k]].normal.dot(
                          mesh.faceCross(face).normalized()),
                      0.5);
        }
        // The links are checked both ways: the polygon that a face names must list the face, and
        // the element that the polygon names must list the polygon.
        const VNMeshPolygon& polygon = mesh.polygons[face.polygon];
        EXPECT_THAT(polygon.faces, testing::Contains(id));
        EXPECT_THAT(mesh.elements[polygon.element].polygons, testing::Contains(face.polygon));
    }
}

// Face 0 makes edges 0, 1 and 2 from sides 0-1, 1-2 and 2-0. Face 1 begins with side 2-1, which is
// edge 1 again, and adds 3 and 4; face 2 also begins on edge 1 and adds 5 and 6. Direction does
// not matter when sides are matched.
TEST(Topology, NumbersEdgesByFirstUseAndJoinsTheirFlags) {
    VNMesh mesh(ContentFaces);
    mesh.vertices.resize(5);
    mesh.addFace(0, 1, 2);
    mesh.addFace(2, 1, 3);
    mesh.addFace(1, 2, 4);
    mesh.face(1).setEdgeVisible(0, true);
    mesh.face(0).setEdgeSelected(1, true);
    mesh.buildEdges();

    EXPECT_THAT(mesh.face(0).e, ElementsAre(0, 1, 2));
    EXPECT_THAT(mesh.face(1).e, ElementsAre(1, 3, 4));
    EXPECT_THAT(mesh.face(2).e, ElementsAre(1, 5, 6));
    EXPECT_THAT(mesh.vertexEdges[1], ElementsAre(0, 1, 3, 6));
    // Three faces lie on edge 1, but it has room for two: the first two stay, and the third only
    // refers to the edge from its own side.
    EXPECT_EQ(std::pair(mesh.edges[1].face0, mesh.edges[1].face1), std::pair(0, 1));
    // Visibility was set on face 1 and selection on face 0. Building the edges joins both flags
    // and writes them back to both faces.
    EXPECT_TRUE(mesh.face(0).isEdgeVisible(1) && mesh.face(1).isEdgeSelected(0));

    mesh.edges[1].clearVisible(mesh);
    mesh.edges[1].clearSelected(mesh);
    // Edge 0 is side 0 of face 0, so after the two clears this leaves that face with the single
    // flag expected below.
    mesh.edges[0].setVisible(mesh);
    EXPECT_EQ(mesh.face(0).flags, FaceEdgeVisible);
    EXPECT_EQ(mesh.face(1).flags | mesh.edges[1].flags, 0);

    VNBitSet vertices(5), edges(7);
    EXPECT_FALSE(mesh.findOpenEdges(vertices, edges));
    // Of the seven edges only edge 1 has more than one face, so six are open. The call returns
    // false here even though it fills the set.
    EXPECT_EQ(edges.count(), 6);
}

/// The awkward strip's squares, enough that every loop of its builds is shared out, and its two
/// faces after them.
constexpr int stripSquares = 70000;
// Two faces a square make 140000, so the fin has index 140000 and the collapsed face 140001. This
// holds only while `awkwardStrip` adds them last and in this order.
constexpr int stripFin = 2 * stripSquares, stripCollapsed = stripFin + 1;

/// A strip of squares, long enough to be shared out among the workers, with the awkward sides
/// that a cut leaves: a fin of three faces on one side, a deleted face, a face with two equal
/// corners, and flags that differ between the two faces of a side.
VNMesh awkwardStrip() {
    constexpr int squares = stripSquares;
    VNMesh mesh(ContentFaces);
    // The squares use vertices 0 to 2 * squares + 1, and the one left over is the tip of the fin.
    mesh.vertices.resize(2 * squares + 3);
    for (int i = 0; i < squares; ++i) {
        mesh.addFace(2 * i, 2 * i + 2, 2 * i + 1);
        mesh.addFace(2 * i + 1, 2 * i + 2, 2 * i + 3);
    }
    // Side 2-1 is already the diagonal of the first square, shared by faces 0 and 1, so this is
    // the third face on it.
    mesh.addFace(2, 1, 2 * squares + 2);
    mesh.addFace(7, 7, 9);
    mesh.face(10).setDeleted();
    // A step that is no multiple of 3 moves the flag from side to side. Face 7, for example, gets
    // side 1, which is 8-9, while face 8 across that side has no visible flag from this loop.
    for (int f = 0; f < mesh.numFaces(); f += 7) mesh.face(f).setEdgeVisible(f % 3, true);
    for (int f = 0; f < mesh.numFaces(); f += 11) mesh.face(f).setEdgeSelected(f % 3, true);
    return mesh;
}

/// The awkward strip, given a part by `build` on all cores and on one thread.
struct StripsBuilt {
    // `alone` is copied from `shared`, so the order of declaration matters and both start from the
    // same strip.
    VNMesh shared = awkwardStrip(), alone = shared;

    explicit StripsBuilt(void (VNMesh::*build)(bool)) {
        // Without running workers both builds would be single-threaded, and the comparison would
        // prove nothing.
        EXPECT_TRUE(taskScheduler.isActive());
        (shared.*build)(false);
        taskScheduler.terminate();
        (alone.*build)(false);
        // The scheduler is shared by the whole process, and later tests assert that it is active.
        taskScheduler.initialize();
    }
};

TEST(Topology, EdgesBuiltOnAllCoresAreThoseOfOneThread) {
    const auto [shared, alone] = StripsBuilt(&VNMesh::buildEdges);

    ASSERT_EQ(shared.numEdges(), alone.numEdges());
    for (int i = 0; i < alone.numEdges(); ++i) {
        const VNEdge &a = alone.edges[i], &b = shared.edges[i];
        ASSERT_EQ(std::tie(a.v0, a.v1, a.face0, a.side0, a.face1, a.side1, a.flags),
                  std::tie(b.v0, b.v1, b.face0, b.side0, b.face1, b.side1, b.flags))
            << "edge " << i;
    }
    for (int f = 0; f < alone.numFaces(); ++f) {
        ASSERT_EQ(alone.face(f).e, shared.face(f).e) << "face " << f;
        ASSERT_EQ(alone.face(f).flags, shared.face(f).flags) << "face " << f;
    }
    for (int v = 0; v < alone.numVertices(); ++v) {
        ASSERT_THAT(shared.vertexEdges[v], testing::ElementsAreArray(alone.vertexEdges[v]))
            << "vertex " << v;
    }
    // The fin came third to this edge, so its second face is still face 1.
    EXPECT_EQ(alone.edges[alone.face(stripFin).e[0]].face1, 1);
    // The side from 7 to 7 has the same vertex at both ends, so its edge is entered once for each
    // end.
    EXPECT_THAT(alone.vertexEdges[7], testing::Contains(alone.face(stripCollapsed).e[0]).Times(2));
}

TEST(Topology, VertexFacesListedOnAllCoresAreThoseOfOneThread) {
    const auto [shared, alone] = StripsBuilt(&VNMesh::buildVertexFaces);

    for (int v = 0; v < alone.numVertices(); ++v) {
        ASSERT_THAT(shared.vertexFaces[v], testing::ElementsAreArray(alone.vertexFaces[v]))
            << "vertex " << v;
    }
    // The deleted face is at none of its corners, the face with two equal corners twice at one.
    EXPECT_THAT(alone.vertexFaces[alone.face(10).v[0]],
                testing::Not(testing::Contains(testing::Field(&VNFaceCorner::face, 10))));
    EXPECT_THAT(alone.vertexFaces[7], testing::IsSupersetOf({VNFaceCorner{stripCollapsed, 0},
                                                             VNFaceCorner{stripCollapsed, 1}}));
}

TEST(Topology, PolygonsEndAtVisibleEdgesAndAForcedBuildStartsAfresh) {
    VNMesh mesh = imported(makeHollowBox());
    EXPECT_EQ(mesh.polygons.size(), 6 * 9 + 6);
    // The import already made the elements. A forced build that added to them instead of starting
    // over would give four.
    mesh.buildElements(true);
    ASSERT_EQ(mesh.elements.size(), 2);
    EXPECT_EQ(mesh.elements[1].polygons.size(), 6);
    expectCurrentParts(mesh);
}

TEST(Append, KeepsThePartsThatBothMeshesHold) {
    VNMesh mesh = imported(makeBox());
    mesh.append(imported(makeTorus()));
    // Here the source is also the target, so its lists grow while they are being read. Box and
    // torus give two elements, and doubling them gives the four expected below.
    mesh.append(mesh);
    expectCurrentParts(mesh);
    EXPECT_EQ(mesh.elements.size(), 4);
    EXPECT_FALSE(mesh.has(ContentVertexFaces));

    VNMesh plain = imported(makeL());
    // With edges on one side only, the joined mesh cannot keep them current. The missing map
    // channels are treated otherwise: the texture channel must stay usable although the new faces
    // bring no map corners.
    plain.invalidateEdges();
    plain.mapChannels.clear();
    mesh.append(plain);
    EXPECT_FALSE(mesh.has(ContentEdges));
    EXPECT_TRUE(toHostMesh(mesh).usableMap(Host::textureChannel));
    EXPECT_TRUE(toHostMesh(mesh).hasValidIndices());
}

TEST(Content, AClearedPartLosesItsBitOnlyWhenDropped) {
    // Each clearing method is paired with the one bit that it takes away when its argument is
    // true. For `clearFaces` that is the vertex faces, so `ContentFaces` itself stays set.
    const std::pair<void (VNMesh::*)(bool), std::uint32_t> clears[] = {
        {&VNMesh::clearEdges, ContentEdges},       {&VNMesh::clearVertexFaces, ContentVertexFaces},
        {&VNMesh::clearFaces, ContentVertexFaces}, {&VNMesh::clearMapChannels, ContentMaps},
        {&VNMesh::clearNormals, ContentNormals},   {&VNMesh::resetBBox, ContentBBox}};
    // This mesh goes through all the clears with false, and so ends with empty lists whose bits
    // are still set.
    VNMesh kept = imported(makeBox());
    for (const auto& [clear, part] : clears) {
        VNMesh dropped = imported(makeBox());
        (dropped.*clear)(true);
        EXPECT_EQ(dropped.content(), allLists & ~part);
        (kept.*clear)(false);
    }
    EXPECT_EQ(kept.content(), allLists);
    EXPECT_TRUE(kept.edges.empty() && kept.vertexEdges.empty() && kept.vertexFaces.empty() &&
                kept.faces.empty() && kept.mapChannels.empty() && kept.normals.faces.empty() &&
                kept.getBBox().isEmpty());
}

TEST(Content, ReadingAStalePartStopsABuildThatKeepsAssertions) {
    if (!keepsAssertions) GTEST_SKIP() << "assertions are off in this build";
    // The threadsafe style runs the test program again for the child process. A plain fork would
    // carry over only the calling thread and not the workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VNMesh mesh = imported(makeBox());
    // The reads below need these two parts, which must be current for the first, harmless call.
    mesh.buildVertexFaces();
    mesh.buildTriangleTree();
    // `staled` is what gets invalidated and `missing` is what the message must name. They differ
    // for `buildElements`, where polygons and elements are stale but the message names only the
    // polygons.
    struct Read {
        void (*read)(VNMesh&);
        std::uint32_t staled, missing;
    };
    const Read reads[] = {
        {[](VNMesh& m) { m.findEdge(0, 1); }, ContentEdges, ContentEdges},
        {[](VNMesh& m) { m.buildElements(); }, ContentPolygons | ContentElements, ContentPolygons},
        {[](VNMesh& m) { m.getBBox(); }, ContentBBox, ContentBBox},
        {[](VNMesh& m) { m.anyFaceNearBox(m.faceBox(m.face(0))); }, ContentTriangleTree,
         ContentTriangleTree},
        {[](VNMesh& m) { m.flagIsolatedVertices(0); }, ContentVertexFaces, ContentVertexFaces},
    };
    for (const auto& [read, staled, missing] : reads) {
        VNMesh stale = mesh;
        // The same read must first succeed on current parts, so that the later death can only come
        // from the invalidation.
        read(stale);
        stale.invalidate(staled);
        std::ostringstream message;
        message << "parts " << std::showbase << std::hex << missing << ", which are stale";
        // The second argument is a regular expression matched against the child's error output.
        // The text holds no special characters, so it matches literally.
        EXPECT_DEATH(read(stale), message.str()) << message.str();
    }
}

TEST(Compaction, KeepsEveryNamedPartCurrent) {
    VNMesh mesh = imported(makeBox());
    mesh.append(imported(makeSphere()));
    const int faceCount = mesh.numFaces();
    // All of the box, and ragged patches of the sphere.
    const VNBitSet doomed = bitsWhere(faceCount, [](int i) { return i < 12 || i % 7 < 3; });

    VNBitSet orphans;
    mesh.deleteFaces(doomed, &orphans, ContentAll);
    EXPECT_EQ(mesh.numFaces(), faceCount - doomed.count());
    // The box was the first element. Once it is gone, the elements and polygons left over must be
    // numbered from 0 again.
    EXPECT_EQ(mesh.elements.front().polygons.front(), 0);
    expectCurrentParts(mesh);

    const double area = measure(mesh).area;
    EXPECT_TRUE(mesh.deleteVertices(orphans));
    // Orphans belong to no face, so removing them may renumber corners but must leave the area
    // exactly equal.
    EXPECT_EQ(measure(mesh).area, area);
    // `flagIsolatedVertices` reads the vertex faces, so they must be built first. It then finds
    // nothing to mark, and `compact` has nothing to remove.
    mesh.buildVertexFaces();
    EXPECT_FALSE(mesh.flagIsolatedVertices(VertexDeleted));
    EXPECT_FALSE(mesh.compact());
}

TEST(HostConversion, RoundTripDropsOnlyTheDegenerateFace) {
    Host::Mesh original = makeTorus(35, 15, 160);
    for (const int channel : {-2, 0, 5}) original.maps[channel] = original.maps[1];
    // The ids run up to 299, beyond what a single byte could hold.
    for (int i = 0; i < original.getNumFaces(); ++i) original.faces[i].setMatID(i % 300);
    original.checkedNormals();

    Host::Mesh host = original;
    constexpr int at = 3;
    // The face (3, 3, 7) has two equal corners. The maps and normals get an entry at the same
    // index, since they are matched to faces by position.
    host.faces.insert(host.faces.begin() + at, {{3, 3, 7}});
    for (auto& [id, map] : host.maps) map.tf.insert(map.tf.begin() + at, Host::TVFace{});
    host.specifiedNormals->faces.insert(host.specifiedNormals->faces.begin() + at, {{0, 0, 0}});
    // Face 5 here is face 4 of the original, and must come back as 4 once the degenerate face is
    // dropped. Vertex 9 keeps its number because no vertex goes.
    host.faceSel.Set(at + 2);
    host.vertSel.Set(9);
    host.maps[7].tv.resize(1);  // A channel without faces does not count.

    const Host::Mesh result = toHostMesh(toVNMesh(host));
    EXPECT_TRUE(result.verts == original.verts && result.faces == original.faces);
    EXPECT_TRUE(result.faceSel[at + 1] && result.faceSel.NumberSet() == 1 && result.vertSel[9]);
    // Channels -2, 0, 1 and 5 remain.
    ASSERT_EQ(result.maps.size(), 4);
    for (const auto& [id, map] : original.maps) {
        EXPECT_TRUE(result.maps.at(id).tv == map.tv && result.maps.at(id).tf == map.tf);
    }
    EXPECT_EQ(result.maps.at(0).flags, Host::MESHMAP_USED | Host::MESHMAP_VERTCOLOR);
    for (int i = 0; i < result.getNumFaces(); ++i) {
        ASSERT_EQ(result.specifiedNormals->GetNormal(i, 1),
                  original.specifiedNormals->GetNormal(i, 1));
    }
}

TEST(HostConversion, SelectsFromElementsOnlyWhenAsked) {
    VNMesh mesh = imported(makeHollowBox());
    mesh.elements[1].flags |= ElementSelected;
    Host::Mesh host;
    EXPECT_FALSE(VNMesh().toMaxMesh(host));
    mesh.toMaxMesh(host);
    EXPECT_EQ(host.faceSel.NumberSet(), 0);
    mesh.toMaxMesh(host, {.selectFromElements = true});
    // Element 1 has six polygons of two triangles each, which makes 12 faces.
    EXPECT_EQ(host.faceSel.NumberSet(), 12);
}

}  // namespace
}  // namespace Vitrane
