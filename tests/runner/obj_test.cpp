/*
 * Tests the OBJ reader and writer together with the triangulation of polygons. `placed` turns text
 * into a mesh ready for writing and `written` turns meshes back into text, so many tests compare
 * whole texts and thereby cover both directions. Others look at the parsed content directly, or at
 * the mesh, shape or particles made from it. The polygon tests judge triangles by signed areas and
 * by the outline sides they use, so they do not depend on which diagonals are chosen.
 */
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

#include <gmock/gmock.h>

#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "runner/errors.h"
#include "runner/files/obj_import.h"
#include "runner/files/obj_writer.h"
#include "runner/files/polygon.h"

namespace Vitrane::Runner {
namespace {

using Host::Point3;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Goes through `toMesh`, so it suits text with faces; lines and bare vertices need `toObject`. The
// fixed name is the source of the "o thing" lines in the expected texts.
PlacedMesh placed(const std::string& text) {
    const ObjContent content = parseObj(text);
    return {.name = "thing",
            .object = Host::CreateNewTriObject(toMesh(content)),
            .material = std::make_shared<Host::Mtl>(Host::Mtl{content.materialNames})};
}

std::string written(const std::vector<PlacedMesh>& meshes, float importScale = 1) {
    std::string text;
    // The writer hands its output to the callback in pieces, which are joined here.
    writeObj(meshes, importScale, [&](std::string_view bytes) { text += bytes; });
    return text;
}

TEST(Obj, KeepsCoordinatesNormalsGroupsAndMaterials) {
    // Already in the writer's own form, so it must come back character for character, including
    // the normal of length 2, the sign of -0 and the third texture coordinate. The last face has
    // no `s` line of its own because "off" is still in force.
    const std::string text = "o thing\n" + square +
                             "vt 0.25 0.5\nvt 1 0 0.125\nvn 0 0 2\nvn -0 0.6 0.8\n"
                             "usemtl Material #25\ns 3\nf 1/1/1 2/2/2 3/1/1\n"
                             "usemtl stone\ns off\nf 1/2/2 3/1/1 4/1/2\n"
                             "usemtl Material #25\nf 4/1/1 3/1/1 1/1/1\n";
    const PlacedMesh mesh = placed(text);
    // Materials are numbered by first use: "Material #25" is 0 and "stone" 1, and the third face
    // returns to 0 without making a new entry.
    EXPECT_EQ(mesh.mesh().faces[1].getMatID(), 1);
    EXPECT_EQ(mesh.mesh().faces[2].getMatID(), 0);
    EXPECT_EQ(written({mesh}), text);
}

TEST(Obj, EqualTextureCoordinatesAndNormalsAreWrittenOnce) {
    // A missing third coordinate equals 0, so "0 1 0" merges with "0 1", while -0 stays apart from
    // 0. Four texture coordinates become two, and two normals one.
    const PlacedMesh mesh = placed(square +
                                   "vt 0 1\nvt 0 1\nvt -0 1\nvt 0 1 0\nvn 0 0 1\nvn 0 0 1\n"
                                   "f 1/1/1 2/2/2 3/3/1\nf 1/4/2 3/2/1 4/3/2\n");
    // Merging ends at the object: the second copy writes its coordinates again. Indices run on
    // through the file, so its corners are shifted by 4 vertices, 2 texture coordinates and 1
    // normal, and 1/1/1 becomes 5/3/2.
    EXPECT_EQ(written({mesh, mesh}), "o thing\n" + square +
                                         "vt 0 1\nvt -0 1\nvn 0 0 1\nusemtl material_1\ns off\n"
                                         "f 1/1/1 2/1/1 3/2/1\nf 1/1/1 3/1/1 4/2/1\n"
                                         "o thing\n" +
                                         square +
                                         "vt 0 1\nvt -0 1\nvn 0 0 1\nusemtl material_1\ns off\n"
                                         "f 5/3/2 6/3/2 7/4/2\nf 5/3/2 7/3/2 8/4/2\n");
}

TEST(Obj, ReadsTheDialectsOfOtherPrograms) {
    // Combines a byte order mark, colors after a vertex, three kinds of line end, a tab, a number
    // too small for a float, an absent material library and a last line without an end. The first
    // face continues over a line break and names vertex 3 before that is defined; its -2 and -1
    // count from the two vertices read so far.
    const PlacedMesh mesh = placed(
        "\xEF\xBB\xBFv 0 0 0 1 0.5 0\r\n\tv +1.0E0 .0 1e-60 # a comment\rmtllib absent.mtl\n"
        "g group\nf -2 -1 \\\n 3\nv 1 1 0\ns 64\nusemtl named\nf 1 2 3\ns 128\nf 1 2 3");
    // Groups 64 and 128 come out as 1 and 2. Their numbers change, but the two remain different
    // groups.
    EXPECT_EQ(written({mesh}),
              "o thing\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl material_1\ns off\nf 1 2 3\n"
              "usemtl named\ns 1\nf 1 2 3\ns 2\nf 1 2 3\n");
}

TEST(Obj, EveryFloatSurvivesTheRoundTrip) {
    // The fixed seed gives the same points on every run.
    std::mt19937 random(1);
    // Starts with values that random bits would rarely hit: negative zero and the smallest
    // denormal, to which 1e-45 rounds.
    Host::Mesh mesh{.verts = {{-0.0f, 7.038531e-26f, 1e-45f}}};
    while (mesh.verts.size() < 50'000) {
        Point3 point;
        // Random bits reach every exponent, where random numbers from a range would hardly touch
        // the tiny ones. Infinities and NaNs are left out, as the reader refuses such vertices.
        for (int axis = 0; axis < 3; ++axis)
            point[axis] = std::bit_cast<float, std::uint32_t>(random());
        if (IsFinite(point)) mesh.verts.push_back(point);
    }
    const auto positions =
        parseObj(written({{.object = Host::CreateNewTriObject(mesh)}})).positions;
    EXPECT_TRUE(positions == mesh.verts);
    // Needs its own check, because -0 == 0 holds and the comparison above would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(positions[0].x));
}

TEST(Obj, NonFiniteTexturesAndNormalsAreReplaced) {
    const Host::Mesh mesh =
        toMesh(parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt nan 1e99\nvn 0 inf 0\nf 1/1/1 2/1/1 3/1/1"));
    // Unlike a vertex, a bad texture coordinate or normal does not stop the import: the first
    // becomes finite, and the face is marked as having no specified normals.
    EXPECT_TRUE(IsFinite(mesh.maps.at(Host::textureChannel).tv[0]));
    EXPECT_EQ(mesh.specifiedNormals->faces[0].specified, 0);
}

TEST(Obj, MalformedTextIsRefusedWithItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "no vertices"},
        {std::string("v 0 0 0\n\0", 9), "not text"},
        {square + "v 1 2", "line 5: a coordinate is missing"},
        {square + "v 1 2 3,5", "line 5: '3,5' is not a number"},
        {square + "v 1 nan 3", "line 5: a vertex is not finite"},
        {square + "v 1 2 -1e39", "line 5: a vertex is not finite"},
        {square + "f 1 2", "line 5: a face needs three"},
        {square + "l 1", "line 5: a line needs two"},
        {square + "\nf 1 2 5\n#", "line 6: vertex index 5 is out of range"},
        {square + "l 1 5", "vertex index 5 is out of range"},
        {square + "f 1 2 -5", "index -5 is out of range"},
        {square + "f 1 2 0", "'0' is not a vertex index"},
        {square + "f 1 2 3x", "'3x' is not a vertex index"},
        {square + "f 1 2 4294967297", "is not a vertex index"},
        {square + "f 1/1 2/1 3/1", "texture coordinate index 1 is out of range"},
        {square + "f 1//1 2//1 3//1", "normal index 1 is out of range"},
        {square + "vt 0 0\nf 1/1 2/1 3/", "'3/' is not a vertex index"},
        {square + "vt 0 0\nf 1/1 2/1 3", "not of the same form"},
        {square + "s smooth", "not a smoothing group"},
    };
    for (const auto& bad : cases) {
        EXPECT_THAT([&] { parseObj(bad.first); }, ThrowsMessage<InputError>(HasSubstr(bad.second)));
    }
}

TEST(Obj, ALongTextReadsAsItsPartsDo) {
    // Each copy's first face takes the material and group in force from the one before; its
    // indices count back from its own vertices.
    const std::string part =
        "v 0 0 0\r\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nf -3/-1 -2/-1 \\\n -1/-1\nusemtl stone\n"
        "s 2\nf -3/-1 -2/-1 -1/-1\n# a comment \\\nusemtl Material #25\nl -1 -3\n"
        "f -1/-1 -2/-1 -3/-1\n";
    // Counts physical lines, 13 per copy, including the one that a backslash continues.
    const int lines = std::ranges::count(part, '\n');
    std::string text;
    while (text.size() < (1 << 21)) text += part;
    const int copies = text.size() / part.size();

    // Two copies are model enough: the first starts without material or group, the second inherits
    // both, and each later copy begins in the same state as the second.
    const ObjContent two = parseObj(part + part);
    const ObjContent all = parseObj(text);
    ASSERT_EQ(all.positions.size(), 3u * copies);
    // Three faces per copy; the `l` element is not among the polygons.
    ASSERT_EQ(all.polygons.size(), 3u * copies);
    // The empty name belongs to the very first face, which precedes any `usemtl`. "Material #25"
    // is found only if the backslash at the end of the comment does not join the next line to it.
    EXPECT_THAT(all.materialNames, ElementsAre("", "stone", "Material #25"));
    for (int copy = 0; copy < copies; ++copy) {
        // Copy 0 is compared with the first model copy and all others with the second. For copy 5
        // the distance is 4, so line numbers grow by 52, positions by 12 and texture indices by 4.
        const int model = std::min(copy, 1);
        for (int k = 0; k < 3; ++k) {
            const auto& polygon = all.polygons[3 * copy + k];
            const auto& expected = two.polygons[3 * model + k];
            EXPECT_EQ(polygon.material, expected.material);
            EXPECT_EQ(polygon.smoothingGroup, expected.smoothingGroup);
            EXPECT_EQ(polygon.lineNumber, expected.lineNumber + lines * (copy - model));
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(all.cornersOf(polygon)[c].position,
                          two.cornersOf(expected)[c].position + 3 * (copy - model));
                EXPECT_EQ(all.cornersOf(polygon)[c].texture,
                          two.cornersOf(expected)[c].texture + (copy - model));
            }
        }
    }
    // The bad face follows all copies, so its message shows that lines are counted from the start
    // of the whole text.
    EXPECT_THAT([&] { parseObj(text + "f 1 2 x"); },
                ThrowsMessage<InputError>(HasSubstr("line " + std::to_string(lines * copies + 1) +
                                                    ": 'x' is not a vertex index")));
}

TEST(Obj, DiagonalsAreInvisible) {
    const Host::Mesh mesh = toMesh(parseObj(square + "f 1 2 3 4"));
    ASSERT_EQ(mesh.getNumFaces(), 2);
    for (const Host::Face& face : mesh.faces) {
        for (int k = 0; k < 3; ++k) {
            // Neighbors in the square differ by 1, or by 3 between the last and the first, and
            // opposite corners by 2. The test therefore holds whichever diagonal was chosen.
            const bool diagonal = std::abs(face.v[k] - face.v[(k + 1) % 3]) == 2;
            EXPECT_NE(face.getEdgeVis(k), diagonal);
        }
    }
}

TEST(Obj, LinesMakeAShapeAndBareVerticesParticles) {
    // The first two lines share vertex 2 and join into 1-2-3-1, which becomes a closed spline of
    // three knots because the repeated end is not kept. The line from 1 to 4 stays an open spline
    // of length 1.
    const auto shape = std::dynamic_pointer_cast<Host::ShapeObject>(
        toObject(parseObj(square + "l 1 2\nl 2 3 1\nl 1 4")));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->splines().size(), 2u);
    EXPECT_TRUE(shape->splines()[0].closed);
    EXPECT_EQ(shape->splines()[0].knots.size(), 3u);
    EXPECT_FALSE(shape->splines()[1].closed);
    EXPECT_FLOAT_EQ(shape->MakeBezier().LengthOfCurve(1), 1);

    // Without faces or lines, each vertex becomes a particle.
    const auto particles =
        std::dynamic_pointer_cast<Host::SimpleParticle>(toObject(parseObj(square)));
    ASSERT_TRUE(particles);
    EXPECT_EQ(particles->Count(), 4);
}

TEST(Obj, NodesAreWrittenInWorldSpaceWithTheirOutsideKept) {
    const PlacedMesh first = placed(square + "vt 0 0\nf 1/1 2/1 3/1");
    PlacedMesh mirrored = placed("v 1 0 0\nv 0 1 0\nv 0 0 1\nvn 1 1 1\nf 1//1 2//1 3//1");
    // The negative factor mirrors the mesh, which would turn its faces inside out if the corners
    // kept their order.
    mirrored.toWorld = Host::ScaleMatrix({-2, 4, 8}) * Host::TransMatrix({10, 0, 0});

    const ObjContent both = parseObj(written({first, mirrored}, 2));
    const auto corners = both.cornersOf(both.polygons.at(1));
    const auto at = [&](int k) { return both.positions[corners[k].position]; };
    // World positions are divided by the import scale: x = 1 becomes 1 * -2 + 10 = 8 and is
    // written as 4. The second and third corners have changed places to make up for the mirroring.
    EXPECT_THAT((std::array{at(0), at(1), at(2)}),
                ElementsAre(Point3{4, 0, 0}, Point3{5, 0, 4}, Point3{5, 2, 0}));
    const Point3 outside = Host::Normalize(CrossProd(at(1) - at(0), at(2) - at(0)));
    // The uneven scale matters here: (1, 1, 1) must become parallel to (-4, 2, 1), the normal of
    // the scaled face, whereas scaling it like a direction would give (-2, 4, 8).
    EXPECT_NEAR(DotProd(both.normals[corners[0].normal], outside), 1, 1e-6);
}

TEST(Polygon, ConcaveOutlinesAreCoveredWithoutFolds) {
    using Outline = std::vector<std::array<float, 2>>;
    // Every other corner lies at radius 3 and those between at 5 to 11, which makes a long row of
    // narrow spikes.
    Outline star;
    for (int i = 0; i < 1000; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * i / 1000,
                    radius = i % 2 ? 3 : 5 + i % 7;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    const Outline dart{{0, 0}, {2, 1}, {4, 0}, {2, 4}};
    // Corners such as (1, 0) lie on a straight side, where a careless cut would give a triangle
    // without area.
    const Outline ell{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}};
    // A square with a square hole, joined by a bridge from (0, 0) to (1, 1) that is walked both
    // ways, so two points occur twice.
    const Outline keyhole{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0},
                          {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}};

    for (Outline outline : {dart, ell, keyhole, star}) {
        for (int start = 0; start < 10; ++start) {
            // Each round starts at the next corner and flips the turning sense, so the result must
            // not depend on either. The polygon lies in the plane x = 7, which a projection along
            // z would flatten to a line.
            std::ranges::rotate(outline, outline.begin() + 1);
            const float side = start % 2 ? 1 : -1;
            std::vector<Point3> points;
            for (const auto [u, v] : outline) points.push_back({7, u, side * v});
            const auto area = [&](int a, int b, int c) {
                return side * CrossProd(points[b] - points[a], points[c] - points[a]).x / 2;
            };

            double expected = 0, covered = 0;
            // A signed fan from corner 0 gives the true area even of a concave outline, since the
            // parts outside cancel out.
            for (int i = 2; i < std::ssize(points); ++i) expected += area(0, i - 1, i);
            const auto triangles = triangulatePolygon(points);
            ASSERT_EQ(triangles.size(), points.size() - 2);
            for (const auto [a, b, c] : triangles) {
                // A folded triangle would have a negative area; one without area fails too.
                EXPECT_GT(area(a, b, c), 0) << points.size() << " corners from " << start;
                covered += area(a, b, c);
            }
            EXPECT_NEAR(covered, expected, 1e-3);
        }
    }
}

/// Twice the area of each triangle in the plane z = 0, in the polygon's own turning sense.
std::vector<double> doubleAreas(std::span<const Point3> points,
                                std::span<const std::array<int, 3>> triangles) {
    std::vector<double> areas;
    for (const auto [a, b, c] : triangles) {
        areas.push_back(CrossProd(points[b] - points[a], points[c] - points[a]).z);
    }
    return areas;
}

TEST(Polygon, LongSpiralsAndWoundRingsAreSplitWhole) {
    // A band that winds twenty times: every ear search in it is long unless the ears are local.
    std::vector<Point3> spiral;
    constexpr int half = 150'000;
    // Walks the inner edge outward and then the outer edge back, so that the two close into a
    // band. The radius grows by about 6.28 per turn and the band is 2 wide, which leaves a gap
    // between the windings.
    for (const float width : {0.0f, 2.0f}) {
        for (int k = 0; k < half; ++k) {
            const int i = width == 0 ? k : half - 1 - k;
            const double angle = 40 * std::numbers::pi * i / half, radius = 5 + angle + width;
            spiral.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0});
        }
    }
    const auto triangles = triangulatePolygon(spiral);
    ASSERT_EQ(triangles.size(), spiral.size() - 2);
    double expected = 0, covered = 0;
    for (int i = 2; i < std::ssize(spiral); ++i) {
        expected += CrossProd(spiral[i - 1] - spiral[0], spiral[i] - spiral[0]).z;
    }
    for (const double area : doubleAreas(spiral, triangles)) {
        // The sign comes from the whole polygon, so the turning sense need not be known. Zero is
        // allowed, because neighbors this close can fall on one line once rounded to float.
        EXPECT_GE(area * expected, 0);
        covered += area;
    }
    EXPECT_NEAR(covered / expected, 1, 1e-4);

    // A zigzag that winds three times around and has no plane: its outline is kept.
    std::vector<Point3> ring;
    constexpr int count = 300'000;
    for (int i = 0; i < count; ++i) {
        const double angle = 6 * std::numbers::pi * i / count, radius = i % 2 ? 50 : 45;
        ring.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle)),
                        float(10 * std::sin(7 * angle))});
    }
    std::vector<int> sides(count);
    // Areas prove nothing without a plane, so this counts how often each side of the outline is
    // used in its own direction. Each must occur exactly once, including the closing side from
    // 299999 to 0, which the remainder covers.
    for (const auto [a, b, c] : triangulatePolygon(ring)) {
        for (const auto& [from, to] : {std::pair(a, b), std::pair(b, c), std::pair(c, a)}) {
            if (to == (from + 1) % count) ++sides[from];
        }
    }
    EXPECT_EQ(std::ranges::count(sides, 1), count);
}

}  // namespace
}  // namespace Vitrane::Runner
