#include "runner/files/polygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Ear clipping (Meisters, 1975) in the coordinate plane on which the polygon's shadow is largest.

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

class EarClipper {
public:
    explicit EarClipper(std::span<const Host::Point3> points) : ring_(flatten(points)) {
        for (int i = 0; i < std::ssize(ring_); ++i) {
            if (!isConvex(i)) dents_.emplace_back(ring_[i].x, i);
        }
        std::ranges::sort(dents_);
    }

    std::vector<std::array<int, 3>> run() {
        std::vector<std::array<int, 3>> triangles;
        int apex = 0;
        int left = std::ssize(ring_);
        for (int failures = 0; !dents_.empty() && left > 3 && failures < left;) {
            const int tip = ring_[apex].next;
            if (isEar(tip)) {
                triangles.push_back(clip(tip));
                --left;
                failures = 0;
            } else {
                ++failures;
            }
            // Moving on after an ear too keeps the triangles small, and so the searches short.
            apex = ring_[apex].next;
        }
        for (; left > 2; --left) triangles.push_back(clip(ring_[apex].next));
        return triangles;
    }

private:
    bool isConvex(int i) const {
        return turn(ring_[ring_[i].previous], ring_[i], ring_[ring_[i].next]) > 0;
    }

    bool isEar(int tip) const {
        if (!isConvex(tip)) return false;
        const Corner &b = ring_[tip], &a = ring_[b.previous], &c = ring_[b.next];
        const auto [low, high] = std::minmax({a.x, b.x, c.x});
        for (auto dent = std::ranges::lower_bound(dents_, std::pair(low, 0));
             dent != dents_.end() && dent->first <= high; ++dent) {
            const Corner& p = ring_[dent->second];
            const auto isAt = [&](const Corner& q) { return p.x == q.x && p.y == q.y; };
            // A polygon with a slit to a hole passes twice through the slit's ends.
            if (p.clipped || isAt(a) || isAt(b) || isAt(c)) continue;
            if (turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0) return false;
        }
        return true;
    }

    std::array<int, 3> clip(int tip) {
        Corner& corner = ring_[tip];
        corner.clipped = true;
        ring_[corner.previous].next = corner.next;
        ring_[corner.next].previous = corner.previous;
        return {corner.previous, tip, corner.next};
    }

    std::vector<Corner> ring_;
    /// The corners that are not convex, by x. Only they can reach into an ear.
    std::vector<std::pair<double, int>> dents_;
};

}  // namespace

std::vector<std::array<int, 3>> triangulatePolygon(std::span<const Host::Point3> corners) {
    if (corners.size() == 3) return {{0, 1, 2}};
    return EarClipper(corners).run();
}

}  // namespace Vitrane::Runner
