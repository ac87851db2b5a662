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
        // A corner inside settles it, as it does for every node that holds an edge at the ear.
        for (int k = 0; k < 3; ++k) {
            if (lowAlong - pad <= along[k] && along[k] <= highAlong + pad &&
                lowAcross - pad <= across[k] && across[k] <= highAcross + pad) {
                return true;
            }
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

/// A hierarchy over numbered segments, paired by number as in `BoxTree`, whose nodes have
/// upright boxes and, once turned, a second box each, turned to the mean direction of the
/// segments under the node then. Where long edges lie side by side, as the teeth of a ragged
/// outline do, the upright boxes of a few overlap those of hundreds of neighbours, while the
/// turned ones stay as narrow as the edges lie close. A turned box only grows: it holds the
/// segments under its node as they are, and may hold more than they still cover.
class EdgeTree {
public:
    struct Bounds {
        const Box2d& box;
        /// None at a leaf, whose upright box is its own, and none before the tree turns.
        const TurnedBox* turned;
        int first, end;  ///< The items under the node.

        bool holds(int item) const { return first <= item && item < end; }
    };

    /// Gives item i the segment `segmentOf(i)`, a pair of points, and no turned boxes.
    template <class SegmentOf>
    void build(int count, const SegmentOf& segmentOf) {
        leaves_ = static_cast<int>(std::bit_ceil(static_cast<unsigned>(count)));
        boxes_.assign(2 * leaves_, {});
        turned_.clear();
        for (int item = 0; item < count; ++item) {
            const auto [from, to] = segmentOf(item);
            boxes_[leaves_ + item] = Box2d::around(from, to);
        }
        for (int node = leaves_ - 1; node >= root; --node) {
            boxes_[node] = boxes_[2 * node].joined(boxes_[2 * node + 1]);
        }
    }

    bool isTurned() const { return !turned_.empty(); }
    /// Gives every node a turned box, from `segmentOf(i)` for each item that is not removed.
    template <class SegmentOf>
    void turn(const SegmentOf& segmentOf) {
        turned_.assign(leaves_, {});
        directions_.assign(leaves_, {});
        for (int node = leaves_ - 1; node >= root; --node) {
            TurnedBox& turned = turned_[node];
            if (2 * node < leaves_) {
                directions_[node] = directions_[2 * node] + directions_[2 * node + 1];
                turned.axis = axisOf(directions_[node]);
                turned.expand(turned_[2 * node]);
                turned.expand(turned_[2 * node + 1]);
                continue;
            }
            const auto live = [&](int leaf) { return !boxes_[leaf].isEmpty(); };
            for (const int leaf : {2 * node, 2 * node + 1}) {
                if (!live(leaf)) continue;
                const auto [from, to] = segmentOf(leaf - leaves_);
                directions_[node] = directions_[node] + doubled(to - from);
            }
            turned.axis = axisOf(directions_[node]);
            for (const int leaf : {2 * node, 2 * node + 1}) {
                if (!live(leaf)) continue;
                const auto [from, to] = segmentOf(leaf - leaves_);
                turned.expand(from);
                turned.expand(to);
            }
        }
    }

    void update(int item, const Point2d& from, const Point2d& to) {
        boxes_[leaves_ + item] = Box2d::around(from, to);
        refitAbove(item);
        if (!isTurned()) return;
        // Every node above must hold the segment, though one that held it already may have a
        // parent that does not, whose direction differs.
        for (int node = (leaves_ + item) / 2; node >= root; node /= 2) {
            turned_[node].expand(from);
            turned_[node].expand(to);
        }
    }
    /// Leaves the item an empty box, which no search finds.
    void remove(int item) {
        boxes_[leaves_ + item] = {};
        refitAbove(item);
    }

    /// Whether `test(item)` holds for an item whose bounds pass `meets`. That must pass every
    /// node whose bounds hold the segment of an item that it passes.
    template <class Meets, class Test>
    bool any(const Meets& meets, const Test& test) const {
        return any(meets, test, root, 0, leaves_);
    }

private:
    static constexpr int root = 1;

    template <class Meets, class Test>
    bool any(const Meets& meets, const Test& test, int node, int first, int size) const {
        if (!isTurned()) return anyUpright(meets, test, node);
        if (node >= leaves_) {
            return meets(Bounds{boxes_[node], nullptr, first, first + 1}) &&
                   !boxes_[node].isEmpty() && test(first);
        }
        if (!meets(Bounds{boxes_[node], &turned_[node], first, first + size})) return false;
        const int half = size / 2;
        return any(meets, test, 2 * node, first, half) ||
               any(meets, test, 2 * node + 1, first + half, half);
    }

    /// As `any`, with the upright boxes alone.
    template <class Meets, class Test>
    bool anyUpright(const Meets& meets, const Test& test, int node) const {
        if (!meets(Bounds{boxes_[node], nullptr, 0, 0})) return false;
        if (node >= leaves_) return !boxes_[node].isEmpty() && test(node - leaves_);
        return anyUpright(meets, test, 2 * node) || anyUpright(meets, test, 2 * node + 1);
    }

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

    void refitAbove(int item) {
        for (int node = (leaves_ + item) / 2; node >= root; node /= 2) {
            boxes_[node] = boxes_[2 * node].joined(boxes_[2 * node + 1]);
        }
    }

    int leaves_ = 0;
    std::vector<Box2d> boxes_;
    std::vector<TurnedBox> turned_;    ///< Of the nodes above the leaves, once turned.
    std::vector<Point2d> directions_;  ///< Summed with `doubled` over a node's segments.
};

}  // namespace Vitrane
