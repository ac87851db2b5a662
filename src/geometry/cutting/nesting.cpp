/*
 * Sorts the contours of a cut into outer ones and their holes. When their windings differ,
 * `nestContours` goes from the largest to the smallest and asks `findParent` for the tightest
 * contour around each; boxes narrow the choice and point tests settle it. A group's index equals
 * its contour's number until the absorbed groups are erased at the end.
 */
#include <algorithm>
#include <numeric>

#include "geometry/cutting/contours.h"
#include "geometry/maths/precise.h"

namespace Vitrane {
namespace {

/// Contours may touch, also along a run of sides, whose points then lie on the other contour only
/// within the tolerance that put them on the plane. So a few points, spread around `inner`, vote,
/// and those within `reach` of `outer` abstain.
bool encloses(Polygon outer, Polygon inner, double reach) {
    const std::size_t voters = std::min<std::size_t>(5, inner.size());
    int votes = 0;
    for (std::size_t voter = 0; voter < voters; ++voter) {
        // The sides are spread evenly: of 12, those numbered 0, 2, 4, 7 and 9 vote.
        const std::size_t i = voter * inner.size() / voters;
        const Point2d middle = (inner[i].pos + inner[(i + 1) % inner.size()].pos) * 0.5;
        const PointLocation location = pointInPolygon2D(outer, middle, reach);
        votes += (location == PointLocation::Inside) - (location == PointLocation::Outside);
    }
    // A tie counts as enclosed, and so does a contour whose voters all abstain.
    return votes >= 0;
}

/// The smallest contour in `placed` that encloses contour `i`, or -1.
int findParent(const VNCap& cap, int i, const BoxTree& placed, const std::vector<double>& areas,
               double reach) {
    const Box2d box = boundingBox(cap.contour(i));
    const Point2d centre = (box.min + box.max) * 0.5;
    std::vector<int> candidates;
    placed.any([&](const Box2d& around) { return around.contains(centre); },
               [&](int other) {
                   candidates.push_back(other);
                   return false;
               });
    std::ranges::stable_sort(candidates, {}, [&](int other) { return std::abs(areas[other]); });
    for (const int other : candidates) {
        if (encloses(cap.contour(other), cap.contour(i), reach)) return other;
    }
    return -1;
}

}  // namespace

EdgeLocation classifyPointEdge2D(const Point2d& p, const Point2d& start, const Point2d& end) {
    const double side = leftOf(start, end, p);
    if (side != 0) return side > 0 ? EdgeLocation::Left : EdgeLocation::Right;
    if (p == start) return EdgeLocation::AtStart;
    if (p == end) return EdgeLocation::AtEnd;
    if ((p - start).dot(end - start) < 0) return EdgeLocation::Behind;
    return (p - start).dot(p - end) < 0 ? EdgeLocation::Between : EdgeLocation::Beyond;
}

// Counts, by parity, the edges that a ray from `p` towards positive x crosses. With a `reach` of
// zero only points exactly on an edge are Boundary.
PointLocation pointInPolygon2D(Polygon polygon, const Point2d& p, double reach) {
    bool inside = false;
    for (std::size_t i = 0, before = polygon.size() - 1; i < polygon.size(); before = i++) {
        const Point2d &a = polygon[before].pos, &b = polygon[i].pos;
        if (reach > 0 && distanceSquaredToSegment(p, a, b) <= reach * reach) {
            return PointLocation::Boundary;
        }
        switch (classifyPointEdge2D(p, a, b)) {
            // An edge includes its upper end but not its lower one, so a ray through a corner
            // where the outline goes on upwards counts it once.
            case EdgeLocation::Left: inside ^= a.y < p.y && p.y <= b.y; break;
            case EdgeLocation::Right: inside ^= b.y < p.y && p.y <= a.y; break;
            case EdgeLocation::Beyond:
            case EdgeLocation::Behind: break;
            default: return PointLocation::Boundary;
        }
    }
    return inside ? PointLocation::Inside : PointLocation::Outside;
}

void VNCap::clear() {
    points_.clear();
    starts_.resize(1);
    groups_.clear();
}

bool VNCap::nestContours(double reach) {
    const int count = contourCount();
    groups_.clear();
    for (int i = 0; i < count; ++i) groups_.push_back({i, signedArea(contour(i)) < 0});
    const auto windsLikeFirst = [this](const VNCapGroup& group) {
        return group.clockwise == groups_.front().clockwise;
    };
    // Holes wind against their outer contour, so equal windings mean there are none. This also
    // holds without contours, which gives false.
    if (std::ranges::all_of(groups_, windsLikeFirst)) return count > 0;

    std::vector<double> areas(count);
    for (int i = 0; i < count; ++i) areas[i] = signedArea(contour(i));
    std::vector<int> largestFirst(count);
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    std::ranges::stable_sort(largestFirst, {}, [&](int i) { return -std::abs(areas[i]); });

    BoxTree placed;
    placed.reset(count);
    // Each contour is placed after its own search, so it cannot find itself, and the role of its
    // parent is already settled.
    for (const int i : largestFirst) {
        const int parent = findParent(*this, i, placed, areas, reach);
        // With areas 100, -25 and 4 inside one another, the second becomes a hole of the first.
        // The third finds the second, whose `outer` is -1, and stays a group of its own.
        if (parent >= 0 && groups_[parent].outer >= 0 && areas[parent] * areas[i] < 0) {
            groups_[parent].holes.push_back(i);
            groups_[i].outer = -1;
        }
        placed.update(i, boundingBox(contour(i)));
    }
    std::erase_if(groups_, [](const VNCapGroup& group) { return group.outer < 0; });
    return true;
}

}  // namespace Vitrane
