/*
 * Checks two things about a fracture: the parameter and gizmo values it starts with, which follow
 * the bounding box of the input, and the seed points that the object cloud takes from other nodes.
 * Each test builds its own `Studio` and adds sources to the host scene through the small helpers.
 * The cloud tests evaluate the subject, ask its script interface for the points and compare them
 * in order, so the order of the sources matters as well as their positions.
 */
#include <climits>

#include <gtest/gtest.h>

#include "geometry/maths/random.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/windows/keyboard.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Points = std::vector<Host::Point3>;

/// In world space.
Points seedsOf(const Subject& subject) {
    // The evaluation comes first so that the script call answers for the parameters and sources as
    // they are now.
    subject.evaluate();
    return std::get<Points>(subject.script().Invoke("GetPC", {&subject.node()}));
}

void expectNear(const Points& points, const Points& expected) {
    // A failed size check leaves this helper before the loop can index past the shorter list, but
    // the calling test goes on.
    ASSERT_EQ(points.size(), expected.size());
    for (int i = 0; i < std::ssize(points); ++i)
        EXPECT_LT(Length(points[i] - expected[i]), 1e-3f) << i;
}

Host::INode& addObject(std::shared_ptr<Host::Object> object) {
    return *Studio::host().CreateObjectNode(std::move(object));
}

Host::INode& addShape(std::vector<Host::Spline> splines) {
    return addObject(std::make_shared<Host::ShapeObject>(std::move(splines)));
}

// The expected lattice counts fit 10 * side / longest side + 1: a box of 2 x 1 x 1 gives 11, 6, 6,
// and one of 0.7 x 1 x 0.9 gives 8, 11, 10. The radius of 15 is half the longest side, 30.
TEST(Defaults, FitTheBoxOnceForEachType) {
    const struct {
        Host::Point3 size;
        Fracture fracture;
        Settings fitted;
    } cases[] = {
        {{2, 1, 1}, TetraType::Five, {{num_cubes_x, 11}, {num_cubes_y, 6}, {num_cubes_z, 6}}},
        {{0.7f, 1, 0.9f},
         TetraType::Five,
         {{num_cubes_x, 8}, {num_cubes_y, 11}, {num_cubes_z, 10}}},
        {{10, 10, 10},
         TetraType::Twelve,
         {{fragment_density_x, 8}, {fragment_density_y, 4}, {fragment_density_z, 6}}},
        {{10, 30, 20}, VoronoiType::Radial, {{voronoi_rad_radius, 15}}},
        {{10, 30, 20}, VoronoiType::Uniform, {{voronoi_uni_num, 200}}}};
    Studio studio;
    for (const auto& [size, fracture, fitted] : cases) {
        const Subject subject = studio.shatter(makeBox(size), fracture);
        for (const auto& [param, value] : fitted) EXPECT_EQ(subject.get(param), value);

        // The value 3 differs from every fitted one, so finding it again after a change of type
        // and back shows that the second choice did not fit anew.
        subject.set(fitted[0].param, 3);
        subject.choose(VoronoiType::Random);
        subject.choose(fracture);
        EXPECT_EQ(subject.get(fitted[0].param), 3);
    }
}

TEST(Defaults, CentreEveryGizmoAndWrapTheTwoRegionsRoundTheBox) {
    const Host::Matrix3 toCentre = Host::TransMatrix({7, 8, 9});
    Studio studio;
    const Subject subject =
        studio.shatter(transformed(makeBox({100, 40, 20}), toCentre), TetraType::Five);
    using enum GizmoId;
    // `Damage` is the box of 100 x 40 x 20 with 5 added on each axis, `Clusters` is the box
    // itself, and the others keep unit scale.
    const std::pair<GizmoId, Host::Point3> scales[] = {
        {Lattice, {1, 1, 1}},      {Mapping, {1, 1, 1}}, {Damage, {105, 45, 25}},
        {Clusters, {100, 40, 20}}, {Center, {1, 1, 1}},  {Map, {1, 1, 1}}};
    for (const auto& [gizmo, scale] : scales) {
        EXPECT_EQ(subject.gizmo(gizmo).GetValue(0), Host::ScaleMatrix(scale) * toCentre);
    }
}

TEST(Defaults, ComeBackWhenEscapeEndsTheLattice) {
    Studio studio;
    const Subject subject =
        studio.shatter(makeBox(), TetraType::Five, {{num_cubes_x, 90}, {fragment_go, 0}});
    Win::pressKey(Win::Key::Escape);
    subject.evaluate();
    Win::releaseKey(Win::Key::Escape);
    // The 90 set above is gone: 11 is the fitted count for a cube.
    EXPECT_EQ(subject.get(num_cubes_x), 11);
}

TEST(ObjectCloud, TakesAShareOfVerticesAndLiveParticlesInWorldSpace) {
    Studio studio;
    const Subject subject =
        studio.shatter(makeBox(), VoronoiType::Object, {{voronoi_object_percentage, 50}});
    // Moving the subject must not move the seeds: the expected points carry the source's 20 in x
    // but not this 7 in y.
    subject.node().SetNodeTM(0, Host::TransMatrix({0, 7, 0}));

    const Host::Mesh cube = makeBox({10, 10, 10});
    Host::INode& mesh = studio.addNode(cube);
    mesh.SetNodeTM(0, Host::TransMatrix({20, 0, 0}));
    subject.addSource(mesh);
    subject.addSource(addObject(std::make_shared<Host::SimpleParticle>(std::vector<Host::Particle>{
        {.position = {1, 0, 0}, .life = Host::NEVER}, {{2, 0, 0}}, {{3, 0, 0}}, {{4, 0, 0}}})));

    Points expected;
    // Half of eight vertices means every second one. The same pick among the particles is 0 and 2,
    // but particle 0 has a life of `NEVER`, which leaves only the one at x = 3.
    for (const int i : {0, 2, 4, 6}) expected.push_back(cube.verts[i] + Host::Point3{20, 0, 0});
    expected.push_back({3, 0, 0});
    expectNear(seedsOf(subject), expected);

    // Each point strays in x, then y, then z.
    subject.set({{voronoi_object_divergence, 1}, {fragment_seed, 3}});
    // One generator serves all points in turn, so one draw more or less would shift every
    // coordinate after it.
    std::mt19937 generator(3);
    for (Host::Point3& p : expected) {
        for (float* coordinate : {&p.x, &p.y, &p.z}) *coordinate += randomRange(generator, 1, -1);
    }
    expectNear(seedsOf(subject), expected);

    // The cloud does not depend on the panel.
    Studio::host().EndEditing();
    subject.set(fragment_seed, 4);
    // One piece for each seed: four vertices and one particle.
    EXPECT_EQ(measure(subject.evaluate()).pieces, 5);
}

TEST(ObjectCloud, SpreadsPointsAlongSplines) {
    Studio studio;
    const Subject subject =
        studio.shatter(makeBox(), VoronoiType::Object, {{voronoi_object_spline_step, 10}});
    subject.addSource(
        addShape({{.knots = {{{0, 0, 0}}, {{30, 0, 0}}}}, {.knots = {{{0, 5, 0}}, {{10, 5, 0}}}}}));
    subject.addSource(addShape({{.knots = {{{0, 0, 5}}, {{0, 0, 15}}}, .closed = true}}));
    // An open spline of length 30 at step 10 gets three points with both ends included, hence 15
    // apart. One of length 10 gets a single point, at its start. The closed one is 20 long, there
    // and back, and gets two points 10 apart.
    expectNear(seedsOf(subject),
               {{0, 0, 0}, {15, 0, 0}, {30, 0, 0}, {0, 5, 0}, {0, 0, 5}, {0, 0, 15}});

    // The splines measure 60 together, so this step asks for some 60 million points. That is below
    // `INT_MAX`, yet the run is expected to be cancelled.
    subject.set({{voronoi_object_spline_step, 1e-6}, {voronoi_object_spline_limit, INT_MAX}});
    subject.evaluate();
    EXPECT_EQ(studio.prompt(), "Fragment is canceled. Increase Limit");
    // A step of zero must yield no seeds.
    subject.set(voronoi_object_spline_step, 0);
    EXPECT_TRUE(seedsOf(subject).empty());
}

}  // namespace
}  // namespace Vitrane::Testing
