#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/cutting/box_tree.h"

namespace Vitrane {

/// The greatest float at or below `d`, and the least at or above it: bounds kept in floats still
/// hold all that their doubles held. A NaN stays one.
inline float floatBelow(double d) {
    const float f = static_cast<float>(d);
    if (!(f > d)) return f;
    // One step down: the next smaller magnitude above zero, the next larger below it.
    if (f == 0) return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}
inline float floatAbove(double d) {
    return -floatBelow(-d);
}

/// An upright box in floats, rounded outwards from the box it was made of. At half the bytes of a
/// `Box2d`, twice as many nodes share a cache line.
struct FloatBox {
    static constexpr float far = std::numeric_limits<float>::infinity();
    float minX = far, minY = far, maxX = -far, maxY = -far;

    static FloatBox outside(const Box2d& box) {
        return {floatBelow(box.min.x), floatBelow(box.min.y), floatAbove(box.max.x),
                floatAbove(box.max.y)};
    }
    Box2d widened() const { return {{minX, minY}, {maxX, maxY}}; }
    FloatBox joined(const FloatBox& b) const {
        return {std::min(minX, b.minX), std::min(minY, b.minY), std::max(maxX, b.maxX),
                std::max(maxY, b.maxY)};
    }
    /// Also for a box of NaN.
    bool isEmpty() const { return !(minX <= maxX && minY <= maxY); }
    bool operator==(const FloatBox&) const = default;
};

/// A rectangle turned to lie along the unit vector `axis`: the points p for which `axis.dot(p)`
/// lies between the two bounds along and `axis.cross(p)` between the two across. It holds nothing
/// until expanded, and stands for the whole plane once it meets what it cannot bound.
struct TurnedBox {
    static constexpr double far = Box2d::far;
    Point2d axis{1, 0};
    /// In floats, rounded outwards, for the size of a node.
    float lowAlong = FloatBox::far, highAlong = -FloatBox::far;
    float lowAcross = FloatBox::far, highAcross = -FloatBox::far;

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

    /// A counter-clockwise triangle that many boxes are asked about, and the size of its
    /// coordinates, which bounds their rounding.
    struct Triangle {
        std::array<Point2d, 3> corners;
        double magnitude;

        explicit Triangle(const std::array<Point2d, 3>& points) : corners(points), magnitude(0) {
            for (const Point2d& p : corners) magnitude += std::abs(p.x) + std::abs(p.y);
        }
    };

    /// Whether a point of it may lie within `margin` of the triangle. It says no only where one of
    /// its own axes or a side of the triangle keeps the two apart by more than the margin and than
    /// the rounding of its bounds.
    bool nears(const Triangle& triangle, double margin) const {
        constexpr double rounding = 1e-9;
        const double scale = magnitude() + triangle.magnitude;
        if (!(scale < far)) return true;
        const double pad = margin + rounding * scale;

        const auto& [p, q, r] = triangle.corners;
        const auto apart = [&](const std::array<double, 3>& t, double low, double high) {
            return std::max({t[0], t[1], t[2]}) < low - pad ||
                   std::min({t[0], t[1], t[2]}) > high + pad;
        };
        // Edges side by side are kept apart across their direction, which is asked first.
        const std::array<double, 3> across{axis.cross(p), axis.cross(q), axis.cross(r)};
        if (apart(across, lowAcross, highAcross)) return false;
        const std::array<double, 3> along{axis.dot(p), axis.dot(q), axis.dot(r)};
        if (apart(along, lowAlong, highAlong)) return false;
        // Most boxes that no axis keeps apart hold a corner, which settles it.
        for (int k = 0; k < 3; ++k) {
            if (lowAlong - pad <= along[k] && along[k] <= highAlong + pad &&
                lowAcross - pad <= across[k] && across[k] <= highAcross + pad) {
                return true;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const Point2d &from = triangle.corners[k], side = triangle.corners[(k + 1) % 3] - from;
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
    void unbound() {
        lowAlong = lowAcross = -FloatBox::far, highAlong = highAcross = FloatBox::far;
    }
    void grow(double lowA, double lowC, double highA, double highC) {
        lowAlong = std::min(lowAlong, floatBelow(lowA));
        highAlong = std::max(highAlong, floatAbove(highA));
        lowAcross = std::min(lowAcross, floatBelow(lowC));
        highAcross = std::max(highAcross, floatAbove(highC));
    }
    /// Not finite for an empty box or the whole plane.
    double magnitude() const {
        return std::abs(double{lowAlong}) + std::abs(double{highAlong}) +
               std::abs(double{lowAcross}) + std::abs(double{highAcross});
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
        Box2d box;
        /// None at a leaf, whose upright box is its own, and none before the tree turns.
        const TurnedBox* turned;
    };

    /// Gives item i the segment `segmentOf(i)`, a pair of points, and no turned boxes.
    template <class SegmentOf>
    void build(int count, const SegmentOf& segmentOf) {
        leaves_ = static_cast<int>(std::bit_ceil(static_cast<unsigned>(count)));
        leafBoxes_.assign(leaves_, {});
        nodes_.assign(leaves_, {});
        isTurned_ = false;
        for (int item = 0; item < count; ++item) {
            const auto [from, to] = segmentOf(item);
            leafBoxes_[item] = FloatBox::outside(Box2d::around(from, to));
        }
        for (int node = leaves_ - 1; node >= root; --node) refit(node);
    }

    bool isTurned() const { return isTurned_; }
    /// Gives every node a turned box, from `segmentOf(i)` for each item that is not removed.
    template <class SegmentOf>
    void turn(const SegmentOf& segmentOf) {
        isTurned_ = true;
        directions_.assign(leaves_, {});
        for (int node = leaves_ - 1; node >= root; --node) {
            TurnedBox& turned = nodes_[node].turned;
            turned = {};
            if (2 * node < leaves_) {
                directions_[node] = directions_[2 * node] + directions_[2 * node + 1];
                turned.axis = axisOf(directions_[node]);
                turned.expand(nodes_[2 * node].turned);
                turned.expand(nodes_[2 * node + 1].turned);
                continue;
            }
            const auto live = [&](int leaf) { return !box(leaf).isEmpty(); };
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

    /// Gives `item` the segment from its own start to the end of the segment of `next`, which
    /// are `from` and `to`, and removes `next`: what clipping the corner between them does.
    void join(int item, int next, const Point2d& from, const Point2d& to) {
        leafBoxes_[item] = FloatBox::outside(Box2d::around(from, to));
        leafBoxes_[next] = {};
        int a = (leaves_ + item) / 2, b = (leaves_ + next) / 2;
        for (; a != b; a /= 2, b /= 2) {
            refit(a);
            refit(b);
        }
        // Above a node that keeps its box, every node keeps its own.
        while (a >= root && refit(a)) a /= 2;
        if (!isTurned()) return;
        // A node above both held the two ends already, and so the segment between them. Only
        // those above `item` alone must grow.
        for (a = (leaves_ + item) / 2, b = (leaves_ + next) / 2; a != b; a /= 2, b /= 2) {
            nodes_[a].turned.expand(from);
            nodes_[a].turned.expand(to);
        }
    }

    /// Whether `test(item)` holds for an item whose bounds pass `meets`. That must pass every
    /// node whose bounds hold the segment of an item that the test must see, which the search
    /// then sees wherever it starts. It starts at the leaves of `near` and `alsoNear` and works
    /// outwards, nearest first, through the other half of each node above them; the nodes on the
    /// way up are never asked, which saves half the questions where the items that matter lie
    /// near those two, as the edges round an ear do.
    template <class Meets, class Test>
    bool any(int near, int alsoNear, const Meets& meets, const Test& test) const {
        int a = leaves_ + near, b = leaves_ + alsoNear;
        if (search(meets, test, a) || (b != a && search(meets, test, b))) return true;
        for (; a > root; a /= 2, b /= 2) {
            if (a == b) {
                if (search(meets, test, a ^ 1)) return true;
            } else if ((a ^ 1) != b && (search(meets, test, a ^ 1) || search(meets, test, b ^ 1))) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr int root = 1;

    /// A node above the leaves. Its two boxes lie side by side, in a cache line or two, since a
    /// search that asks one mostly asks the other.
    struct Node {
        FloatBox box;
        TurnedBox turned;
    };

    template <class Meets, class Test>
    bool search(const Meets& meets, const Test& test, int node) const {
        if (node >= leaves_) {
            const FloatBox& leaf = leafBoxes_[node - leaves_];
            return meets(Bounds{leaf.widened(), nullptr}) && !leaf.isEmpty() &&
                   test(node - leaves_);
        }
        const Node& inner = nodes_[node];
        if (!meets(Bounds{inner.box.widened(), isTurned_ ? &inner.turned : nullptr})) return false;
        return search(meets, test, 2 * node) || search(meets, test, 2 * node + 1);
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

    const FloatBox& box(int node) const {
        return node >= leaves_ ? leafBoxes_[node - leaves_] : nodes_[node].box;
    }
    /// Says whether the box changed.
    bool refit(int node) {
        const FloatBox fitted = box(2 * node).joined(box(2 * node + 1));
        FloatBox& held = nodes_[node].box;
        const bool changed = !(fitted == held);
        held = fitted;
        return changed;
    }

    int leaves_ = 0;
    bool isTurned_ = false;
    std::vector<FloatBox> leafBoxes_;
    std::vector<Node> nodes_;          ///< Of the nodes above the leaves; the first is unused.
    std::vector<Point2d> directions_;  ///< Summed with `doubled` over a node's segments.
};

}  // namespace Vitrane
