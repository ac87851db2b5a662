/*
 * Checks the cutting itself: closed pieces that keep the volume, surface and texture of the input
 * for every type of fracture, and a clear refusal when there is nothing to cut with, too much to
 * make, or an interruption. Tests build a Subject through Studio, evaluate it, and read the mesh
 * together with the last prompt. A refused or aborted run is recognised by the input coming back,
 * which for a box means 12 faces. After such a run the tests set fragment_go again before they
 * expect new pieces.
 */
#include <climits>
#include <cmath>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>
#include <sys/resource.h>

#include "platform/host/maths/matrix3.h"
#include "platform/host/objects/texmap.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;

// As the mesh counts materials, from 0. The setting mesh_material_id counts from 1, hence the + 1
// wherever it is set.
constexpr int innerMaterial = 1;
constexpr char done[] = "Fragment is done.";
constexpr char aborted[] = "The Fragment process aborted";
constexpr char outOfMemory[] = "Fragment is canceled. Not enough memory";

/// Small counts for every type, and a material that marks the inner faces.
const Settings coarse{
    {num_cubes_x, 4},        {num_cubes_y, 3},        {num_cubes_z, 4},
    {fragment_density_x, 3}, {fragment_density_y, 2}, {fragment_density_z, 2},
    {voronoi_irr_num, 40},   {voronoi_uni_num, 30},   {mesh_material_id, innerMaterial + 1}};

std::string faultsOfFracture(const Host::Mesh& pieces, const Host::Mesh& input) {
    const MeshFigures figures = measure(pieces, innerMaterial);
    const MeshFigures whole = measure(input, innerMaterial);
    // The count is tested first because an input that came back uncut would match itself perfectly
    // and pass as a faultless fracture.
    return figures.pieces <= whole.pieces ? "not broken" : faultsOf(figures, whole);
}

/// The largest error of the texture coordinates on what remains of the input's surface.
float textureErrorOf(const Host::Mesh& pieces) {
    // The test shapes carry texture coordinates proportional to position, so the expected value
    // follows from the vertex alone, even for vertices that a cut has made. Faces and texture
    // faces share one index.
    const Host::MeshMap& map = pieces.maps.at(Host::textureChannel);
    float error = 0;
    for (int f = 0; f < pieces.getNumFaces(); ++f) {
        // Inner faces were not part of the input, so there is nothing to hold their coordinates
        // against.
        if (pieces.faces[f].getMatID() == innerMaterial) continue;
        for (int k = 0; k < 3; ++k) {
            const Host::Point3 expected = pieces.verts[pieces.faces[f].v[k]] * texturePerUnit;
            error = std::max(error, Length(map.tv[map.tf[f].t[k]] - expected));
        }
    }
    return error;
}

Host::Mesh moved(Host::Mesh mesh, Host::Point3 by) {
    return transformed(std::move(mesh), Host::TransMatrix(by));
}

class EveryType : public testing::TestWithParam<Fracture> {
protected:
    // Breaks `mesh` with the suite's current type. A small sphere supplies what two of the types
    // cannot do without: its vertices are the points of the custom type, and its mesh is the
    // source of the object type.
    Subject shatter(const Host::Mesh& mesh) {
        const Subject subject = studio.shatter(mesh, GetParam(), coarse);
        // Centred on the mesh, since some inputs lie far from the origin and points that miss the
        // object make the run abort.
        const Host::Mesh source = moved(makeSphere(12, 6), mesh.getBoundingBox().Center());
        if (GetParam() == Fracture(VoronoiType::Custom)) subject.setPoints(source.verts);
        if (GetParam() == Fracture(VoronoiType::Object)) subject.addSource(studio.addNode(source));
        return subject;
    }

    Studio studio;
};

INSTANTIATE_TEST_SUITE_P(Fragment, EveryType,
                         testing::Values(TetraType::Five, TetraType::Twelve, VoronoiType::Random,
                                         VoronoiType::Custom, VoronoiType::Radial,
                                         VoronoiType::Object, VoronoiType::Uniform));

TEST_P(EveryType, GivesClosedPiecesThatKeepVolumeSurfaceAndTexture) {
    // The variants are set on one subject in turn, so the third still has the offset of 0 from the
    // second.
    const Settings variants[] = {
        {}, {{noise_scale, 0}, {offset, 0}}, {{noise_scale, 100}, {fragment_stretching_y, 60}}};
    for (const Host::Mesh& input :
         {makeBox({100, 40, 30}), makeL(), makeHollowBox(), makeTorus()}) {
        const Subject subject = shatter(input);
        for (const Settings& variant : variants) {
            SCOPED_TRACE(testing::Message()
                         << input.getNumFaces() << " faces, variant " << &variant - variants);
            subject.set(variant);
            const Host::Mesh pieces = subject.evaluate();
            EXPECT_EQ(faultsOfFracture(pieces, input), "");
            EXPECT_LT(textureErrorOf(pieces), 1e-4f);
        }
    }
}

TEST_P(EveryType, ShavesNothingOffABoxFarFromTheOrigin) {
    // Sizes and positions that binary fractions cannot hold exactly. Near 1234.5 neighbouring
    // floats are about 0.00012 apart, so rounding is far coarser here than at the origin.
    const Host::Mesh input = moved(makeBox({70.1f, 33.3f, 41.7f}), {1234.5f, -777.7f, 0.1f});
    const Subject subject = shatter(input);
    subject.set({{offset, 0}, {mesh_max_precision, 1}});
    EXPECT_EQ(faultsOfFracture(subject.evaluate(), input), "");
}

TEST_P(EveryType, GivesTheSameMeshOnOneThread) {
    const Host::Mesh pieces = shatter(makeTorus()).evaluate();
    // Lasts until the end of the scope and must come after the first evaluation, which is the one
    // that may use several threads. The second evaluation uses a new subject, so it cannot be
    // answered from the first one's results.
    const tbb::global_control serial(tbb::global_control::max_allowed_parallelism, 1);
    EXPECT_TRUE(shatter(makeTorus()).evaluate() == pieces);
}

TEST_P(EveryType, SurvivesEscapeAndAFlatGizmo) {
    const Subject subject = shatter(makeBox());
    // While the elements are made, and while they are cut.
    for (const char* prompt : {"Fragment process...[Hold Esc", "% [Hold Esc"}) {
        studio.pressEscapeAt(prompt);
        EXPECT_EQ(subject.evaluate().getNumFaces(), 12);
        EXPECT_EQ(studio.prompt(), aborted);
        // Starts the fragmentation again after the abort; the last round thereby prepares the
        // complete run below.
        subject.set(fragment_go, 1);
    }
    EXPECT_EQ(faultsOfFracture(subject.evaluate(), makeBox()), "");

    // A scale of 0 in y leaves the gizmo's transform without an inverse. That has to end as an
    // abort, not in broken geometry.
    subject.scale(GizmoId::Lattice, {1, 0, 1});
    EXPECT_EQ(subject.evaluate().getNumFaces(), 12);
    EXPECT_EQ(studio.prompt(), aborted);
}

TEST(Fragment, TheLatticeGizmoScalesAboutItsOwnOriginAndTakesThePlanesAlong) {
    Studio studio;
    // Away from the origin, because only there does the centre of scaling matter: doubling x about
    // the world's origin would carry the lattice from 500 to 1000, clear of the box.
    const Host::Mesh input = moved(makeBox(), {500, 0, 0});
    for (const Fracture fracture : {Fracture(TetraType::Five), Fracture(VoronoiType::Random)}) {
        const Subject subject = studio.shatter(input, fracture, coarse);
        // Gives each gizmo change below an existing result that it has to replace.
        subject.evaluate();
        subject.scale(GizmoId::Lattice, {2, 1.2f, 1.5f});
        EXPECT_EQ(faultsOfFracture(subject.evaluate(), input), "");
        subject.rotate(GizmoId::Lattice, {20, 30, 0});
        EXPECT_EQ(faultsOfFracture(subject.evaluate(), input), "");
    }
}

TEST(Fragment, StretchingLengthensTheCells) {
    Studio studio;
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Custom, coarse);
    subject.setPoints({{-10, -10, 0}, {10, 10, 0}});
    subject.set(fragment_stretching_x, 50);
    // The cut x + y = 0 of the squeezed box becomes x / 2 + y = 0.
    const MeshFigures figures = measure(subject.evaluate(), innerMaterial);
    // The cut runs from y = 25 to y = -25 across a width of 100, is 100 high and counts once for
    // each of the two pieces: 2 * 100 * 111.8, or about 22,361. Without stretching it would be
    // about 28,284.
    EXPECT_NEAR(figures.area - figures.outerArea, 2 * 100 * std::hypot(100, 50), 1);
}

TEST(Fragment, EveryRandomPointGetsACellEvenWhenTheSqueezedBoxMissesTheObject) {
    Studio studio;
    const Subject subject = studio.shatter(makeTorus(), VoronoiType::Random, coarse);
    // A stretching of 50 halves the box, so 90 leaves a tenth in x and y, which fits into the hole
    // of the torus.
    subject.set({{fragment_stretching_x, 90}, {fragment_stretching_y, 90}});
    // The coarse settings ask for 40 points. A cell may hold several separate parts of the torus,
    // so more pieces are allowed but fewer are not.
    EXPECT_GE(measure(subject.evaluate()).pieces, 40);
}

TEST(Fragment, FollowsTheTransformOfTheModifierContext) {
    Studio studio;
    const Host::Mesh input = makeTorus();
    // Mirrors x, doubles y and shifts the object. The mirror turns the winding of faces round, so
    // pieces that came back inside out would show up as faults.
    const Host::Matrix3 toContext = Host::ScaleMatrix({-1, 2, 1}) * Host::TransMatrix({300, 0, 0});
    for (const Fracture fracture : {Fracture(TetraType::Five), Fracture(VoronoiType::Random)}) {
        Host::INode& node = studio.addNode(input);
        // The modifier is added by hand to give it a context of its own. The box is stated in the
        // context's space, while the result is compared with the input in the object's space.
        node.AddModifier(Studio::library().classes()[0]->Create(),
                         {.box = transformed(input, toContext).getBoundingBox(), .tm = toContext});
        const Subject subject(node);
        subject.choose(fracture);
        subject.set({{mesh_material_id, innerMaterial + 1}, {fragment_go, 1}});
        const Host::Mesh pieces = subject.evaluate();
        EXPECT_EQ(faultsOfFracture(pieces, input), "");
        EXPECT_GE(measure(pieces).pieces, 200);
    }
}

TEST(Fragment, AnyCountBeyondTheLimitIsRefusedAtOnce) {
    // Several products exceed the integer types: the three cube counts multiply to about 2^93,
    // beyond 64 bits, and 2^16 rays times 2^16 rings are 2^32, which wraps to 0 in 32 bits. The
    // refusal must not depend on a wrapped product.
    const std::pair<Fracture, Settings> cases[] = {
        {TetraType::Five, {{num_cubes_x, INT_MAX}, {num_cubes_y, INT_MAX}, {num_cubes_z, INT_MAX}}},
        {TetraType::Twelve, {{fragment_density_y, 1 << 20}}},
        {VoronoiType::Random, {{voronoi_irr_num, INT_MAX}}},
        {VoronoiType::Radial,
         {{voronoi_rad_rays_count, 1 << 16}, {voronoi_rad_rings_count, 1 << 16}}}};
    Studio studio;
    for (const auto& [fracture, settings] : cases) {
        EXPECT_EQ(studio.shatter(makeBox(), fracture, settings).evaluate().getNumFaces(), 12);
        EXPECT_EQ(studio.prompt(), "Fragment is canceled. Increase Limit");
    }
}

TEST(Fragment, CutsDoNotMultiplyFacesWithoutArea) {
    constexpr int cells = 100;
    // Scaling y and z to 0 flattens the sphere to a line, so none of its faces has an area.
    const Host::Mesh line = transformed(makeSphere(50, 12), Host::ScaleMatrix({1, 0, 0}));
    Studio studio;
    // Repaired, a mesh that bounds no volume would be refused; as it stands, it is cut.
    const Subject subject = studio.shatter(line, VoronoiType::Random,
                                           {{voronoi_irr_num, cells}, {mesh_pre_shatter, 0}});
    // Allows each of the 100 cells three times the faces of the whole line. Growth with every cut
    // would soon exceed that.
    EXPECT_LT(subject.evaluate().getNumFaces(), 3 * cells * line.getNumFaces());
    EXPECT_EQ(studio.prompt(), done);
}

/// A cup round the z axis, 40 high, whose rim has `corners` corners that lie alternately 50 and
/// 20 from the axis. Its bottom is a fan from one corner, as a file's polygon is read, or closed
/// with a lid fanned from the axis, the solid that the cup's capped rim should give.
Host::Mesh makeToothedCup(int corners, bool lid) {
    Host::Mesh mesh;
    // Bottom corners get the numbers 0 to corners - 1 and rim corners the next ones, so corner i
    // has its rim partner at corners + i. The lid's centre follows as 2 * corners.
    for (const float z : {-20.0f, 20.0f}) {
        for (int i = 0; i < corners; ++i) {
            const float angle =
                2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
            // Only the rim is toothed: its odd corners lie at 20, while the whole bottom ring
            // stays at 50.
            const float radius = z > 0 && i % 2 ? 20 : 50;
            mesh.verts.push_back({radius * std::cos(angle), radius * std::sin(angle), z});
        }
    }
    mesh.verts.push_back({0, 0, 20});
    const auto add = [&](int a, int b, int c) {
        mesh.faces.push_back({.v = {a, b, c}, .flags = Host::Face::allEdgesVisible});
    };
    for (int i = 0; i < corners; ++i) {
        const int next = (i + 1) % corners;
        // Corner 0 is the hub of the fan, so the two sides that touch it give no triangle of their
        // own; 400 corners make 398 faces. The order of the corners turns these faces downwards,
        // out of the cup.
        if (i > 0 && next > 0) add(0, next, i);
        if (lid) add(2 * corners, corners + i, corners + next);
        add(i, next, corners + next);
        add(i, corners + next, corners + i);
    }
    return mesh;
}

TEST(Fragment, ACutThatCrossesALongFanKeepsTheCup) {
    // The cut meets the fan in hundreds of points on a line, which go one by one, each leaving
    // the next all the faces of the fan that it held.
    Studio studio;
    const Subject subject =
        studio.shatter(makeToothedCup(400, false), VoronoiType::Custom,
                       {{mesh_material_id, innerMaterial + 1}, {mesh_pre_weld_threshold, 1e-4}});
    // The cut is the plane x = 0. The fan's hub lies at x = 50, so every fan edge to a corner with
    // negative x crosses the plane: 199 of the 400.
    subject.setPoints({{-10, 0, 0}, {10, 0, 0}});
    const Host::Mesh pieces = subject.evaluate();
    EXPECT_EQ(studio.prompt(), done);
    EXPECT_EQ(measure(pieces).pieces, 2);
    EXPECT_EQ(faultsOfFracture(pieces, makeToothedCup(400, true)), "");
}

TEST(Fragment, MoreElementsThanMemoryHoldsAreRefused) {
    Studio studio;
    // The limit is raised along with the count, so that the run is not already refused for its
    // limit.
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Random,
                                           {{max_tet_amount, 9e6}, {voronoi_irr_num, 9e6}});
    rlimit usual{};
    getrlimit(RLIMIT_RSS, &usual);
    // Only the soft limit is lowered, to 1 GiB. The hard limit stays as it is, since an ordinary
    // process could not raise it again.
    const rlimit scarce{1 << 30, usual.rlim_max};
    setrlimit(RLIMIT_RSS, &scarce);
    // Not an ASSERT, which would leave the test on failure before the usual limit is restored.
    EXPECT_EQ(measure(subject.evaluate()).pieces, 1);
    setrlimit(RLIMIT_RSS, &usual);
    EXPECT_EQ(studio.prompt(), outOfMemory);
}

TEST(Fragment, WorksAgainAfterAnAllocationHasFailed) {
    struct GreedyMap : Host::Texmap {
        // Fails as soon as the clustering asks the map for a value, by which time the fragments
        // have already been made.
        float EvalMono(Host::ShadeContext&) const override { throw std::bad_alloc(); }
    };
    Studio studio;
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Random, coarse);
    const Host::Mesh fragments = subject.evaluate();

    subject.setMap(std::make_shared<GreedyMap>());
    subject.set(clusters_go, 1);
    EXPECT_EQ(subject.evaluate().faces, makeBox().faces);
    EXPECT_EQ(studio.prompt(), outOfMemory);
    subject.set({{clusters_go, 0}, {fragment_go, 1}});
    // The failure in the later stage must not have spoiled anything: without clustering the mesh
    // is the same as before.
    EXPECT_TRUE(subject.evaluate() == fragments);
}

TEST(Fragment, RaisingTheLimitToTheCountLetsItPass) {
    Studio studio;
    // The limit itself is still allowed: 1001 elements are one too many for 1000 and just pass at
    // 1001.
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Random,
                                           {{max_tet_amount, 1000}, {voronoi_irr_num, 1001}});
    EXPECT_EQ(measure(subject.evaluate()).pieces, 1);
    subject.set({{max_tet_amount, 1001}, {fragment_go, 1}});
    EXPECT_EQ(measure(subject.evaluate()).pieces, 1001);
}

TEST(Fragment, AChangedMaterialCutsNothingAgainButAnAnimatedSettingDoes) {
    Studio studio;
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Random, {{voronoi_irr_num, 16}});
    // A percentage appears only while elements are being cut, so this prompt tells a new cut from
    // a reused one.
    const auto showsProgress =
        testing::Contains("Fragment process...75% [Hold Esc to cancel the process]");
    const MeshFigures first = measure(subject.evaluate());
    EXPECT_THAT(studio.takePrompts(), showsProgress);

    subject.set(mesh_material_id, 5);
    EXPECT_EQ(measure(subject.evaluate(), 4).outerArea, first.outerArea);
    EXPECT_THAT(studio.takePrompts(), testing::Not(showsProgress));

    // The noise is switched on first, so that its frequency has an effect on the cut.
    subject.set(voronoi_irr_noise_type, 1);
    subject.setKey(voronoi_irr_noise_frequence, 0, 2);
    subject.setKey(voronoi_irr_noise_frequence, 100, 9);
    const Host::Mesh early = subject.evaluate();
    Studio::host().SetTime(100);
    EXPECT_FALSE(subject.evaluate() == early);
    Studio::host().SetTime(0);
    // Going back in time must give the early mesh again, not the one cut last.
    EXPECT_TRUE(subject.evaluate() == early);
}

TEST(Fragment, TheLastMessageNamesEveryStageThatRan) {
    Studio studio;
    studio
        .shatter(
            makeBox(), VoronoiType::Random,
            {{damage_go, 1}, {damage_random, 20}, {clusters_go, 1}, {clusters_by_half_count, 2}})
        .evaluate();
    EXPECT_EQ(studio.prompt(), "Fragment, Damage and Clustering is done.");
}

TEST(Fragment, NothingToCutWithAbortsButTheElementlessTypeIsNoError) {
    Studio studio;
    const Subject subject = studio.shatter(makeBox(), VoronoiType::Custom);
    EXPECT_EQ(subject.evaluate().getNumFaces(), 12);
    EXPECT_EQ(studio.prompt(), aborted);

    // A lone point far outside the box gives no cell that meets it, which counts as having nothing
    // to cut with.
    subject.setPoints({{500, 0, 0}});
    subject.set(fragment_go, 1);
    EXPECT_EQ(subject.evaluate().getNumFaces(), 12);
    EXPECT_EQ(studio.prompt(), aborted);

    // This type makes no elements, so an empty mesh is its proper result and the run counts as
    // done.
    subject.set({{fragment_type, 2}, {fragment_go, 1}});
    EXPECT_EQ(subject.evaluate().getNumFaces(), 0);
    EXPECT_EQ(studio.prompt(), done);
}

TEST(Fragment, ANumberThatNamesNoTypeAbortsWithItsParameter) {
    const struct {
        Settings settings;
        // Empty where the run is expected to succeed; otherwise the text that must follow the
        // abort message.
        std::string reason;
    } cases[] = {{{{fragment_type, 7}}, "fragment_type is 7"},
                 {{{fragment_type, -1}}, "fragment_type is -1"},
                 {{{tetra_type, 5}}, "tetra_type is 5"},
                 {{{fragment_type, 1}, {voronoi_type, 9}}, "voronoi_type is 9"},
                 // Only the type in use counts.
                 {{{fragment_type, 1}, {tetra_type, 5}}, ""}};
    for (const auto& [settings, reason] : cases) {
        SCOPED_TRACE(reason);
        Studio studio;
        const Subject subject = studio.shatter(makeBox(), TetraType::Five);
        subject.set(settings);
        subject.set(fragment_go, 1);
        const Host::Mesh output = subject.evaluate();
        if (reason.empty()) {
            EXPECT_EQ(studio.prompt(), done);
            EXPECT_GT(output.getNumFaces(), 12);
        } else {
            EXPECT_EQ(studio.prompt(),
                      std::string(aborted) + ": " + reason + ", which names no type");
            EXPECT_EQ(output.getNumFaces(), 12);
        }
    }
}

/// 3,072 points with whole coordinates on one circle: the products of Gaussian primes, each taken
/// either as it is or conjugated.
std::vector<Host::Point3> exactCircle() {
    const std::pair<long, long> primes[] = {{1, 2}, {1, 2}, {2, 3}, {1, 4}, {2, 5},
                                            {1, 6}, {4, 5}, {2, 7}, {5, 6}, {3, 8}};
    std::vector<std::pair<long, long>> circle{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& [a, b] : primes) {
        // Takes the old list out and leaves `circle` empty for the products. Appending to the list
        // while looping over it would invalidate the loop.
        for (const auto& [x, y] : std::exchange(circle, {})) {
            // The product with a + bi, followed by the product with a - bi. From (1, 0) the pair
            // 1, 2 gives (1, 2) and (1, -2). The pair 1, 2 is used twice, which makes some
            // products coincide: 4096 entries hold 3072 different points.
            circle.emplace_back(x * a - y * b, y * a + x * b);
            circle.emplace_back(x * a + y * b, y * a - x * b);
        }
    }
    std::vector<Host::Point3> points;
    // The conversion is exact: the radius is about 7.57 million, and a float holds whole numbers
    // up to 2^24, about 16.8 million, without rounding.
    for (const auto& [x, y] : circle) points.push_back({float(x), float(y), 0});
    return points;
}

TEST(Fragment, AFatalErrorOfTheVoronoiLibraryEndsInAMessage) {
    // The cell of a point above the circle has a corner with more edges than the library allows.
    std::vector<Host::Point3> points = exactCircle();
    // Put in front, so that the last step can take this point and one of the circle as its first
    // two. The point at equal distance from it and the whole circle lies on the axis near z =
    // 1.73e6, which is where all the cutting planes meet.
    points.insert(points.begin(), {0, 0, 9.5e6f});
    Studio studio;
    // Reaches 1.6e7 from the centre, which is enough to hold the circle and the point above it.
    const Subject subject = studio.shatter(makeBox({3.2e7f, 3.2e7f, 3.2e7f}), VoronoiType::Custom);
    subject.setPoints(points);
    EXPECT_EQ(subject.evaluate().getNumFaces(), 12);
    EXPECT_EQ(studio.prompt(), std::string(aborted) + ": no cells for these points");

    subject.setPoints({points[0], points[1]});
    subject.set(fragment_go, 1);
    // The error must not outlast its run: two of the same points then cut the box in two.
    EXPECT_EQ(measure(subject.evaluate()).pieces, 2);
}

}  // namespace
}  // namespace Vitrane::Testing
