#include "runner/files/polygon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

#include "runner/terminal/interrupt.h"

// Ear clipping (Meisters, 1975) in the coordinate plane on which the polygon's shadow is largest.
// Ears are clipped smallest first. A corner is tested again only when its triangle may have
// changed: when a neighbour is clipped, or the corner that lay in it. When no corner is left to
// test, no ear is left, and a simple polygon always has one. An ear is tested only against the
// corners that are not convex and lie in the grid cells under it. A shadow that overlaps itself
// many times could still make the tests long, so they get a budget in proportion to n log n of the
// corners; what is left when it is spent is split as a fan, as a polygon without an ear is.

namespace Vitrane::Runner {
namespace {

struct Corner {
    double x = 0, y = 0;
    int previous = 0, next = 0;
    bool clipped = false;
};

/// Twice the area of the triangle; positive when it runs anticlockwise.
double turn(const Corner& a, const Corner& b, const Corner& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// The polygon as a flat ring that runs anticlockwise.
std::vector<Corner> flatten(std::span<const Host::Point3> points) {
    const int count = std::ssize(points);
    const auto ringAlong = [&](int xAxis, int yAxis) {
        std::vector<Corner> ring(count);
        for (int i = 0; i < count; ++i) {
            const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0; };
            ring[i] = {finite(points[i][xAxis]), finite(points[i][yAxis]), (i + count - 1) % count,
                       (i + 1) % count};
        }
        return ring;
    };

    std::vector<Corner> best;
    double bestArea = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<Corner> ring = ringAlong(axis, (axis + 1) % 3);
        double area = 0;
        for (int i = 2; i < count; ++i) area += turn(ring[0], ring[i - 1], ring[i]);
        if (best.empty() || std::abs(area) > std::abs(bestArea)) {
            best = std::move(ring);
            bestArea = area;
        }
    }
    if (bestArea < 0) {
        for (Corner& corner : best) corner.y = -corner.y;
    }
    return best;
}

/// Some of the corners of a ring, by the cell of a square grid they lie in.
class CornerGrid {
public:
    CornerGrid(const std::vector<Corner>& ring, std::vector<int> members) {
        if (members.empty()) return;
        side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(members.size()))));
        low_ = {ring[members[0]].x, ring[members[0]].y};
        std::pair<double, double> high = low_;
        for (const int i : members) {
            low_ = {std::min(low_.first, ring[i].x), std::min(low_.second, ring[i].y)};
            high = {std::max(high.first, ring[i].x), std::max(high.second, ring[i].y)};
        }
        const auto scale = [&](double extent) { return extent > 0 ? side_ / extent : 0.0; };
        scale_ = {scale(high.first - low_.first), scale(high.second - low_.second)};

        // Members are listed by cell, and within a cell by their place in the ring.
        starts_.assign(side_ * side_ + 1, 0);
        for (const int i : members) ++starts_[cellOf(ring[i].x, ring[i].y) + 1];
        for (std::size_t cell = 1; cell < starts_.size(); ++cell)
            starts_[cell] += starts_[cell - 1];
        members_.resize(members.size());
        std::vector<int> filled(starts_.begin(), starts_.end() - 1);
        for (const int i : members) members_[filled[cellOf(ring[i].x, ring[i].y)]++] = i;
    }

    bool empty() const { return members_.empty(); }

    /// Calls `visit` with each member in the cells that the box touches, as long as it returns
    /// true; false when it did not.
    template <class Visit>
    bool everyInBox(double lowX, double lowY, double highX, double highY, Visit visit) const {
        if (members_.empty()) return true;
        const int firstColumn = column(lowX), lastColumn = column(highX);
        for (int row = this->row(lowY); row <= this->row(highY); ++row) {
            const int* begin = members_.data() + starts_[row * side_ + firstColumn];
            const int* end = members_.data() + starts_[row * side_ + lastColumn + 1];
            for (const int* member = begin; member != end; ++member) {
                if (!visit(*member)) return false;
            }
        }
        return true;
    }

private:
    int place(double value, double low, double scale) const {
        const double cell = (value - low) * scale;
        return cell <= 0 ? 0 : cell >= side_ - 1 ? side_ - 1 : static_cast<int>(cell);
    }
    int column(double x) const { return place(x, low_.first, scale_.first); }
    int row(double y) const { return place(y, low_.second, scale_.second); }
    int cellOf(double x, double y) const { return row(y) * side_ + column(x); }

    int side_ = 0;
    std::pair<double, double> low_, scale_;
    std::vector<int> starts_, members_;
};

class EarClipper {
public:
    explicit EarClipper(std::span<const Host::Point3> points)
        : ring_(flatten(points)), dents_(ring_, dentsOf(ring_)), blocked_(ring_.size()) {
        const std::int64_t count = std::ssize(ring_);
        budget_ = 64 * count * std::bit_width(static_cast<std::uint64_t>(count));
    }

    std::vector<std::array<int, 3>> run() {
        std::vector<std::array<int, 3>> triangles;
        int left = std::ssize(ring_);
        int apex = 0;
        if (!dents_.empty()) {
            for (int i = 0; i < left; ++i) enqueue(i);
            for (std::int64_t step = 1; left > 3 && !queue_.empty() && budget_ > 0; ++step) {
                if (step % 4096 == 0) throwIfInterrupted();
                const auto [size, tip] = queue_.top();
                queue_.pop();
                // A corner whose triangle changed was queued again with its new size.
                if (ring_[tip].clipped || size != sizeOf(tip)) continue;
                if (const int blocker = earBlocker(tip); blocker != noBlocker) {
                    if (blocker != notConvex) blocked_[blocker].push_back(tip);
                    continue;
                }
                // Only the neighbours' triangles change, and those that the tip reached into.
                triangles.push_back(clip(tip));
                --left;
                enqueue(ring_[tip].previous);
                enqueue(ring_[tip].next);
                for (const int waiting : std::exchange(blocked_[tip], {})) enqueue(waiting);
                apex = ring_[tip].previous;
            }
        }
        // What is left has no ear, and so crosses itself.
        for (; left > 2; --left) triangles.push_back(clip(ring_[apex].next));
        return triangles;
    }

private:
    static constexpr int noBlocker = -1, notConvex = -2;

    /// Only the corners that are not convex can reach into an ear.
    static std::vector<int> dentsOf(const std::vector<Corner>& ring) {
        std::vector<int> dents;
        for (int i = 0; i < std::ssize(ring); ++i) {
            if (!isConvex(ring, i)) dents.push_back(i);
        }
        return dents;
    }

    static bool isConvex(const std::vector<Corner>& ring, int i) {
        return turn(ring[ring[i].previous], ring[i], ring[ring[i].next]) > 0;
    }

    /// The larger side of the box around the corner's triangle.
    double sizeOf(int tip) const {
        const Corner &b = ring_[tip], &a = ring_[b.previous], &c = ring_[b.next];
        const auto [lowX, highX] = std::minmax({a.x, b.x, c.x});
        const auto [lowY, highY] = std::minmax({a.y, b.y, c.y});
        return std::max(highX - lowX, highY - lowY);
    }

    void enqueue(int corner) { queue_.emplace(sizeOf(corner), corner); }

    /// A corner that lies in the tip's triangle, `notConvex`, or `noBlocker` for an ear.
    int earBlocker(int tip) {
        --budget_;
        if (!isConvex(ring_, tip)) return notConvex;
        const Corner &b = ring_[tip], &a = ring_[b.previous], &c = ring_[b.next];
        const auto [lowX, highX] = std::minmax({a.x, b.x, c.x});
        const auto [lowY, highY] = std::minmax({a.y, b.y, c.y});
        int blocker = noBlocker;
        dents_.everyInBox(lowX, lowY, highX, highY, [&](int dent) {
            --budget_;
            const Corner& p = ring_[dent];
            const auto isAt = [&](const Corner& q) { return p.x == q.x && p.y == q.y; };
            // A polygon with a slit to a hole passes twice through the slit's ends.
            if (p.clipped || p.x < lowX || p.x > highX || p.y < lowY || p.y > highY) return true;
            if (isAt(a) || isAt(b) || isAt(c)) return true;
            if (turn(a, b, p) < 0 || turn(b, c, p) < 0 || turn(c, a, p) < 0) return true;
            blocker = dent;
            return false;
        });
        return blocker;
    }

    std::array<int, 3> clip(int tip) {
        Corner& corner = ring_[tip];
        corner.clipped = true;
        ring_[corner.previous].next = corner.next;
        ring_[corner.next].previous = corner.previous;
        return {corner.previous, tip, corner.next};
    }

    std::vector<Corner> ring_;
    CornerGrid dents_;
    /// For each corner, those whose ear it was found in.
    std::vector<std::vector<int>> blocked_;
    /// Corners to test, smallest triangle first: clipping the small ears first keeps the new
    /// triangles small, and so the searches short.
    std::priority_queue<std::pair<double, int>, std::vector<std::pair<double, int>>, std::greater<>>
        queue_;
    std::int64_t budget_ = 0;
};

}  // namespace

std::vector<std::array<int, 3>> triangulatePolygon(std::span<const Host::Point3> corners) {
    if (corners.size() == 3) return {{0, 1, 2}};
    return EarClipper(corners).run();
}

}  // namespace Vitrane::Runner
