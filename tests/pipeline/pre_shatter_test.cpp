#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/objects/tri_object.h"
#include "platform/windows/keyboard.h"
#include "support/mesh_checks.h"
#include "support/nests.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;

constexpr char refused[] = "PreShatter: Input mesh invalid";

Host::Mesh bareBox(int faces = 12) {
    Host::Mesh mesh = makeBox();
    mesh.maps.clear();
    mesh.setNumFaces(faces);
    return mesh;
}

/// Gives a corner of the first face a vertex of its own, `gap` away, which opens two edges.
Host::Mesh tornBox(float gap) {
    Host::Mesh mesh = bareBox();
    const int copy = mesh.getNumVerts();
    mesh.setNumVerts(copy + 1);
    mesh.verts[copy] = mesh.verts[mesh.faces[0].v[0]] + Host::Point3{gap, 0, 0};
    mesh.faces[0].v[0] = copy;
    return mesh;
}

/// A torn box with a sliver across each open edge: the first `count` of the two.
Host::Mesh patchedBox(float gap, int count) {
    Host::Mesh mesh = tornBox(gap);
    const auto [copy, b, c] = mesh.faces[0].v;
    const int a = bareBox().faces[0].v[0];
    mesh.setNumFaces(14);
    mesh.faces[12].v = {a, b, copy};
    mesh.faces[13].v = {a, copy, c};
    mesh.setNumFaces(12 + count);
    return mesh;
}

/// Every face twice, the second time from another corner.
Host::Mesh doubled(Host::Mesh mesh) {
    const int faces = mesh.getNumFaces();
    mesh.setNumFaces(2 * faces);
    for (int f = 0; f < faces; ++f) {
        const auto [a, b, c] = mesh.faces[f].v;
        mesh.faces[faces + f].v = {b, c, a};
    }
    return mesh;
}

TEST(PreShatter, RepairsAsFarAsItsSwitchesAllow) {
    const struct {
        const char* name;
        Host::Mesh input;
        Settings settings;
        int faces;
        bool closed, passes;
    } cases[] = {
        {"welded", tornBox(0.01f), {}, 12, true, true},
        {"welded, and the collapsed sliver dropped", patchedBox(0.01f, 1), {}, 12, true, true},
        {"repeated faces merged", doubled(tornBox(0.01f)), {}, 12, true, true},
        {"too wide to weld, so capped", tornBox(1), {}, 14, true, true},
        {"capped alone", tornBox(0.01f), {{mesh_pre_weld, 0}}, 14, true, true},
        {"too wide to weld, and no caps", tornBox(1), {{mesh_pre_cap, 0}}, 12, false, false},
        {"no repair chosen", tornBox(1), {{mesh_pre_weld, 0}, {mesh_pre_cap, 0}}, 12, false, false},
        {"repair off", tornBox(1), {{mesh_pre_shatter, 0}}, 12, false, true},
        {"no faces", bareBox(0), {}, 0, true, false}};
    Studio studio;
    for (const auto& [name, input, settings, faces, closed, passes] : cases) {
        SCOPED_TRACE(name);
        const Subject subject = studio.apply(studio.addNode(input));
        subject.set(settings);
        Studio::host().ReplacePrompt("");
        const Host::Mesh output = subject.evaluate();
        EXPECT_EQ(output.getNumFaces(), faces);
        EXPECT_EQ(measure(output).openPieces == 0, closed);
        EXPECT_EQ(studio.prompt() != refused, passes);
    }
}

/// Reverses the faces that `chosen` picks by index, with their map corners.
template <class Chosen>
Host::Mesh turned(Host::Mesh mesh, Chosen chosen) {
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        if (!chosen(f)) continue;
        std::swap(mesh.faces[f].v[1], mesh.faces[f].v[2]);
        for (auto& [channel, map] : mesh.maps) std::swap(map.tf[f].t[1], map.tf[f].t[2]);
    }
    return mesh;
}

/// The walls of a square tube along z, open at both ends, those inside facing the hole.
Host::Mesh tube() {
    Host::Mesh mesh = bareBox(8);
    const Host::Mesh hole = makeBox({50, 50, 100});
    const int first = mesh.getNumVerts();
    mesh.verts.insert(mesh.verts.end(), hole.verts.begin(), hole.verts.end());
    for (int f = 0; f < 8; ++f) {
        const auto [a, b, c] = hole.faces[f].v;
        mesh.faces.push_back({.v = {first + a, first + c, first + b}});
    }
    mesh.setNumVerts(std::ssize(mesh.verts));
    mesh.setNumFaces(16);
    return mesh;
}

/// Two sheets on the first side of the first face, an edge of the solid centred on the origin,
/// standing out between the faces there. The second is turned about the edge so far that its
/// apex lies `offPlane` off the plane of the first.
Host::Mesh finned(Host::Mesh mesh, float offPlane) {
    const int a = mesh.faces[0].v[0], b = mesh.faces[0].v[1];
    const Host::Point3 middle = (mesh.verts[a] + mesh.verts[b]) / 2;
    const Host::Point3 out = Host::Normalize(middle);
    const Host::Point3 off = Host::Normalize(Host::CrossProd(mesh.verts[b] - mesh.verts[a], out));
    const float sine = offPlane / 35;
    const int apex = mesh.getNumVerts();
    mesh.verts.push_back(middle + out * 20);
    mesh.verts.push_back(middle + (out * std::sqrt(1 - sine * sine) + off * sine) * 35);
    mesh.faces.push_back({.v = {a, b, apex}});
    mesh.faces.push_back({.v = {b, a, apex + 1}});
    mesh.setNumVerts(apex + 2);
    mesh.setNumFaces(std::ssize(mesh.faces));
    return mesh;
}

/// Cuts the input into tetrahedra and into cells, and expects closed pieces that hold the volume
/// and the outer area of the solid that it means.
void expectPiecesHold(const Host::Mesh& input, double volume, double outerArea) {
    Studio studio;
    for (const Fracture fracture : {Fracture(TetraType::Five), Fracture(VoronoiType::Random)}) {
        SCOPED_TRACE(testing::Message() << "fracture " << fracture.index());
        const Subject subject = studio.shatter(input, fracture);
        Studio::host().ReplacePrompt("");
        const MeshFigures figures = measure(subject.evaluate());
        EXPECT_NE(studio.prompt(), refused);
        EXPECT_GT(figures.pieces, 1);
        EXPECT_EQ(figures.openPieces, 0);
        EXPECT_NEAR(figures.volume, volume, 1e-4 * volume + 1e-3);
        EXPECT_NEAR(figures.outerArea, outerArea, 1e-4 * outerArea);
    }
}

TEST(PreShatter, TurnsAndPartsTheInputSoThatThePiecesHoldItsSolid) {
    const Voxel diagonal[] = {{0, 0, 0}, {1, 1, 0}};
    const Host::Mesh cubes = makeVoxels(diagonal, 50);
    // A sheet bounds the solid with both of its sides.
    const double fins = 2 * (50 * 20 + 50 * 35);
    const struct {
        const char* name;
        Host::Mesh input;
        double volume, outerArea;
    } cases[] = {{"a face turned", turned(makeBox(), [](int f) { return f == 3; }), 1e6, 6e4},
                 {"inside out", turned(makeBox(), [](int) { return true; }), 1e6, 6e4},
                 {"cubes on an edge, one inside out",
                  turned(cubes,
                         [&](int f) {
                             return std::ranges::all_of(cubes.faces[f].v, [&](int v) {
                                 return cubes.verts[v].x >= 50 && cubes.verts[v].y >= 50;
                             });
                         }),
                  2 * 125e3, 2 * 6 * 2500},
                 {"sheets on an edge of a box", finned(bareBox(), 10), 1e6, 6e4 + fins},
                 // Nearer one plane than the tolerance, a thousandth of the shortest edge.
                 {"sheets on an edge of a box, all but in one plane", finned(bareBox(), 0.02f), 1e6,
                  6e4 + fins},
                 // Each end is capped as a ring, although the outer wall meets the sheets.
                 {"sheets on an edge of an open tube", finned(tube(), 10), 75e4,
                  4 * 1e4 + 4 * 5e3 + 2 * 75e2 + fins}};
    for (const auto& [name, input, volume, outerArea] : cases) {
        SCOPED_TRACE(name);
        expectPiecesHold(input, volume, outerArea);
    }
}

/// A plate beside a block of cubes that touch along edges, both inside out.
Host::Mesh plateBesideBlockInsideOut() {
    const Host::Mesh block =
        moved(makeVoxels(edgeTouchingBlockOfSix(), 100.0f / 6), {-50, -50, -50});
    return insideOut(joined(block, moved(makeBox({100, 80, 3}, 3), {150, 0, 0})));
}

TEST(PreShatter, KeepsWhatShellsWhoseFacesAgreeMean) {
    // A shell facing out inside another is a solid, and one facing in a cavity, also where it
    // touches the wall around it. A file whose outermost shells face in is inside out as a whole.
    const Host::Mesh eye = makeEyeInHead(24), ball = makeBallInTube(24),
                     parts = joined(makeSphere(50, 24), makeCluster(makeSphere(3, 8), 8, 10)),
                     hollow = joined(makeSphere(50, 24), insideOut(makeSphere(40, 24))),
                     cubes = makeVoxels(edgeTouchingBlockOfFive(), 20),
                     plateAndBlock = plateBesideBlockInsideOut();
    const Host::Mesh atFace = makeTouchingCavity(Touch::Face, 5, 1),
                     onEdge = makeTouchingCavity(Touch::Edge, 5, 1),
                     inCorner = makeTouchingCavity(Touch::Corner, 5, 1);
    const struct {
        const char* name;
        Host::Mesh input, meant;
    } cases[] = {
        {"an eye in a head", eye, eye},
        {"an eye in a head, inside out", insideOut(eye), eye},
        {"a ball in a torus's tube", ball, ball},
        {"a ball in a torus's tube, inside out", insideOut(ball), ball},
        {"parts in a body", parts, parts},
        {"a hollow ball, inside out", insideOut(hollow), hollow},
        {"a cavity at a face", atFace, atFace},
        {"a cavity on an edge", onEdge, onEdge},
        {"a cavity in a corner", inCorner, inCorner},
        {"cubes on edges, inside out", insideOut(cubes), cubes},
        {"a plate beside cubes on edges, inside out", plateAndBlock, insideOut(plateAndBlock)}};
    for (const auto& [name, input, meant] : cases) {
        SCOPED_TRACE(name);
        const MeshFigures figures = measure(meant);
        expectPiecesHold(input, figures.volume, figures.area);
    }
}

TEST(PreShatter, EscapeStopsTheRepairAndTheNextEvaluationRepairsAfresh) {
    // A box with a face turned and a corner torn too wide to weld, so that it is turned and capped.
    const Host::Mesh input = turned(tornBox(1), [](int f) { return f == 3; });
    Studio studio;
    const Subject subject = studio.apply(studio.addNode(input));
    Studio::host().ReplacePrompt("");
    Win::pressKey(Win::Key::Escape);
    const Host::Mesh stopped = subject.evaluate();
    Win::releaseKey(Win::Key::Escape);
    EXPECT_EQ(studio.prompt(), "The Fragment process aborted");
    EXPECT_EQ(stopped.getNumFaces(), 12);

    const Host::Mesh repaired = subject.evaluate();
    EXPECT_EQ(repaired.getNumFaces(), 14);
    EXPECT_EQ(measure(repaired).openPieces, 0);
    EXPECT_NEAR(measure(repaired).volume, 1e6, 1e-3 * 1e6);
}

/// The faces `corners` of the points `verts`.
Host::Mesh meshOf(std::vector<Host::Point3> verts, std::vector<std::array<int, 3>> corners) {
    Host::Mesh mesh;
    mesh.verts = std::move(verts);
    for (const auto& face : corners) mesh.faces.push_back({.v = face});
    mesh.setNumVerts(std::ssize(mesh.verts));
    mesh.setNumFaces(std::ssize(mesh.faces));
    return mesh;
}

Host::Mesh scaled(Host::Mesh mesh, float factor) {
    for (Host::Point3& point : mesh.verts) point = point * factor;
    return mesh;
}

TEST(PreShatter, AnInputThatBoundsNoVolumeIsRefusedWithTheReason) {
    const Host::Mesh square =
        meshOf({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, {{0, 1, 2}, {0, 2, 3}});
    const Host::Mesh sheets =
        meshOf({{0, 0, 0}, {100, 0, 0}, {50, 100, 0}, {50, -100, 0}, {50, 0, 100}},
               {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}});
    Host::Mesh point = makeBox();
    for (Host::Point3& corner : point.verts) corner = {5, 5, 5};
    const std::string why = std::string(refused) + ": it bounds no volume; give sheets a thickness";
    const struct {
        const char* name;
        Host::Mesh input;
        Settings settings;
        bool passes;
    } cases[] = {
        {"a square", square, {}, false},
        {"a small square", scaled(square, 1e-3f), {}, false},
        {"a large square", scaled(square, 1e4f), {}, false},
        {"a triangle", meshOf({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0, 1, 2}}), {}, false},
        {"all corners at one point", point, {}, false},
        {"sheets on an edge", sheets, {}, false},
        // A slab a hundred times thinner than it is wide holds far more than the tolerance.
        {"a thin slab", makeBox({100, 100, 1}), {}, true},
        {"a square, unrepaired", square, {{mesh_pre_shatter, 0}}, true}};
    Studio studio;
    for (const auto& [name, input, settings, passes] : cases) {
        SCOPED_TRACE(name);
        const Subject subject = studio.apply(studio.addNode(input));
        subject.set(settings);
        Studio::host().ReplacePrompt("");
        subject.evaluate();
        EXPECT_EQ(studio.prompt() == why, !passes) << studio.prompt();
    }
}

TEST(PreShatter, TheToleranceFollowsTheShortestEdgeThatHasALength) {
    const std::pair<Host::Mesh, double> shortestEdges[] = {
        {patchedBox(0.5f, 2), 0.5}, {patchedBox(0, 2), 100}, {patchedBox(0.001f, 1), 100}};
    Studio studio;
    for (const auto& [input, shortest] : shortestEdges) {
        const Subject subject = studio.apply(studio.addNode(input));
        subject.evaluate();
        EXPECT_NEAR(subject.get(abs_err) / subject.get(relative_error), shortest, 1e-3);
    }
}

TEST(PreShatter, ANewInputGetsNewCells) {
    const auto object = Host::CreateNewTriObject(makeBox());
    object->SetVertexKey(0, makeBox().verts);
    object->SetVertexKey(100, makeBox({50, 50, 50}).verts);
    Studio studio;
    const Subject subject = studio.apply(*Studio::host().CreateObjectNode(object));
    subject.choose(VoronoiType::Random);
    subject.set({{voronoi_irr_num, 10}, {fragment_go, 1}});
    const auto expectTenPiecesOf = [&](double volume) {
        const MeshFigures figures = measure(subject.evaluate());
        EXPECT_EQ(figures.pieces, 10);
        EXPECT_NEAR(figures.volume, volume, 1e-4 * volume);
    };
    expectTenPiecesOf(1e6);
    subject.set(mesh_pre_shatter, 0);
    expectTenPiecesOf(1e6);
    Studio::host().SetTime(100);
    expectTenPiecesOf(125e3);
}

}  // namespace
}  // namespace Vitrane::Testing
