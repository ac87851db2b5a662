#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/cutting/box_tree.h"
#include "geometry/cutting/contours.h"
#include "geometry/cutting/workspaces.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

using Outline = std::vector<Point2d>;

constexpr Tolerances usual{.length = 1e-6f, .angle = 1e-3f};

Outline square(double x, double y, double size, bool hole = false) {
    Outline outline{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (hole) std::ranges::reverse(outline);
    return outline;
}

/// The contours of a cap, and the faces that fill them.
struct Filling {
    VNCap cap;
    VNMesh mesh;
    double area = 0;  ///< Signed, of the contours.

    explicit Filling(const std::vector<Outline>& outlines) {
        for (const Outline& outline : outlines) {
            for (const Point2d& p : outline) {
                cap.addPoint({p, mesh.addVertex(Point3d(p.x, p.y, 0).rounded())});
            }
            cap.closeContour();
            area += signedArea(cap.contour(cap.contourCount() - 1));
        }
        cap.nestContours();
        CapWorkspace workspace;
        for (const VNCapGroup& group : cap.groups()) {
            mesh.triangulatePolygon(bridgeHoles(cap, group, workspace.bridging), usual, true,
                                    workspace.triangulation);
        }
    }

    /// Equals the size of `area` only when no faces overlap.
    double coveredArea() const {
        double sum = 0;
        for (const VNFace& face : mesh.faces) {
            const auto [a, b, c] = mesh.cornerPositions(face);
            sum += areaVector(a, b, c).length() / 2;
        }
        return sum;
    }

    bool endsAtTheContours() const {
        std::map<std::pair<int, int>, int> balance;
        const auto use = [&](int a, int b) { balance[std::minmax(a, b)] += a < b ? 1 : -1; };
        for (const VNFace& face : mesh.faces) {
            for (int k = 0; k < 3; ++k) use(face.v[k], face.v[nextCorner(k)]);
        }
        for (int i = 0; i < cap.contourCount(); ++i) {
            const Polygon contour = cap.contour(i);
            for (std::size_t k = 0; k < contour.size(); ++k) {
                use(contour[(k + 1) % contour.size()].vertex, contour[k].vertex);
            }
        }
        return std::ranges::all_of(balance, [](const auto& edge) { return edge.second == 0; });
    }
};

std::vector<Outline> sieve() {
    Outline star;
    for (int i = 0; i < 4000; ++i) {
        const double angle = 2 * pi * i / 4000, radius = 60 + 8 * std::sin(40 * angle) + i % 2;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    std::vector<Outline> outlines{star};
    for (int i = 0; i < 400; ++i)
        outlines.push_back(square(i % 20 * 3 - 30, i / 20 * 3 - 30, 2, true));
    return outlines;
}

TEST(Contours, TellWhereAPointLiesAlongAnEdgeAndInAPolygon) {
    using enum EdgeLocation;
    const Filling filling({square(0, 0, 4)});
    const std::tuple<Point2d, EdgeLocation, PointLocation> cases[] = {
        {{1, 1}, Left, PointLocation::Inside},      {{1, -1}, Right, PointLocation::Outside},
        {{5, 0}, Beyond, PointLocation::Outside},   {{-1, 0}, Behind, PointLocation::Outside},
        {{1, 0}, Between, PointLocation::Boundary}, {{0, 0}, AtStart, PointLocation::Boundary},
        {{4, 0}, AtEnd, PointLocation::Boundary},   {{-1, 4}, Left, PointLocation::Outside}};
    for (const auto& [p, alongEdge, inSquare] : cases) {
        EXPECT_EQ(classifyPointEdge2D(p, {0, 0}, {4, 0}), alongEdge);
        EXPECT_EQ(pointInPolygon2D(filling.cap.contour(0), p), inSquare);
    }
}

TEST(BoxTree, FindsNoItemWhoseBoxIsEmpty) {
    // A box without bounds, as far-off or non-finite points give, meets every box, the empty ones
    // of the items that are gone, or that pad the tree, included.
    BoxTree tree;
    tree.build(5, [](int i) { return Box2d::around({double(i), 0}, {i + 1.0, 1}); });
    tree.update(2, {});
    std::vector<int> found;
    const auto everything = [](const Box2d&) { return true; };
    tree.any(everything, [&](int i) {
        found.push_back(i);
        return false;
    });
    EXPECT_EQ(found, (std::vector<int>{0, 1, 3, 4}));
}

TEST(Triangulation, CoversValidContoursExactlyOnce) {
    const struct {
        const char* name;
        std::vector<Outline> outlines;
        std::size_t groups;
    } cases[] = {
        {"clockwise", {square(0, 0, 4, true)}, 1},
        {"comb",
         {{{0, 0},
           {5, 0},
           {5, 4},
           {4, 4},
           {4, 1},
           {3, 1},
           {3, 4},
           {2, 4},
           {2, 1},
           {1, 1},
           {1, 4},
           {0, 4}}},
         1},
        {"repeated and collinear points", {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}}}, 1},
        {"spike without width", {{{0, 0}, {4, 0}, {4, 2}, {9, 2}, {4, 2}, {4, 4}, {0, 4}}}, 1},
        {"island with a lake",
         {square(3, 3, 2, true), square(0, 0, 8), square(2, 2, 4), square(1, 1, 6, true)},
         2},
        {"inside out", {square(0, 0, 8, true), square(1, 1, 2)}, 1},
        {"hole in a corner", {square(0, 0, 8), {{0, 0}, {1, 3}, {3, 1}}}, 1},
        {"hole that touches every side", {square(0, 0, 8), {{4, 0}, {0, 4}, {4, 8}, {8, 4}}}, 1},
        {"holes that touch", {square(0, 0, 8), square(1, 1, 2, true), square(3, 3, 2, true)}, 1},
        {"closest points on either side of a long hole",
         {{{0, 0}, {20, 0}, {20, 20}, {10, 20}, {0, 20}},
          {{1, 18}, {1, 19}, {19, 19}, {19, 18}},
          square(9.5, 16, 1, true)},
         1},
        {"holes that touch each other and the outline, with a corner to corner way through one",
         {{{0, 0}, {4, 0}, {5, 3}, {6, 0}, {10, 0}, {10, 10}, {0, 10}},
          {{5, 3}, {2, 3}, {2, 6}, {5, 6}, {5.5, 4.5}},
          {{5, 6}, {6, 7}, {7, 6}}},
         1},
        {"thousands of points, hundreds of holes", sieve(), 1},
    };
    for (const auto& [name, outlines, groups] : cases) {
        SCOPED_TRACE(name);
        const Filling filling(outlines);
        EXPECT_EQ(filling.cap.groups().size(), groups);
        EXPECT_TRUE(filling.endsAtTheContours());
        EXPECT_NEAR(filling.coveredArea(), std::abs(filling.area), 1e-6 * std::abs(filling.area));
    }
}

TEST(Triangulation, ClosesFaultyContoursOnlyWhenForced) {
    const Outline cases[] = {
        {{0, 0}, {1, 0}, {3, 0}, {2, 0}},
        {{0, 0}, {4, 4}, {4, 0}, {0, 1}},
        {{0, 0}, {6, 0}, {6, 4}, {2, -2}, {4, -2}, {0, 4}},
    };
    for (const Outline& outline : cases) {
        const Filling filling({outline});
        EXPECT_TRUE(filling.endsAtTheContours());
        VNMesh mesh;
        TriangulationWorkspace workspace;
        EXPECT_EQ(mesh.triangulatePolygon(filling.cap.contour(0), usual, false, workspace), -1);
        EXPECT_EQ(mesh.numFaces(), 0);
    }
}

TEST(Triangulation, ATinyTwistInTheContourFoldsNextToNothing) {
    constexpr double twist = 1e-5;
    const Filling filling(
        {{{0, 0}, {8, 0}, {8, 8}, {8 + twist, 8 - twist}, {1, 1 + twist}, {4, 8}, {0, 8}}});
    EXPECT_TRUE(filling.endsAtTheContours());
    EXPECT_NEAR(filling.coveredArea(), filling.area, 1e-3);
}

TEST(Triangulation, LeavesNoSliversAlongAStraightSide) {
    Outline outline{{0, 9}};
    for (int i = 0; i <= 12; ++i) outline.push_back({i * 1.0, i * (i - 12) * 1e-9});
    const Filling filling({outline});
    ASSERT_EQ(filling.mesh.numFaces(), 12);
    for (const VNFace& face : filling.mesh.faces) EXPECT_GT(filling.mesh.faceArea(face), 4);
}

}  // namespace
}  // namespace Vitrane
