#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/cutting/box_tree.h"
#include "geometry/cutting/contours.h"
#include "geometry/cutting/edge_tree.h"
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
        cap.nestContours(usual.length);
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

/// A star of `corners` corners, alternately 50 and `inner` from its centre and turned by `turn`.
Outline star(int corners, double inner, double turn) {
    Outline outline;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * pi * i / corners + turn, radius = i % 2 ? inner : 50;
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return outline;
}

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

double distanceToSegment(const Point2d& p, const Point2d& a, const Point2d& b) {
    const Point2d ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.lengthSquared(), 0.0, 1.0);
    return (a + ab * t - p).length();
}

/// Between a segment and a counter-clockwise triangle, measured with no tree.
double distance(const Point2d& p, const Point2d& q, const std::array<Point2d, 3>& triangle) {
    const auto inside = [&](const Point2d& x) {
        return std::ranges::all_of(std::array{0, 1, 2}, [&](int k) {
            return leftOf(triangle[k], triangle[(k + 1) % 3], x) >= 0;
        });
    };
    if (inside(p) || inside(q)) return 0;
    double nearest = Box2d::far;
    for (int k = 0; k < 3; ++k) {
        const Point2d &a = triangle[k], &b = triangle[(k + 1) % 3];
        if (leftOf(a, b, p) * leftOf(a, b, q) < 0 && leftOf(p, q, a) * leftOf(p, q, b) < 0) {
            return 0;
        }
        nearest = std::min({nearest, distanceToSegment(p, a, b), distanceToSegment(q, a, b),
                            distanceToSegment(a, p, q)});
    }
    return nearest;
}

/// The edges of an outline in an `EdgeTree`, some of them clipped as the ear clipper clips them.
struct EdgesInTree {
    static constexpr double margin = 1e-3;
    Outline outline;
    std::vector<std::pair<Point2d, Point2d>> segments;
    std::vector<bool> removed;
    EdgeTree tree;

    /// Clips the corners in turn, and turns the tree after the first `upright` of them.
    EdgesInTree(Outline points, const std::vector<int>& clipped, std::size_t upright = 0)
        : outline(std::move(points)) {
        const int count = static_cast<int>(outline.size());
        for (int i = 0; i < count; ++i) segments.emplace_back(outline[i], outline[(i + 1) % count]);
        removed.assign(count, false);
        tree.build(count, [&](int i) { return segments[i]; });
        const auto segmentOf = [&](int i) { return segments[i]; };
        for (const int corner : clipped) {
            if (upright-- == 0) tree.turn(segmentOf);
            int before = corner - 1, after = corner + 1;
            while (removed[before]) --before;
            while (removed[after]) ++after;
            segments[before].second = outline[after];
            tree.join(before, corner, segments[before].first, segments[before].second);
            removed[corner] = true;
        }
        if (!tree.isTurned()) tree.turn(segmentOf);
    }

    /// The items that a search for a counter-clockwise triangle tests, with the turned boxes or
    /// the upright ones alone, when it starts from the leaves of the two items.
    std::vector<int> search(const std::array<Point2d, 3>& triangle, bool turned = true,
                            std::pair<int, int> start = {}) const {
        const Box2d around =
            Box2d::around(triangle[0], triangle[1]).joined({triangle[2], triangle[2]});
        const TurnedBox::Triangle probe(triangle);
        const auto meets = [&](const EdgeTree::Bounds& bounds) {
            return bounds.box.padded(margin).overlaps(around) &&
                   (!turned || !bounds.turned || bounds.turned->nears(probe, margin));
        };
        std::vector<int> reached;
        tree.any(start.first, start.second, meets, [&](int i) {
            reached.push_back(i);
            return false;
        });
        return reached;
    }

    /// From the first item, and from the two after `near` or the two around it.
    void expectToFindEverySegmentNear(std::array<Point2d, 3> triangle, int near) const {
        if (leftOf(triangle[0], triangle[1], triangle[2]) < 0) std::swap(triangle[1], triangle[2]);
        const int count = static_cast<int>(segments.size());
        for (const std::pair<int, int>& start :
             {std::pair{0, 0}, std::pair{near, (near + 1) % count},
              std::pair{(near + count - 1) % count, (near + 1) % count}}) {
            SCOPED_TRACE(testing::Message() << "from " << start.first << " and " << start.second);
            std::vector<bool> found(count);
            for (const int i : search(triangle, true, start)) found[i] = true;
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(testing::Message() << "segment " << i);
                if (removed[i]) {
                    EXPECT_FALSE(found[i]);
                } else if (distance(segments[i].first, segments[i].second, triangle) <= margin) {
                    EXPECT_TRUE(found[i]);
                }
            }
        }
    }
};

/// A star of long teeth that point all ways, off the origin so that none points at it.
Outline offsetStar() {
    Outline outline = star(1200, 30, 0.1);
    for (Point2d& p : outline) p = p + Point2d{70, -40};
    return outline;
}

/// The same far from the origin, where a float's step is several times the margin.
Outline farStar() {
    Outline outline = offsetStar();
    for (Point2d& p : outline) p = p + Point2d{1e5, -3e4};
    return outline;
}

/// Every sixth corner from the second, as the ear clipper clips the teeth of a star, and then the
/// `fan` corners that follow `fanFrom`, as it clips a fan.
std::vector<int> clippedCorners(int count, int fanFrom = 0, int fan = 0) {
    std::vector<int> corners;
    for (int corner = 2; corner + 1 < count; corner += 6) {
        if (corner < fanFrom || corner > fanFrom + fan + 1) corners.push_back(corner);
    }
    for (int corner = fanFrom + 1; corner <= fanFrom + fan; ++corner) corners.push_back(corner);
    return corners;
}

TEST(EdgeTree, FindsEverySegmentNearATriangle) {
    // Long edges that jump all ways, so that the two halves of a node lie in unlike directions.
    Outline scribble;
    for (int i = 0; i < 300; ++i) {
        const double radius = 10 + 50 * std::fmod(i * 0.618034, 1.0), angle = i * 2.4;
        scribble.push_back({radius * std::cos(angle) - 20, radius * std::sin(angle) + 35});
    }
    const std::tuple<Outline, std::vector<int>, std::size_t> cases[] = {
        {offsetStar(), clippedCorners(1200), 0},
        {farStar(), clippedCorners(1200), 0},
        {scribble, clippedCorners(300, 100, 70), 60}};
    for (const auto& [outline, clipped, upright] : cases) {
        const EdgesInTree edges(outline, clipped, upright);
        const int count = static_cast<int>(outline.size());
        for (int i = 4; i < count; i += 12) {
            SCOPED_TRACE(testing::Message() << "triangle at " << i);
            edges.expectToFindEverySegmentNear({outline[i - 1], outline[i], outline[i + 1]}, i);
            edges.expectToFindEverySegmentNear(
                {outline[i - 1], outline[i], outline[(i + count / 11) % count]}, i);
        }
        // A speck within the margin of either end of each segment reaches it, through nodes
        // that grew to hold it.
        constexpr double apart = EdgesInTree::margin / 2, size = apart / 10;
        for (int i = 0; i < count; ++i) {
            if (edges.removed[i]) continue;
            for (const Point2d& end : {edges.segments[i].first, edges.segments[i].second}) {
                const Point2d p = end + Point2d{apart, apart} * (i % 2 ? 0.7 : -0.7);
                const std::vector<int> reached =
                    edges.search({p, p + Point2d{size, 0}, p + Point2d{0, size}});
                EXPECT_NE(std::ranges::find(reached, i), reached.end()) << "segment " << i;
            }
        }
    }
}

TEST(EdgeTree, RoundsItsBoundsOutwardsToTheNearestFloats) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double largest = std::numeric_limits<float>::max();
    const double cases[] = {0.1, -0.1,  3,      -3,      16777217, -16777217, 1e-50, -1e-50,
                            0,   1e300, -1e300, largest, -largest, inf,       -inf};
    for (const double d : cases) {
        SCOPED_TRACE(testing::Message() << d);
        const float below = floatBelow(d), above = floatAbove(d);
        EXPECT_LE(below, d);
        EXPECT_GE(above, d);
        if (below == d) {
            EXPECT_EQ(above, below);
        } else {
            EXPECT_EQ(std::nextafter(below, std::numeric_limits<float>::infinity()), above);
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(floatBelow(nan)) && std::isnan(floatAbove(nan)));
    EXPECT_TRUE(FloatBox::outside({{nan, 0}, {1, 1}}).isEmpty());
    EXPECT_TRUE(FloatBox::outside(Box2d{}).isEmpty());
}

TEST(EdgeTree, KeepsLongTeethApart) {
    const EdgesInTree edges(offsetStar(), clippedCorners(1200));
    const Outline& outline = edges.outline;
    const int count = static_cast<int>(outline.size());
    std::size_t mostReached = 0, fewestUpright = count;
    for (int tip = 4; tip < count; tip += 6) {
        // As the ear clipper asks, from the two sides of the ear.
        const std::array<Point2d, 3> ear{outline[tip - 1], outline[tip], outline[tip + 1]};
        const std::pair sides{tip - 1, tip};
        mostReached = std::max(mostReached, edges.search(ear, true, sides).size());
        if (std::abs(std::fmod(2 * pi * tip / count + 0.1, pi / 2) - pi / 4) < 0.1) {
            fewestUpright = std::min(fewestUpright, edges.search(ear, false, sides).size());
        }
    }
    // Upright boxes alone reach a hundred teeth round an ear that leans across the axes.
    EXPECT_GT(fewestUpright, 50u);
    EXPECT_LE(mostReached, 12u);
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
        // Most of its sides lie on the outline, one run of them a hair outside, as where a cap's
        // plane holds the wall of a cavity.
        {"hole along the outline, partly a hair outside it",
         {{{0, 0}, {10, 0}, {0, 7}, {-4, 10}, {-10, 14}, {-10, 10}, {-10, 0}},
          {{0, 0}, {-10, 0}, {-10, 10}, {-4, 10}, {-2 + 3e-8, 8.5 + 4e-8}, {0, 7}}},
         1},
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
        {"thousands of long thin teeth", {star(3000, 20, 0.3)}, 1},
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

TEST(Triangulation, ATinyTwistInTheContoursFoldsNextToNothing) {
    constexpr double twist = 1e-5;
    const struct {
        const char* name;
        std::vector<Outline> outlines;
    } cases[] = {
        {"a twist in the outline",
         {{{0, 0}, {8, 0}, {8, 8}, {8 + twist, 8 - twist}, {1, 1 + twist}, {4, 8}, {0, 8}}}},
        // A corner of the outline lies on the hole's side, and the hole's rightmost points see
        // nothing of the outline past it.
        {"a hole along a side, a hair outside it",
         {{{0, 0}, {8, 0}, {8, 4}, {8, 8}, {0, 8}},
          {{8 + twist, 6}, {8 + twist, 2}, {7, 3.5}, {5, 4}}}},
    };
    for (const auto& [name, outlines] : cases) {
        SCOPED_TRACE(name);
        const Filling filling(outlines);
        EXPECT_TRUE(filling.endsAtTheContours());
        EXPECT_NEAR(filling.coveredArea(), filling.area, 1e-3);
    }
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
