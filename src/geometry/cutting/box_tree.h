#pragma once

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "geometry/maths/precise.h"

namespace Vitrane {

/// An axis-aligned rectangle; empty unless expanded.
struct Box2d {
    static constexpr double far = std::numeric_limits<double>::infinity();
    Point2d min{far, far};
    Point2d max{-far, -far};

    static Box2d around(const Point2d& a, const Point2d& b) { return Box2d{a, a}.joined({b, b}); }
    Box2d joined(const Box2d& b) const {
        return {{std::min(min.x, b.min.x), std::min(min.y, b.min.y)},
                {std::max(max.x, b.max.x), std::max(max.y, b.max.y)}};
    }
    void expand(const Point2d& p) { *this = joined({p, p}); }
    Box2d padded(double margin) const {
        return {min - Point2d{margin, margin}, max + Point2d{margin, margin}};
    }

    /// Touching counts.
    bool overlaps(const Box2d& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y;
    }
    bool contains(const Point2d& p) const { return overlaps({p, p}); }
    /// Also for a box of NaN.
    bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y); }
    /// Infinite for an empty box.
    double distanceSquared(const Point2d& p) const {
        return Point2d{std::max({min.x - p.x, p.x - max.x, 0.0}),
                       std::max({min.y - p.y, p.y - max.y, 0.0})}
            .lengthSquared();
    }
    /// The largest `leftOf(a, b, p)` of any point p of the box.
    double reachLeftOf(const Point2d& a, const Point2d& b) const {
        return leftOf(a, b, {b.y > a.y ? min.x : max.x, b.x > a.x ? max.y : min.y});
    }
};

/// A hierarchy of boxes over numbered items, paired by number. It needs no sorting and follows
/// changes cheaply, and it is tight for items that come in a spatial order, as a loop's edges do.
class BoxTree {
public:
    /// Gives item i the box `boxOf(i)`.
    template <class BoxOf>
    void build(int count, const BoxOf& boxOf) {
        reset(count);
        for (int item = 0; item < count; ++item) boxes_[leaves_ + item] = boxOf(item);
        for (int node = leaves_ - 1; node >= root; --node) refit(node);
    }
    /// Gives every item an empty box, which no search finds, whatever its test makes of one.
    void reset(int count) {
        leaves_ = static_cast<int>(std::bit_ceil(static_cast<unsigned>(count)));
        boxes_.assign(2 * leaves_, {});
    }
    void update(int item, const Box2d& box) {
        boxes_[leaves_ + item] = box;
        for (int node = (leaves_ + item) / 2; node >= root; node /= 2) refit(node);
    }

    /// Whether `test(item)` holds for an item whose box passes `meets`. That must also pass every
    /// box around one that it passes.
    template <class Meets, class Test>
    bool any(const Meets& meets, const Test& test, int node = root) const {
        if (!meets(boxes_[node])) return false;
        if (node >= leaves_) return !boxes_[node].isEmpty() && test(node - leaves_);
        return any(meets, test, 2 * node) || any(meets, test, 2 * node + 1);
    }

    /// Visits the items whose boxes are nearer to `p` than the squared distance `limit`, roughly
    /// from near to far. `visit` may lower the limit.
    template <class Visit>
    void visitNear(const Point2d& p, const double& limit, const Visit& visit,
                   int node = root) const {
        if (!(boxes_[node].distanceSquared(p) < limit)) return;
        if (node >= leaves_) {
            if (!boxes_[node].isEmpty()) visit(node - leaves_);
            return;
        }
        const int left = 2 * node, right = left + 1;
        const bool rightFirst = boxes_[right].distanceSquared(p) < boxes_[left].distanceSquared(p);
        visitNear(p, limit, visit, rightFirst ? right : left);
        visitNear(p, limit, visit, rightFirst ? left : right);
    }

private:
    static constexpr int root = 1;

    void refit(int node) { boxes_[node] = boxes_[2 * node].joined(boxes_[2 * node + 1]); }

    int leaves_ = 0;
    std::vector<Box2d> boxes_;
};

}  // namespace Vitrane
