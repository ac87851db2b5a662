#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/cutting/box_tree.h"

namespace Vitrane {

/// A rectangle turned to lie along the unit vector `axis`: the points p for which `axis.dot(p)`
/// lies between the two bounds along and `axis.cross(p)` between the two across. It holds nothing
/// until expanded, and stands for the whole plane once it meets what it cannot bound.
struct TurnedBox {
    static constexpr double far = Box2d::far;
    Point2d axis{1, 0};
    double lowAlong = far, highAlong = -far;
    double lowAcross = far, highAcross = -far;

    bool operator==(const TurnedBox&) const = default;

    /// Neither empty nor the whole plane.
    bool isBounded() const { return magnitude() < far; }

    void expand(const Point2d& p) {
        if (!(std::abs(p.x) + std::abs(p.y) < far)) return unbound();
        grow(axis.dot(p), axis.cross(p), axis.dot(p), axis.cross(p));
    }
    /// Grows to hold a rectangle of another direction, or nothing for an empty one.
    void expand(const TurnedBox& box) {
        if (box.lowAlong > box.highAlong && box.lowAcross > box.highAcross) return;
        if (!box.isBounded()) return unbound();
        // Its corners are `box.axis` times along plus the axis turned left times across, which
        // lie at c * along - s * across along this axis and at s * along + c * across across it.
        const double c = axis.dot(box.axis), s = axis.cross(box.axis);
        const auto [lowCA, highCA] = std::minmax({c * box.lowAlong, c * box.highAlong});
        const auto [lowSA, highSA] = std::minmax({s * box.lowAlong, s * box.highAlong});
        const auto [lowSC, highSC] = std::minmax({s * box.lowAcross, s * box.highAcross});
        const auto [lowCC, highCC] = std::minmax({c * box.lowAcross, c * box.highAcross});
        grow(lowCA - highSC, lowSA + lowCC, highCA - lowSC, highSA + highCC);
    }

    /// Whether a point of it may lie within `margin` of the counter-clockwise triangle. It says
    /// no only where one of its own axes or a side of the triangle keeps the two apart by more
    /// than the margin and than the rounding of its bounds.
    bool nears(const std::array<Point2d, 3>& triangle, double margin) const {
        constexpr double rounding = 1e-9;
        double scale = magnitude();
        for (const Point2d& p : triangle) scale += std::abs(p.x) + std::abs(p.y);
        if (!(scale < far)) return true;
        const double pad = margin + rounding * scale;

        std::array<double, 3> along, across;
        for (int k = 0; k < 3; ++k) {
            along[k] = axis.dot(triangle[k]);
            across[k] = axis.cross(triangle[k]);
        }
        const auto apart = [&](const std::array<double, 3>& t, double low, double high) {
            return std::max({t[0], t[1], t[2]}) < low - pad ||
                   std::min({t[0], t[1], t[2]}) > high + pad;
        };
        if (apart(along, lowAlong, highAlong) || apart(across, lowAcross, highAcross)) {
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            const Point2d &from = triangle[k], side = triangle[(k + 1) % 3] - from;
            // The largest `leftOf(from, to, p)` of a corner p, from the terms along and across.
            const double alongTerm = side.cross(axis), acrossTerm = side.dot(axis);
            const double reach =
                (alongTerm > 0 ? alongTerm * highAlong : alongTerm * lowAlong) +
                (acrossTerm > 0 ? acrossTerm * highAcross : acrossTerm * lowAcross) -
                side.cross(from);
            // In the units of `leftOf`, the margin is `pad` times the length of the side.
            if (reach < 0 && reach * reach > pad * pad * side.lengthSquared()) return false;
        }
        return true;
    }

private:
    void unbound() { lowAlong = lowAcross = -far, highAlong = highAcross = far; }
    void grow(double lowA, double lowC, double highA, double highC) {
        lowAlong = std::min(lowAlong, lowA);
        highAlong = std::max(highAlong, highA);
        lowAcross = std::min(lowAcross, lowC);
        highAcross = std::max(highAcross, highC);
    }
    /// Not finite for an empty box or the whole plane.
    double magnitude() const {
        return std::abs(lowAlong) + std::abs(highAlong) + std::abs(lowAcross) +
               std::abs(highAcross);
    }
};

/// A hierarchy over numbered segments, paired by number as in `BoxTree`. Each node above the
/// leaves has two boxes: one upright and tight, and one turned to the mean direction of the
/// segments under it when the tree was built. Where long edges lie side by side, as the teeth of
/// a ragged outline do, the upright boxes of a few overlap those of hundreds of neighbours, while
/// the turned ones stay as narrow as the edges lie close. A turned box only grows: it holds its
/// segments as they are, and may hold more than they still cover.
class EdgeTree {
public:
    struct Bounds {
        Box2d box;
        TurnedBox turned;  ///< Holds nothing at a leaf.
    };

    /// Gives item i the segment `segmentOf(i)`, a pair of points.
    template <class SegmentOf>
    void build(int count, const SegmentOf& segmentOf) {
        leaves_ = static_cast<int>(std::bit_ceil(static_cast<unsigned>(count)));
        bounds_.assign(2 * leaves_, {});
        directions_.assign(2 * leaves_, {});
        for (int item = 0; item < count; ++item) {
            const auto [from, to] = segmentOf(item);
            bounds_[leaves_ + item].box = Box2d::around(from, to);
            directions_[leaves_ + item] = doubled(to - from);
        }
        for (int node = leaves_ - 1; node >= root; --node) {
            directions_[node] = directions_[2 * node] + directions_[2 * node + 1];
            Bounds& bounds = bounds_[node];
            bounds.box = bounds_[2 * node].box.joined(bounds_[2 * node + 1].box);
            bounds.turned.axis = axisOf(directions_[node]);
            for (const int child : {2 * node, 2 * node + 1}) {
                if (child < leaves_) {
                    bounds.turned.expand(bounds_[child].turned);
                } else if (child - leaves_ < count) {
                    const auto [from, to] = segmentOf(child - leaves_);
                    bounds.turned.expand(from);
                    bounds.turned.expand(to);
                }
            }
        }
    }

    void update(int item, const Point2d& from, const Point2d& to) {
        int node = leaves_ + item;
        bounds_[node].box = Box2d::around(from, to);
        bool boxes = true, turned = true;
        for (node /= 2; node >= root && (boxes || turned); node /= 2) {
            Bounds& bounds = bounds_[node];
            if (boxes) boxes = refitBox(node);
            if (turned) {
                const TurnedBox before = bounds.turned;
                if (2 * node >= leaves_) {
                    bounds.turned.expand(from);
                    bounds.turned.expand(to);
                } else {
                    // Holding the child's whole box, as it always does, it need not look further
                    // when that stays.
                    bounds.turned.expand(bounds_[2 * node].turned);
                    bounds.turned.expand(bounds_[2 * node + 1].turned);
                }
                turned = !(bounds.turned == before);
            }
        }
    }
    /// Leaves the item an empty box, which no search finds.
    void remove(int item) {
        bounds_[leaves_ + item].box = {};
        for (int node = (leaves_ + item) / 2; node >= root && refitBox(node); node /= 2) {
        }
    }

    /// Whether `test(item)` holds for an item whose bounds pass `meets`. That must pass every
    /// node whose bounds hold the segment of an item that it passes.
    template <class Meets, class Test>
    bool any(const Meets& meets, const Test& test, int node = root) const {
        if (!meets(bounds_[node])) return false;
        if (node >= leaves_) return !bounds_[node].box.isEmpty() && test(node - leaves_);
        return any(meets, test, 2 * node) || any(meets, test, 2 * node + 1);
    }

private:
    static constexpr int root = 1;

    /// A direction's angle doubled, and its length squared: the sum of such vectors points along
    /// the mean direction of lines, whichever way each runs.
    static Point2d doubled(const Point2d& d) { return {d.x * d.x - d.y * d.y, 2 * d.x * d.y}; }
    /// The unit vector of half the angle.
    static Point2d axisOf(const Point2d& doubled) {
        const double length = doubled.length();
        if (!(length > 0 && length < TurnedBox::far)) return {1, 0};
        const Point2d half{doubled.x + length, doubled.y};
        const double halfLength = half.length();
        return halfLength > 0 ? half * (1 / halfLength) : Point2d{0, 1};
    }

    /// Says whether the upright box changed, since those above depend on it alone.
    bool refitBox(int node) {
        const Box2d box = bounds_[2 * node].box.joined(bounds_[2 * node + 1].box);
        if (box == bounds_[node].box) return false;
        bounds_[node].box = box;
        return true;
    }

    int leaves_ = 0;
    std::vector<Bounds> bounds_;
    std::vector<Point2d> directions_;  ///< Summed with `doubled` over the node's segments.
};

}  // namespace Vitrane
