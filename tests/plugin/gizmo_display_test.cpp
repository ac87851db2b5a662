/*
 * Checks what the modifier draws into a viewport at each sub-object level. The fixture shatters a
 * box, moves its node away from the origin and evaluates it; drawn then sets the level on the
 * host, displays the gizmos in a fresh view and hands back what the window recorded. The tests
 * compare the extent, number, order and colour of those polylines and markers with world
 * coordinates, so a gizmo drawn in object space would miss by 200 along x.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include <gmock/gmock.h>

#include "platform/host/viewport/graphics_window.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using Host::Box3;
using Host::GraphicsWindow;
using Host::Point3;

// Joins the points of all the given polylines into one box. An empty span leaves the box as it was
// constructed, so tests check the number of polylines where that matters.
Box3 extentOf(std::span<const GraphicsWindow::Polyline> polylines) {
    Box3 box;
    for (const auto& polyline : polylines) {
        for (const Point3 point : polyline.points) box += point;
    }
    return box;
}

// Compares the centre and the full width, not the half width, each to within a distance of 1e-3.
// Both are written to the listener so that a failure shows the numbers.
MATCHER_P2(IsBox, centre, size, "") {
    for (const Point3 p : {arg.Center(), arg.Width()})
        *result_listener << p.x << ' ' << p.y << ' ' << p.z << "; ";
    return Length(arg.Center() - centre) < 1e-3f && Length(arg.Width() - size) < 1e-3f;
}

/// A box of 100 x 60 x 40 whose centre the node puts at (200, 0, 0).
class GizmoDisplay : public testing::Test {
protected:
    Subject shatter(Fracture fracture, const Settings& settings = {}) {
        const Subject box = studio.shatter(makeBox(size), fracture, settings);
        // The node moves only after the modifier is on it, so what is drawn has to follow the
        // node's transform rather than the place where the gizmos were fitted.
        box.node().SetNodeTM(0, Host::TransMatrix(centre));
        box.evaluate();
        return box;
    }

    // Returns the window by value because the view that owns it ends with this call. The level
    // stays set on the host afterwards.
    static GraphicsWindow drawn(int level) {
        Host::ViewExp view;
        Studio::host().SetSubObjectLevel(level);
        Studio::host().DisplayGizmos(view);
        return *view.getGW();
    }
    static GraphicsWindow drawn(GizmoId gizmo) { return drawn(static_cast<int>(gizmo)); }

    static constexpr Point3 size{100, 60, 40};
    static constexpr Point3 centre{200, 0, 0};
    Studio studio;
};

TEST_F(GizmoDisplay, DrawsOnlyWhileEditedAndEvaluated) {
    const Subject box = studio.apply(studio.addNode(makeBox()));
    Host::ViewExp view;
    // Calls Display directly, since its return value is under test: 0 when nothing is drawn and 1
    // when the gizmo is.
    const auto display = [&] {
        return box.modifier().Display(0, &box.node(), view,
                                      box.node().modifiers()[0].context.get());
    };
    // Here the modifier is being edited but has not been evaluated; the next check has it
    // evaluated but no longer edited. Either condition alone must not be enough.
    EXPECT_EQ(display(), 0);
    box.evaluate();
    Studio::host().EndEditing();
    EXPECT_EQ(display(), 0);
    // One view serves both refused calls, so this covers the two of them.
    EXPECT_TRUE(view.getGW()->polylines().empty());
    box.edit();
    EXPECT_EQ(display(), 1);
}

TEST_F(GizmoDisplay, ObjectLevelShowsTheSeedBoxBeforeStretching) {
    const Settings stretched{{Param::fragment_stretching_x, 50}};
    const Subject lattice = shatter(TetraType::Five, stretched);
    lattice.rotate(GizmoId::Lattice, {0, 0, 30});
    lattice.evaluate();
    EXPECT_EQ(drawn(0).polylines().size(), 12u);
    // Turned by 30 degrees, a 105 x 65 box would span about 123 along x, so the exact 105 x 65 x
    // 45 shows that neither the turn nor the stretch reaches this outline.
    EXPECT_THAT(extentOf(drawn(0).polylines()), IsBox(centre, size + Point3{5, 5, 5}));

    // A Voronoi cloud gets no margin: the outline is the object's own 100 x 60 x 40, again without
    // the stretch.
    shatter(VoronoiType::Random, stretched);
    EXPECT_THAT(extentOf(drawn(0).polylines()), IsBox(centre, size));
}

TEST_F(GizmoDisplay, LatticeLevelShowsTheOuterSurfaceOfTheLattice) {
    for (const TetraType type : {TetraType::Five, TetraType::Twelve}) {
        shatter(type, {{Param::fragment_stretching_y, 50}});
        const GraphicsWindow window = drawn(GizmoId::Lattice);
        std::set<std::size_t> loopSizes;
        for (const auto& [points, color] : window.polylines()) {
            loopSizes.insert(points.size());
            // Each loop repeats its first point at the end, so a quad has 5 points and a hexagon
            // 7.
            EXPECT_EQ(points.front(), points.back());
            // The lattice covers the object, so a loop on the wrong side of its cube lies within.
            // One corner of a sheared cube's z sides belongs to a diagonal neighbour.
            const auto within =
                std::ranges::count_if(std::span(points).subspan(1), [](Point3 point) {
                    // The first point was skipped because it equals the last and would count
                    // twice. The limits are half the object's size, and the strict comparison lets
                    // corners on its surface pass.
                    const Point3 p = point - centre;
                    return std::abs(p.x) < 50 && std::abs(p.y) < 30 && std::abs(p.z) < 20;
                });
            EXPECT_LE(within, points.size() == 7 ? 1 : 0);
        }
        const std::set<std::size_t> quads{5}, quadsAndHexagons{5, 7};
        EXPECT_EQ(loopSizes, type == TetraType::Five ? quads : quadsAndHexagons);
        // The nodes are kept twice as far apart along y.
        EXPECT_LT(extentOf(window.polylines()).Width().y, 2 * size.y);
    }

    shatter(TetraType::Five,
            {{Param::num_cubes_x, 1}, {Param::num_cubes_y, 1}, {Param::num_cubes_z, 1}});
    EXPECT_EQ(drawn(GizmoId::Lattice).polylines().size(), 24u);
}

TEST_F(GizmoDisplay, LatticeLevelShowsSeedsAlwaysAndCellsWhileCurrent) {
    const Subject box = shatter(VoronoiType::Random, {{Param::fragment_stretching_x, 50}});
    // Given in world coordinates, 10 to either side of the node's centre, which puts the plane
    // between the two cells at x = 200.
    const std::vector<Point3> points{{190, 0, 0}, {210, 0, 0}};
    box.setPoints(points);
    box.evaluate();

    const GraphicsWindow window = drawn(GizmoId::Lattice);
    ASSERT_EQ(window.markers().size(), 2u);
    EXPECT_EQ(window.markers()[1].point, points[1]);
    EXPECT_EQ(window.markers()[1].type, Host::DOT_MRKR);
    EXPECT_EQ(window.markers()[1].color, (Host::Color{0, 1, 0}));
    ASSERT_EQ(window.polylines().size(), 12u);
    EXPECT_EQ(window.polylines()[0].color, Host::GetUIColor(Host::COLOR_SEL_GIZMOS));
    // The 12 polylines are 6 for each cell, in the order of the seeds. The first cell reaches from
    // the box's side at 200 - 50 = 150 to the dividing plane at 200.
    const Box3 firstCell = extentOf(std::span(window.polylines()).first(6));
    EXPECT_NEAR(firstCell.pmin.x, 150, 0.5);
    EXPECT_NEAR(firstCell.pmax.x, 200, 1e-3);

    const auto showsSeedsAlone = [] {
        const GraphicsWindow now = drawn(GizmoId::Lattice);
        return now.markers().size() == 2 && now.polylines().empty();
    };
    // The test calls no evaluate after either change, so the cells from the last evaluation no
    // longer match the settings and must not be drawn, while the seeds stay.
    box.set(Param::fragment_go, 0);
    EXPECT_TRUE(showsSeedsAlone());
    box.set({{Param::fragment_go, 1}, {Param::fragment_seed, 2}});
    EXPECT_TRUE(showsSeedsAlone());
}

TEST_F(GizmoDisplay, MappingDamageAndMapLevelsFollowTheirGizmos) {
    const Subject box = shatter(VoronoiType::Random);
    const struct {
        GizmoId gizmo;
        std::size_t polylines;
        // The extent after a quarter turn about z, which swaps x and y: a 105 x 65 damage box
        // becomes 65 x 105, and the flat map 100 x 60 becomes 60 x 100.
        Point3 turnedSize;
    } levels[] = {{GizmoId::Mapping, 12, {100, 100, 100}},
                  {GizmoId::Damage, 12, {65, 105, 45}},
                  {GizmoId::Map, 1, {60, 100, 0}}};
    for (const auto& [gizmo, polylines, turnedSize] : levels) {
        box.rotate(gizmo, {0, 0, 90});
        // The move runs along the axis of the turn, so the expected offset is the same whether it
        // is taken in the gizmo's frame or in the world's.
        box.move(gizmo, {0, 0, 7});
        const GraphicsWindow window = drawn(gizmo);
        EXPECT_EQ(window.polylines().size(), polylines);
        EXPECT_THAT(extentOf(window.polylines()), IsBox(centre + Point3{0, 0, 7}, turnedSize));
    }
    // A closed rectangle needs 5 points. The other 3 stay inside the extent checked above.
    EXPECT_EQ(drawn(GizmoId::Map).polylines()[0].points.size(), 8u);
}

TEST_F(GizmoDisplay, ClustersAndCenterLevelsShowTheSameBoxMarkAndCloud) {
    const Subject box = shatter(VoronoiType::Random, {{Param::clusters_go, 1}});
    EXPECT_TRUE(drawn(GizmoId::Center).markers().empty());
    box.move(GizmoId::Center, {0, 10, 0});
    box.move(GizmoId::Clusters, {5, 0, 0});
    box.set({{Param::clusters_by_pcloud_count, 6}, {Param::clusters_single_amount, 10}});
    box.evaluate();

    const GraphicsWindow clusters = drawn(GizmoId::Clusters), center = drawn(GizmoId::Center);
    const std::span clustersLines(clusters.polylines()), centerLines(center.polylines());
    // 12 lines for the box and 5 for the centre mark. The clusters level draws the box first and
    // the center level the mark first, hence first and last below.
    ASSERT_EQ(clustersLines.size(), 17u);
    ASSERT_EQ(centerLines.size(), 17u);
    for (const auto outline : {clustersLines.first(12), centerLines.last(12)}) {
        EXPECT_THAT(extentOf(outline), IsBox(centre + Point3{5, 0, 0}, size));
    }
    for (const auto mark : {clustersLines.last(5), centerLines.first(5)}) {
        // The mark follows the center gizmo alone: it has the 10 along y but not the 5 along x
        // that moved the box.
        EXPECT_THAT(extentOf(mark), IsBox(centre + Point3{0, 10, 0}, Point3{50, 50, 50}));
    }

    ASSERT_EQ(clusters.markers().size(), 6u);
    ASSERT_EQ(center.markers().size(), 6u);
    Box3 all = extentOf(clustersLines.first(12));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(clusters.markers()[i].type, Host::DIAMOND_MRKR);
        EXPECT_LT(Length(clusters.markers()[i].point - center.markers()[i].point), 1e-3f);
        all += clusters.markers()[i].point;
    }
    // The box has grown by all six cloud points and still has its old extent, so the cloud lies
    // within the moved clusters box.
    EXPECT_THAT(all, IsBox(centre + Point3{5, 0, 0}, size));
}

}  // namespace
}  // namespace Vitrane::Testing
