#include <algorithm>
#include <limits>
#include <vector>

#include "geometry/cutting/contours.h"

namespace Vitrane {
namespace {

/// Splices the holes of a group into its outer contour, from right to left. The rightmost point of
/// each hole then sees a point that is already joined, so a bridge always exists.
class HoleBridger {
public:
    HoleBridger(const VNCap& cap, const VNCapGroup& group,
                std::vector<BridgeWorkspace::Touch>& touches)
        : winding_(group.clockwise ? -1 : 1), touches_(touches) {
        const Run outer = addRing(cap.contour(group.outer));
        std::vector<std::pair<double, int>> order;
        for (const int hole : group.holes) {
            order.emplace_back(-boundingBox(cap.contour(hole)).max.x, hole);
        }
        std::ranges::stable_sort(order);
        for (const auto& [key, hole] : order) holes_.push_back(addRing(cap.contour(hole)));
        holeOf_.assign(nodes_.size(), joinedRing);
        for (int h = 0; h < std::ssize(holes_); ++h) {
            std::fill(holeOf_.begin() + holes_[h].begin, holeOf_.begin() + holes_[h].end, h);
        }

        const int count = static_cast<int>(nodes_.size());
        const int capacity = count + 2 * static_cast<int>(holes_.size());
        edges_.build(capacity, [&](int i) { return i < count ? edgeBox(i) : Box2d{}; });
        joined_.build(capacity, [&](int i) { return i < outer.end ? pointBox(i) : Box2d{}; });
    }

    std::vector<VNPolyPoint> run() {
        for (const Run& hole : holes_) {
            splice(shortestBridge(hole));
            for (int i = hole.begin; i < hole.end; ++i) {
                joined_.update(i, pointBox(i));
                holeOf_[i] = joinedRing;
            }
        }
        std::vector<VNPolyPoint> polygon;
        polygon.reserve(nodes_.size());
        for (int i = 0; polygon.size() < nodes_.size(); i = nodes_[i].next) {
            polygon.push_back(nodes_[i].point);
        }
        return polygon;
    }

private:
    struct Node {
        VNPolyPoint point;
        int prev, next;
    };
    struct Run {
        int begin, end;
    };
    using Touch = BridgeWorkspace::Touch;
    /// How many of the ring's nearest points each point of a hole asks for a clear bridge, once the
    /// hole's rightmost point has found none.
    static constexpr int askedNearest = 16;
    /// In `holeOf_`, for the outer contour and the holes already spliced into it.
    static constexpr int joinedRing = -1;
    struct VNCapBridge {
        int inHole = -1;
        int inRing = 0;
        double dist2 = Box2d::far;
    };

    const Point2d& pos(int node) const { return nodes_[node].point.pos; }
    Box2d pointBox(int node) const { return {pos(node), pos(node)}; }
    Box2d edgeBox(int node) const { return Box2d::around(pos(node), pos(nodes_[node].next)); }

    Run addRing(Polygon contour) {
        const int begin = static_cast<int>(nodes_.size());
        const int count = static_cast<int>(contour.size());
        for (int i = 0; i < count; ++i) {
            nodes_.push_back(
                {contour[i], begin + (i + count - 1) % count, begin + (i + 1) % count});
        }
        return {begin, begin + count};
    }

    VNCapBridge shortestBridge(const Run& hole) {
        int rightmost = hole.begin;
        for (int i = hole.begin; i < hole.end; ++i) {
            if (pos(i).x > pos(rightmost).x) rightmost = i;
        }
        VNCapBridge best{rightmost};
        shorten(best, rightmost, true);
        // Only contours that cross leave that point without a view, as where a hole runs along the
        // outline a hair outside it. A clear bridge from another point keeps the cap from folding
        // over the hole; a few of the nearest points of the ring are asked for one.
        if (best.dist2 == Box2d::far) {
            for (int i = hole.begin; i < hole.end; ++i) shorten(best, i, true, askedNearest);
        }
        // Failing that, any bridge closes the cap.
        const bool mustBeClear = best.dist2 < Box2d::far;
        for (int i = hole.begin; i < hole.end; ++i) shorten(best, i, mustBeClear);
        return best;
    }

    /// Takes a shorter bridge from `inHole` if there is one. Asks at most `asked` points that give
    /// no clear one.
    void shorten(VNCapBridge& best, int inHole, bool mustBeClear,
                 int asked = std::numeric_limits<int>::max()) {
        double limit = best.dist2;
        joined_.visitNear(pos(inHole), limit, [&](int inRing) {
            if (mustBeClear && !isClear(inHole, inRing)) {
                if (--asked == 0) limit = 0;
                return;
            }
            best = {inHole, inRing, (pos(inRing) - pos(inHole)).lengthSquared()};
            limit = best.dist2;
        });
    }

    bool isClear(int inHole, int inRing) {
        const Point2d &a = pos(inHole), &b = pos(inRing);
        if (a == b) return opensTowards(inRing, neighbour(inHole, &Node::next));
        if (!opensTowards(inHole, b) || !opensTowards(inRing, a)) return false;

        const Box2d span = Box2d::around(a, b);
        const auto meets = [&](const Box2d& box) {
            return span.overlaps(box) && box.reachLeftOf(a, b) >= 0 && box.reachLeftOf(b, a) >= 0;
        };
        touches_.clear();
        const bool crosses = edges_.any(meets, [&](int i) {
            const Point2d &p = pos(i), &q = pos(nodes_[i].next);
            if (holeOf_[i] != joinedRing && holeOf_[i] != holeOf_[inHole] && (p == a || p == b)) {
                touches_.push_back({holeOf_[i], p == a, opensTowards(i, p == a ? b : a)});
            }
            const double side = leftOf(a, b, p);
            if (side == 0) return (p - a).dot(p - b) < 0;
            return side * leftOf(a, b, q) < 0 && leftOf(p, q, a) * leftOf(p, q, b) < 0;
        });
        return !crosses && !entersTouchingHole(touches_);
    }

    /// A hole that is not yet joined may touch the bridge's ends without crossing it. The bridge
    /// must then leave each end through a wedge that this hole leaves to the cap, or it would run
    /// through the hole, from corner to corner.
    static bool entersTouchingHole(std::vector<Touch>& touches) {
        std::ranges::sort(touches);
        for (auto group = touches.begin(); group != touches.end();) {
            const auto end = std::ranges::find_if(group, touches.end(), [&](const Touch& touch) {
                return touch.hole != group->hole || touch.atHoleEnd != group->atHoleEnd;
            });
            if (std::none_of(group, end, [](const Touch& touch) { return touch.opens; })) {
                return true;
            }
            group = end;
        }
        return false;
    }

    /// The first point before or after a node that lies elsewhere.
    const Point2d& neighbour(int node, int Node::*step) const {
        int i = nodes_[node].*step;
        while (i != node && pos(i) == pos(node)) i = nodes_[i].*step;
        return pos(i);
    }

    /// Whether the way from a node to `target` starts inside the cap. Of several nodes at one
    /// point, this picks the one whose wedge the bridge enters.
    bool opensTowards(int node, const Point2d& target) const {
        const Point2d &before = neighbour(node, &Node::prev), &after = neighbour(node, &Node::next);
        const bool insideFirst = winding_ * leftOf(before, pos(node), target) > 0;
        const bool insideSecond = winding_ * leftOf(pos(node), after, target) > 0;
        const bool convex = winding_ * leftOf(before, pos(node), after) > 0;
        return convex ? insideFirst && insideSecond : insideFirst || insideSecond;
    }

    /// The ring now runs over the bridge, round the hole and back through copies of both ends.
    void splice(const VNCapBridge& bridge) {
        const Node hole = nodes_[bridge.inHole], ring = nodes_[bridge.inRing];
        const int holeCopy = static_cast<int>(nodes_.size()), ringCopy = holeCopy + 1;
        nodes_.push_back({hole.point, hole.prev, ringCopy});
        nodes_.push_back({ring.point, holeCopy, ring.next});
        holeOf_.resize(nodes_.size(), joinedRing);
        nodes_[hole.prev].next = holeCopy;
        nodes_[ring.next].prev = ringCopy;
        nodes_[bridge.inRing].next = bridge.inHole;
        nodes_[bridge.inHole].prev = bridge.inRing;

        for (const int i : {bridge.inRing, holeCopy, ringCopy}) {
            edges_.update(i, edgeBox(i));
            joined_.update(i, pointBox(i));
        }
    }

    double winding_;
    std::vector<Node> nodes_;
    std::vector<Run> holes_;
    std::vector<int> holeOf_;  ///< For each node, its hole in `holes_` or `joinedRing`.
    BoxTree edges_;            ///< The edge that leaves each node.
    BoxTree joined_;           ///< The nodes that belong to the outer ring so far.
    std::vector<Touch>& touches_;
};

}  // namespace

std::vector<VNPolyPoint> bridgeHoles(const VNCap& cap, const VNCapGroup& group,
                                     BridgeWorkspace& workspace) {
    return HoleBridger(cap, group, workspace.touches).run();
}

}  // namespace Vitrane
