/*
 * Turns splines into polylines once, on construction, and stores the running length beside each
 * point. A point at a share of the length is then found by binary search and a linear blend
 * between its two neighbours, so curved segments are approximated.
 */
#include "platform/host/objects/shape.h"

#include <algorithm>

#include "platform/host/animation/track.h"

namespace Host {
namespace {

constexpr int stepsPerCurvedSegment = 64;

// Appends the points of a segment, all but its start.
void appendSegment(const Knot& from, const Knot& to, std::vector<Point3>& points) {
    // With both handles zero the segment is a line, and its end point alone is enough.
    const bool curved = from.out != Point3{} || to.in != Point3{};
    const Point3 first = from.point + from.out, second = to.point + to.in;
    for (int step = 1; curved && step < stepsPerCurvedSegment; ++step) {
        const float u = static_cast<float>(step) / stepsPerCurvedSegment, v = 1 - u;
        points.push_back(from.point * (v * v * v) + first * (3 * v * v * u) +
                         second * (3 * v * u * u) + to.point * (u * u * u));
    }
    points.push_back(to.point);
}

std::vector<Point3> flatten(const Spline& spline) {
    const std::vector<Knot>& knots = spline.knots;
    if (knots.empty()) return {Point3{}};
    std::vector<Point3> points{knots.front().point};
    for (std::size_t i = 1; i < knots.size(); ++i) appendSegment(knots[i - 1], knots[i], points);
    // The closing segment repeats the first knot's point at the end, so that its length counts
    // too.
    if (spline.closed) appendSegment(knots.back(), knots.front(), points);
    return points;
}

}  // namespace

BezierShape::BezierShape(const std::vector<Spline>& splines) {
    for (const Spline& spline : splines) {
        Curve curve{.points = flatten(spline), .distances = {0}, .closed = spline.closed};
        for (std::size_t i = 1; i < curve.points.size(); ++i)
            curve.distances.push_back(curve.distances.back() +
                                      Length(curve.points[i] - curve.points[i - 1]));
        curves_.push_back(std::move(curve));
    }
}

float BezierShape::LengthOfCurve(int spline) const {
    return static_cast<float>(curves_[spline].distances.back());
}

Point3 BezierShape::InterpCurve3D(int spline, float u) const {
    const auto& [points, distances, closed] = curves_[spline];
    const double distance = u * distances.back();
    // The negated test also sends a NaN `u` to the start, along with splines of no length.
    if (!(distance > 0)) return points.front();
    if (distance >= distances.back()) return points.back();

    // Taking the first distance strictly above the target keeps the divisor above zero even where
    // points coincide. With distances 0, 3, 3, 7 and a target of 3, `next` is 3, and the blend
    // starts at the second 3 with share 0.
    const auto next = std::ranges::upper_bound(distances, distance) - distances.begin();
    return blend(points[next - 1], points[next],
                 (distance - distances[next - 1]) / (distances[next] - distances[next - 1]));
}

}  // namespace Host
