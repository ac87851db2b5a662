// Triangulation by ear clipping, best ear first.
//
// Cutting off any corner, valid or not, leaves a polygon with one corner fewer, so the triangles
// always add up to the polygon and close its border. The geometry only decides the order: when no
// triangle is inverted, none can overlap another. The inverted area thus measures the quality of a
// result, and a polygon that rounding has made cross itself costs no more than a few slivers.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/cutting/edge_tree.h"
#include "geometry/cutting/polygon.h"
#include "geometry/cutting/workspaces.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

using Triangle = std::array<int, 3>;

struct ClipRules {
    Tolerances tolerances;
    /// Zero for a polygon that is trusted. Otherwise slivers up to this width go first, untested,
    /// an edge may nick an ear this deep, and short diagonals come before long ones.
    double slack = 0;

    /// Corners that bend less are straight.
    double angle() const { return tolerances.angle; }
    /// Points that are closer coincide.
    double length() const { return tolerances.length; }
};

/// Ears are clipped by rank, and within a rank by score.
enum class Rank {
    Void,     ///< Has no area, so it cannot be wrong.
    Regular,  ///< Convex. Is tested when its turn comes.
    Grazing,  ///< Its diagonal passes so close to a corner that a sliver would result.
    Invalid,  ///< Concave or blocked. The smallest goes when nothing else can.
};

/// An ear waiting in the queue. Its rank goes first, then its score, then its ticket, which no
/// two entries share: the order is total, so any queue yields the same ears in the same order.
class Entry {
public:
    Entry(Rank rank, double score, int ticket, int corner)
        : score_(score),
          ticket_(ticket),
          rankAndCorner_(static_cast<std::uint32_t>(rank) << cornerBits |
                         static_cast<std::uint32_t>(corner)) {}

    Rank rank() const { return static_cast<Rank>(rankAndCorner_ >> cornerBits); }
    double score() const { return score_; }
    int ticket() const { return ticket_; }
    int corner() const { return static_cast<int>(rankAndCorner_ & cornerMask); }

    bool operator<(const Entry& b) const {
        return std::tuple(rank(), score_, ticket_) < std::tuple(b.rank(), b.score_, b.ticket_);
    }

    /// Leaves room for the rank in the same word.
    static constexpr std::size_t mostCorners = std::size_t{1} << 30;

private:
    static constexpr int cornerBits = 30;
    static constexpr std::uint32_t cornerMask = (1u << cornerBits) - 1;

    double score_;
    int ticket_;
    std::uint32_t rankAndCorner_;
};

/// The least entry first, from a heap of four children to a node. Where the ears of a large ring
/// come in no order along it, as those of a ragged outline do, each step down a deep heap misses
/// the cache; four children of 16 bytes share a line or two, and the heap is half as deep.
class EarQueue {
public:
    void clear() { heap_.clear(); }

    void push(const Entry& entry) {
        std::size_t i = heap_.size();
        heap_.push_back(entry);
        while (i > 0) {
            const std::size_t parent = (i - 1) / ways;
            if (!(entry < heap_[parent])) break;
            heap_[i] = heap_[parent];
            i = parent;
        }
        heap_[i] = entry;
    }

    /// Needs an entry.
    Entry pop() {
        const Entry least = heap_.front();
        const Entry last = heap_.back();
        heap_.pop_back();
        const std::size_t size = heap_.size();
        std::size_t i = 0;
        while (size > 0) {
            const std::size_t first = ways * i + 1;
            if (first >= size) break;
            std::size_t child = first;
            for (std::size_t k = first + 1; k < std::min(first + ways, size); ++k) {
                if (heap_[k] < heap_[child]) child = k;
            }
            if (!(heap_[child] < last)) break;
            heap_[i] = heap_[child];
            i = child;
        }
        if (size > 0) heap_[i] = last;
        return least;
    }

private:
    static constexpr std::size_t ways = 4;
    std::vector<Entry> heap_;
};

/// One side of an ear, whose inside lies to the left.
struct EarSide {
    Point2d from, to;
    double margin;  ///< In the units of `leftOf`.

    double inward(const Point2d& p) const { return leftOf(from, to, p); }
    bool excludes(const Point2d& p, const Point2d& q) const {
        return inward(p) <= margin && inward(q) <= margin;
    }
};

/// Judges a convex corner by the edges around it.
class EarTest {
public:
    EarTest(const Point2d& a, const Point2d& b, const Point2d& c, const ClipRules& rules)
        : slack_(rules.slack),
          reach_(rules.length() * (c - a).length()),
          sides_{side(c, a), side(a, b), side(b, c)},
          margin_(rules.length()),
          box_(Box2d::around(a, c).joined({b, b}).padded(rules.length())),
          triangle_({a, b, c}) {}

    bool grazed() const { return grazed_; }

    /// Passes every edge that can block the ear or graze its diagonal: the first meets the ear,
    /// and the second starts within `length` of the diagonal.
    bool mayMeet(const EdgeTree::Bounds& bounds) const {
        return box_.overlaps(bounds.box) &&
               bounds.box.reachLeftOf(diagonal().from, diagonal().to) >= -reach_ &&
               (!bounds.turned || bounds.turned->nears(triangle_, margin_));
    }

    /// Whether the edge passes through the inside of the ear. It does unless one of the four lines
    /// separates them, which also settles every way of merely touching.
    bool isBlockedBy(const Point2d& p, const Point2d& q) {
        const auto& [c, a, margin] = diagonal();
        if (std::abs(diagonal().inward(p)) <= reach_ && (p - a).dot(p - c) < 0) grazed_ = true;
        for (const EarSide& side : sides_) {
            if (side.excludes(p, q)) return false;
        }
        const auto [low, high] =
            std::minmax({leftOf(p, q, a), leftOf(p, q, sides_[1].to), leftOf(p, q, c)});
        const double depth = side(p, q).margin;
        return low < -depth && high > depth;
    }

private:
    const EarSide& diagonal() const { return sides_[0]; }
    EarSide side(const Point2d& from, const Point2d& to) const {
        return {from, to, slack_ > 0 ? slack_ * (to - from).length() : 0};
    }

    double slack_;
    double reach_;
    std::array<EarSide, 3> sides_;
    double margin_;
    Box2d box_;
    TurnedBox::Triangle triangle_;
    bool grazed_ = false;
};

class EarClipper {
public:
    /// Replaces `triangles` and gives their inverted area. Stops early once that exceeds `giveUp`.
    double run(Polygon polygon, bool clockwise, const ClipRules& rules, double giveUp,
               std::vector<Triangle>& triangles) {
        rules_ = rules;
        makeRing(polygon, clockwise);
        triangles.clear();
        double inverted = 0;
        while (remaining_ >= 3 && inverted <= giveUp) {
            const int ear = remaining_ == 3 ? anyCorner_ : nextEar();
            const Corner& b = ring_[ear];
            const Corner &a = ring_[b.prev], &c = ring_[b.next];
            inverted += std::max(0.0, -leftOf(a.pos, b.pos, c.pos) / 2);
            // A triangle that names a vertex twice has no border, so nothing opens without it.
            if (a.vertex != b.vertex && b.vertex != c.vertex && c.vertex != a.vertex) {
                triangles.push_back({a.vertex, b.vertex, c.vertex});
            }
            clip(ear);
        }
        return inverted;
    }

private:
    /// Up to this many corners, walking the ring is faster than asking the tree.
    static constexpr int smallRing = 48;
    /// The edges that one search through upright boxes may test before the tree turns.
    static constexpr int uprightReach = 32;
    /// In a simple polygon an ear changes only with its neighbours. In others a second look at all
    /// corners can find new ears; the limit keeps hopeless polygons from taking quadratic time.
    static constexpr int maxRescans = 16;

    struct Corner {
        Point2d pos;
        int vertex, prev, next;
        int ticket = -1;  ///< Of its current entry in the queue; older entries are void.
    };

    /// The ring always runs counter-clockwise: a clockwise polygon is mirrored.
    void makeRing(Polygon polygon, bool clockwise) {
        if (polygon.size() >= Entry::mostCorners) {
            throw std::length_error("a polygon of a billion corners or more cannot be filled");
        }
        const int count = static_cast<int>(polygon.size());
        ring_.clear();
        for (int i = 0; i < count; ++i) {
            const auto& [pos, vertex] = polygon[i];
            ring_.push_back({{pos.x, clockwise ? -pos.y : pos.y},
                             vertex,
                             i == 0 ? count - 1 : i - 1,
                             i == count - 1 ? 0 : i + 1});
        }
        remaining_ = count;
        anyCorner_ = 1;
        tickets_ = rescans_ = 0;
        if (count > smallRing) edges_.build(count, [this](int i) { return edge(i); });
        if (count > 3) rateAll();
    }

    std::pair<Point2d, Point2d> edge(int i) const {
        return {ring_[i].pos, ring_[ring_[i].next].pos};
    }

    void rateAll() {
        queue_.clear();
        ratedAt_ = remaining_;
        for (int left = remaining_, i = anyCorner_; left > 0; --left, i = ring_[i].next) rate(i);
    }

    void rate(int i) {
        const Corner& b = ring_[i];
        const Corner &a = ring_[b.prev], &c = ring_[b.next];
        const Point2d in = b.pos - a.pos, out = c.pos - b.pos, diagonal = c.pos - a.pos;
        const double turn = in.cross(out), ahead = in.dot(out);
        if (turn == 0 && ahead <= 0) return enqueue(i, Rank::Void, 0);
        if (rules_.slack > 0) {
            const double longest = std::max({in.length(), out.length(), diagonal.length()});
            if (std::abs(turn) <= rules_.slack * longest) {
                return enqueue(i, Rank::Void, std::abs(turn));
            }
        }
        if (!(turn > 0)) return enqueue(i, Rank::Invalid, -turn);
        if (rules_.slack > 0) return enqueue(i, Rank::Regular, diagonal.lengthSquared());

        const double tiny = rules_.length() * rules_.length();
        if (ahead > 0 && turn * turn <= tiny * diagonal.lengthSquared()) {
            return enqueue(i, Rank::Grazing, 1);
        }
        // Sharp corners come first, and among them those that leave no straight corner behind.
        const double bend = 1 - ahead / std::sqrt(in.lengthSquared() * out.lengthSquared());
        if (std::min(in.lengthSquared(), out.lengthSquared()) <= tiny || bend <= rules_.angle()) {
            return enqueue(i, Rank::Regular, 0);
        }
        enqueue(i, Rank::Regular,
                -bend - diverges(ring_[a.prev].pos - a.pos, diagonal) -
                    diverges(ring_[c.next].pos - c.pos, diagonal));
    }

    bool diverges(const Point2d& u, const Point2d& v) const {
        const double sine = u.cross(v), uu = u.lengthSquared(), vv = v.lengthSquared();
        return std::min(uu, vv) > rules_.length() * rules_.length() &&
               sine * sine > rules_.angle() * rules_.angle() * uu * vv;
    }

    void enqueue(int i, Rank rank, double score) {
        ring_[i].ticket = tickets_++;
        queue_.push({rank, score, ring_[i].ticket, i});
    }

    int nextEar() {
        while (true) {
            const Entry entry = queue_.pop();
            const int corner = entry.corner();
            if (entry.ticket() != ring_[corner].ticket) continue;

            if (entry.rank() == Rank::Void) return corner;
            if (entry.rank() != Rank::Invalid) {
                if (holdsItsRank(entry)) return corner;
            } else if (remaining_ < ratedAt_ && rescans_++ < maxRescans) {
                rateAll();
            } else {
                return corner;
            }
        }
    }

    /// Tests an ear, and queues it again at a lower rank when it fails.
    bool holdsItsRank(const Entry& entry) {
        const int corner = entry.corner();
        const Corner& b = ring_[corner];
        const Corner &a = ring_[b.prev], &c = ring_[b.next];
        EarTest test(a.pos, b.pos, c.pos, rules_);
        if (isBlocked(corner, test)) {
            enqueue(corner, Rank::Invalid, leftOf(a.pos, b.pos, c.pos));
        } else if (test.grazed() && entry.rank() == Rank::Regular) {
            enqueue(corner, Rank::Grazing, entry.score());
        } else {
            return true;
        }
        return false;
    }

    /// Whether an edge passes through the ear at a corner. Upright boxes keep the edges of most
    /// rings apart; an ear that they leave among many edges turns the tree for the rest of the
    /// ring. Either finds every edge that blocks or grazes, so the answer is the same.
    bool isBlocked(int corner, EarTest& test) {
        const Corner& b = ring_[corner];
        const auto blocks = [&](int i) {
            return i != b.prev && i != corner &&
                   test.isBlockedBy(ring_[i].pos, ring_[ring_[i].next].pos);
        };
        if (remaining_ <= smallRing) {
            for (int i = b.next; i != b.prev; i = ring_[i].next) {
                if (blocks(i)) return true;
            }
            return false;
        }
        const auto meets = [&](const EdgeTree::Bounds& bounds) { return test.mayMeet(bounds); };
        if (!edges_.isTurned()) {
            int left = uprightReach;
            bool tooMany = false;
            const bool blocked = edges_.any(b.prev, corner, meets, [&](int i) {
                if (left-- == 0) return tooMany = true;
                return blocks(i);
            });
            if (!tooMany) return blocked;
            edges_.turn([this](int i) { return edge(i); });
            // What the cut-off search grazed is found again.
            test = EarTest(ring_[b.prev].pos, b.pos, ring_[b.next].pos, rules_);
        }
        return edges_.any(b.prev, corner, meets, blocks);
    }

    void clip(int ear) {
        const int a = ring_[ear].prev, c = ring_[ear].next;
        ring_[a].next = c;
        ring_[c].prev = a;
        ring_[ear].ticket = -1;
        anyCorner_ = c;
        if (--remaining_ > smallRing) edges_.join(a, ear, ring_[a].pos, ring_[c].pos);
        if (remaining_ > 3) {
            rate(a);
            rate(c);
        }
    }

    ClipRules rules_;
    std::vector<Corner> ring_;
    EdgeTree edges_;  ///< Of the edge that leaves each corner, while the ring is large.
    EarQueue queue_;  ///< Holds one current entry for each remaining corner.
    int remaining_ = 0;
    int anyCorner_ = 0;
    int ratedAt_ = 0;  ///< How many corners remained when all were last rated.
    int tickets_ = 0;
    int rescans_ = 0;
};

/// Tries ever more slack until next to nothing is inverted, and leaves the best result.
void fillAnyhow(EarClipper& clipper, Polygon polygon, double area, ClipRules rules,
                std::vector<Triangle>& best) {
    constexpr double negligibleShare = 1e-6;
    constexpr double roundingShare = 1e-7;
    constexpr std::array slackFactors{1, 8, 64};

    double least = clipper.run(polygon, area < 0, rules, Box2d::far, best);
    std::vector<Triangle> attempt;
    for (const int factor : slackFactors) {
        if (least <= negligibleShare * std::abs(area)) return;
        const Box2d box = boundingBox(polygon);
        rules.slack =
            factor * std::max(rules.length(), roundingShare * (box.max - box.min).length());
        const double inverted = clipper.run(polygon, area < 0, rules, least, attempt);
        if (inverted < least) {
            least = inverted;
            best.swap(attempt);
        }
    }
}

}  // namespace

struct TriangulationWorkspace::State {
    EarClipper clipper;
    std::vector<Triangle> triangles;
};

TriangulationWorkspace::TriangulationWorkspace() : state_(std::make_unique<State>()) {}
TriangulationWorkspace::~TriangulationWorkspace() = default;
TriangulationWorkspace::TriangulationWorkspace(TriangulationWorkspace&&) noexcept = default;
TriangulationWorkspace& TriangulationWorkspace::operator=(TriangulationWorkspace&&) noexcept =
    default;

int VNMesh::triangulatePolygon(Polygon polygon, const Tolerances& tolerances, bool forced,
                               TriangulationWorkspace& workspace) {
    auto& [clipper, triangles] = *workspace.state_;
    const double area = signedArea(polygon);
    const ClipRules rules{.tolerances = tolerances};
    if (forced) {
        fillAnyhow(clipper, polygon, area, rules, triangles);
    } else if (!(std::abs(area) > 0) || clipper.run(polygon, area < 0, rules, 0, triangles) > 0) {
        return -1;
    }
    return appendTriangles(triangles);
}

}  // namespace Vitrane
