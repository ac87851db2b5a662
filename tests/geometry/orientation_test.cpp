#include "geometry/mesh/orientation.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"
#include "support/mesh_checks.h"
#include "support/nests.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

using namespace Testing;

/// Reverses the faces that `chosen` picks by index, with their sides and map corners.
template <class Chosen>
VNMesh turned(VNMesh mesh, Chosen chosen) {
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (!chosen(f)) continue;
        VNFace& face = mesh.face(f);
        std::swap(face.v[1], face.v[2]);
        const bool first = face.isEdgeVisible(0);
        face.setEdgeVisible(0, face.isEdgeVisible(2));
        face.setEdgeVisible(2, first);
        for (auto& [channel, map] : mesh.mapChannels) std::swap(map.faces[f][1], map.faces[f][2]);
    }
    mesh.invalidate(ContentEdges);
    return mesh;
}

VNMesh insideOut(const VNMesh& mesh) {
    return turned(mesh, [](int) { return true; });
}

VNMesh box(float size, Host::Point3 centre = {}) {
    return toVNMesh(transformed(makeBox({size, size, size}), Host::TransMatrix(centre)));
}

VNMesh joined(VNMesh mesh, const VNMesh& other) {
    mesh.append(other);
    return mesh;
}

TEST(Orientation, TurnsEachClosedShellToFaceOutOfItsSolid) {
    const double cube = 1e6, cavity = 40 * 40 * 40, island = 10 * 10 * 10;
    const struct {
        const char* name;
        VNMesh mesh;
        double volume;
        int turned;
    } cases[] = {
        {"one face turned", turned(box(100), [](int f) { return f == 5; }), cube, 1},
        {"the first face turned", turned(box(100), [](int f) { return f == 0; }), cube, 1},
        {"a third of a sphere's faces turned",
         turned(toVNMesh(makeSphere(50, 12)), [](int f) { return f % 3 == 1; }),
         measure(toVNMesh(makeSphere(50, 12))).volume, (makeSphere(50, 12).getNumFaces() + 1) / 3},
        {"inside out", insideOut(box(100)), cube, 12},
        // Enough faces that their turns are counted in several blocks.
        {"a sphere of many faces inside out", insideOut(toVNMesh(makeSphere(50, 96))),
         measure(toVNMesh(makeSphere(50, 96))).volume, makeSphere(50, 96).getNumFaces()},
        {"a cavity facing in", joined(box(100), insideOut(box(40))), cube - cavity, 0},
        {"a solid inside a solid, both facing out", joined(box(100), box(40)), cube + cavity, 0},
        {"all of it inside out", joined(insideOut(box(100)), box(40)), cube - cavity, 24},
        // Faces turned at random leave the solid no direction of its own to measure the cavity by.
        {"a cavity facing in, in a solid with most of its faces turned",
         joined(turned(box(100), [](int f) { return f >= 5; }), insideOut(box(40))), cube - cavity,
         7},
        {"an island in a cavity, facing in",
         joined(joined(box(100), insideOut(box(40))), insideOut(box(10))), cube - cavity + island,
         12},
        {"solids that overlap", joined(box(100), box(100, {50, 20, 0})), 2 * cube, 0},
        {"a solid that pokes out of the notch of another", joined(toVNMesh(makeL()), box(40)),
         measure(toVNMesh(makeL())).volume + cavity, 0},
        // Points on the wall that a cavity touches decide nothing.
        {"a cavity against a face", joined(box(100), insideOut(box(20, {40, 0, 0}))), cube - 8000,
         0},
        {"a cavity against an edge", joined(box(100), insideOut(box(20, {40, 40, 0}))), cube - 8000,
         0},
        {"a cavity in a corner", joined(box(100), insideOut(box(20, {40, 40, 40}))), cube - 8000,
         0},
        {"a cavity in a corner, all of it inside out",
         joined(insideOut(box(100)), box(20, {40, 40, 40})), cube - 8000, 24},
    };
    for (const auto& [name, input, volume, turnedFaces] : cases) {
        SCOPED_TRACE(name);
        VNMesh mesh = input;
        const VNOrientation result = orientShells(mesh);
        EXPECT_TRUE(result.closed);
        EXPECT_EQ(result.turnedFaces, turnedFaces);
        EXPECT_EQ(result.splitEdges, 0);
        const MeshFigures figures = measure(mesh);
        EXPECT_EQ(figures.openPieces, 0);
        EXPECT_NEAR(figures.volume, volume, 1e-6 * volume);
        if (turnedFaces == 0) {
            EXPECT_EQ(mesh.content(), input.content());
            EXPECT_TRUE(std::ranges::equal(mesh.faces, input.faces, {}, &VNFace::v, &VNFace::v));
        }
    }
}

TEST(Orientation, OrientsAlikeWhetherOrNotTheEdgesAreBuilt) {
    // Closed shells whose faces agree, nested or not, are told apart by the edges where they are
    // current; edges of a third face or of a deleted one send the search back to the sides. The
    // edges of the box with a deleted face still hold it.
    VNMesh holed = box(100);
    ASSERT_TRUE(holed.has(ContentEdges));
    holed.face(3).setDeleted();
    const struct {
        const char* name;
        VNMesh mesh;
    } cases[] = {
        {"a solid inside a solid", joined(box(100), box(40))},
        {"an island in a cavity, facing in",
         joined(joined(box(100), insideOut(box(40))), insideOut(box(10)))},
        {"solids that overlap", joined(box(100), box(100, {50, 20, 0}))},
        {"a sphere of many faces", toVNMesh(makeSphere(50, 96))},
        {"cubes that meet at an edge",
         toVNMesh(makeVoxels(std::vector<Voxel>{{0, 0, 0}, {1, 1, 0}}, 10))},
        {"a deleted face", holed},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        VNMesh withEdges = input, withoutEdges = input;
        withEdges.buildEdges();
        withoutEdges.invalidate(ContentEdges);
        const VNOrientation fromEdges = orientShells(withEdges);
        const VNOrientation fromSides = orientShells(withoutEdges);
        EXPECT_EQ(fromEdges.closed, fromSides.closed);
        EXPECT_EQ(fromEdges.turnedFaces, fromSides.turnedFaces);
        EXPECT_EQ(fromEdges.splitEdges, fromSides.splitEdges);
        EXPECT_EQ(fromEdges.partOfVertex, fromSides.partOfVertex);
        EXPECT_TRUE(
            std::ranges::equal(withEdges.faces, withoutEdges.faces, {}, &VNFace::v, &VNFace::v));
        EXPECT_EQ(withEdges.numVertices(), withoutEdges.numVertices());
    }
}

TEST(Orientation, TurnedFacesKeepTheirCornersAttributesAndSides) {
    const VNMesh input = box(100);
    VNMesh mesh = insideOut(input);
    std::map<std::pair<int, int>, bool> visibleSides;
    for (const VNFace& face : mesh.faces) {
        for (int k = 0; k < 3; ++k) {
            visibleSides[std::minmax(face.v[k], face.v[nextCorner(k)])] = face.isEdgeVisible(k);
        }
    }
    ASSERT_EQ(orientShells(mesh).turnedFaces, 12);

    // Each side keeps its visibility, and each corner its texture coordinates.
    const VNMapChannel& map = mesh.mapChannels.at(1);
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const VNFace& face = mesh.face(f);
        EXPECT_EQ(face.v, input.face(f).v);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(face.isEdgeVisible(k),
                      visibleSides.at(std::minmax(face.v[k], face.v[nextCorner(k)])));
            const VNPoint3 uvw = map.verts[map.faces[f][k]];
            EXPECT_EQ(uvw.x, mesh.position(face.v[k]).x * texturePerUnit);
        }
    }
}

TEST(Orientation, PartsTheSheetsAtAnEdgeOfMoreThanTwoFaces) {
    // Two cubes that share an edge, the second inside out; three triangles on one edge.
    const Voxel diagonal[] = {{0, 0, 0}, {1, 1, 0}};
    const VNMesh cubes = toVNMesh(makeVoxels(diagonal, 10));
    const auto inSecondCube = [&](int f) {
        const VNBBox box = cubes.faceBox(cubes.face(f));
        return box.min.x >= 10 && box.min.y >= 10;
    };
    VNMesh sheets(ContentFaces);
    for (const VNPoint3& p : {VNPoint3{0, 0, 0}, {10, 0, 0}, {5, 10, 0}, {5, -10, 0}, {5, 0, 10}}) {
        sheets.addVertex(p);
    }
    for (const int apex : {2, 3, 4}) sheets.addFace(0, 1, apex);

    // A cube whose top meets its sides only at edges that cubes above it share, its top turned.
    const Voxel crowned[] = {{1, 1, 0}, {0, 1, 1}, {2, 1, 1}, {1, 0, 1}, {1, 2, 1}};
    const VNMesh crown = toVNMesh(makeVoxels(crowned, 10));
    const auto onTop = [&](int f) {
        const VNBBox box = crown.faceBox(crown.face(f));
        return box.min.z == 10 && box.max.z == 10 && box.min.x >= 10 && box.max.x <= 20 &&
               box.min.y >= 10 && box.max.y <= 20;
    };
    // Two triangles on an edge of a cube, one wound either way.
    VNMesh finned = box(10);
    const int a = finned.face(0).v[0], b = finned.face(0).v[1];
    const VNPoint3 middle = (finned.position(a) + finned.position(b)) * 0.5f;
    finned.addFace(a, b, finned.addVertex(middle + VNPoint3{0, 0, 20}));
    finned.addFace(b, a, finned.addVertex(middle + VNPoint3{0, 20, 0}));
    finned.invalidate(ContentEdges);  // The fins' sides lie on no edge yet.

    const struct {
        const char* name;
        VNMesh mesh;
        VNOrientOptions options;
        bool closed;
        int pieces, addedVertices;
        double volume;
    } cases[] = {
        {"cubes on an edge", turned(cubes, inSecondCube), {}, true, 2, 2, 2000},
        {"cubes on an edge, left joined", turned(cubes, inSecondCube), {false}, true, 1, 0, 2000},
        // Each of the five cubes ends with eight corners of its own.
        {"a cube held by cubes on its edges", turned(crown, onTop), {}, true, 5, 12, 5000},
        {"sheets on an edge", sheets, {}, false, 3, 4, 0},
        {"sheets on an edge of a cube", finned, {}, false, 3, 4, 1000},
    };
    for (const auto& [name, input, options, closed, pieces, addedVertices, volume] : cases) {
        SCOPED_TRACE(name);
        VNMesh mesh = input;
        const VNOrientation result = orientShells(mesh, options);
        EXPECT_EQ(result.closed, closed);
        EXPECT_EQ(result.splitEdges > 0, options.partSheets);
        EXPECT_EQ(mesh.numVertices(), input.numVertices() + addedVertices);
        const MeshFigures figures = measure(mesh);
        EXPECT_EQ(figures.pieces, pieces);
        EXPECT_EQ(figures.openPieces == 0, closed);
        EXPECT_NEAR(figures.volume, volume, 1e-6 * volume);
    }
}

TEST(Orientation, LeavesSolidsThatTouchAsTheyStand) {
    // Two cubes that meet at a corner; and two thirds of a 5 x 5 x 5 block, whose cubes touch along
    // 35 edges, where its sheets cannot all be paired and turning them one against another would
    // open it.
    const Voxel corner[] = {{0, 0, 0}, {1, 1, 1}};
    const std::span<const Voxel> block = edgeTouchingBlockOfFive();
    for (const std::span<const Voxel> cubes : {std::span<const Voxel>(corner), block}) {
        const VNMesh input = toVNMesh(makeVoxels(cubes, 10));
        VNMesh mesh = input;
        const VNOrientation result = orientShells(mesh);
        EXPECT_TRUE(result.closed) << cubes.size() << " cubes";
        EXPECT_FALSE(result.changed()) << cubes.size() << " cubes";
        EXPECT_EQ(mesh.numVertices(), input.numVertices());

        // Given wholly inside out, they turn whole and come back as they were.
        VNMesh reversed = insideOut(input);
        const VNOrientation turnedBack = orientShells(reversed);
        EXPECT_TRUE(turnedBack.closed) << cubes.size() << " cubes";
        EXPECT_EQ(turnedBack.turnedFaces, input.numFaces()) << cubes.size() << " cubes";
        EXPECT_TRUE(std::ranges::equal(reversed.faces, input.faces, {}, &VNFace::v, &VNFace::v));
    }
}

TEST(Orientation, TurnsAlikeOnAnyNumberOfThreads) {
    // Shells of many faces each, so that every loop is shared out: a sphere with a third of its
    // faces turned, around a cavity that faces in.
    const VNMesh outer = toVNMesh(makeSphere(50, 96)), cavity = toVNMesh(makeSphere(20, 96));
    const VNMesh input = joined(turned(outer, [](int f) { return f % 3 == 1; }), insideOut(cavity));
    ASSERT_TRUE(taskScheduler.isActive() && input.numFaces() > 2 * lightGrain);
    VNMesh shared = input, alone = input;
    const VNOrientation onAll = orientShells(shared);
    taskScheduler.terminate();
    const VNOrientation onOne = orientShells(alone);
    taskScheduler.initialize();

    EXPECT_EQ(onAll.turnedFaces, onOne.turnedFaces);
    EXPECT_TRUE(onAll.closed && onOne.closed);
    EXPECT_TRUE(std::ranges::equal(shared.faces, alone.faces, {}, &VNFace::v, &VNFace::v));
    const double volume = measure(outer).volume - measure(cavity).volume;
    EXPECT_NEAR(measure(shared).volume, volume, 1e-6 * volume);
}

TEST(Orientation, PartsEachEdgeBetweenTheFacesThatHoldSolidBetweenThem) {
    // Cubes that touch along edges, and that faces join around both ends of some of those edges,
    // so that the sheets found there are no guide to which faces belong together.
    const std::vector<Voxel> cubes{{3, 3, 3}, {3, 4, 3}, {4, 2, 3}, {4, 3, 2}, {4, 3, 4},
                                   {4, 3, 5}, {4, 4, 3}, {4, 4, 4}, {5, 2, 3}, {5, 2, 4},
                                   {5, 2, 5}, {5, 3, 2}, {5, 3, 3}, {5, 3, 5}};
    VNMesh mesh = toVNMesh(makeVoxels(cubes, 1));
    const VNOrientation result = orientShells(mesh);
    ASSERT_TRUE(result.closed);
    ASSERT_GT(result.splitEdges, 0);

    // Just behind two faces that meet at an edge lies the solid that they hold.
    const std::set<Voxel> solid(cubes.begin(), cubes.end());
    std::map<std::pair<int, int>, std::vector<int>> facesOfEdge;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const VNFace& face = mesh.face(f);
        for (int k = 0; k < 3; ++k) {
            facesOfEdge[std::minmax(face.v[k], face.v[nextCorner(k)])].push_back(f);
        }
    }
    const auto normal = [&](int f) {
        const auto [a, b, c] = mesh.cornerPositions(mesh.face(f));
        return (b - a).cross(c - a).normalized();
    };
    int creases = 0;
    for (const auto& [edge, faces] : facesOfEdge) {
        // An edge whose ends both stay shared keeps all of its faces.
        if (faces.size() != 2) continue;
        const VNPoint3 outward = normal(faces[0]) + normal(faces[1]);
        if (outward.length() < 1) continue;
        ++creases;
        const VNPoint3 behind =
            (mesh.position(edge.first) + mesh.position(edge.second)) * 0.5f - outward * 0.1f;
        const Voxel cube{static_cast<int>(std::floor(behind.x)),
                         static_cast<int>(std::floor(behind.y)),
                         static_cast<int>(std::floor(behind.z))};
        EXPECT_TRUE(solid.contains(cube)) << "edge " << edge.first << "-" << edge.second;
    }
    EXPECT_GT(creases, 0);
}

}  // namespace
}  // namespace Vitrane
