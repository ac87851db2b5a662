/*
 * Fits a perspective view to a set of points in two passes: the first finds their centre and
 * radius in the world, the second projects them at zoom 1 to learn how large they appear, and zoom
 * and shift follow from that. `project` therefore already runs inside the constructor, and needs
 * `centre_` and `radius_` set by then.
 */
#include "runner/pictures/camera.h"

#include <algorithm>
#include <cmath>

namespace Vitrane::Runner {
namespace {

using Host::Point3;

constexpr float eyeDistance = 5;     // In radii of the framed points.
constexpr float filledShare = 0.9f;  // Of the picture's width or height.

const Point3 towardsEye = Host::Normalize({0.46f, 0.33f, 0.82f});
const Point3 right = Host::Normalize(CrossProd(Point3{0, 1, 0}, towardsEye));
const Point3 down = CrossProd(right, towardsEye);

}  // namespace

Camera::Camera(std::span<const Point3> points, int width, int height) {
    Host::Box3 box;
    for (const Point3 point : points) {
        if (IsFinite(point)) box += point;
    }
    if (box.IsEmpty()) box += Point3{};
    double half[3];
    for (int axis = 0; axis < 3; ++axis) {
        half[axis] = (double{box.pmax[axis]} - box.pmin[axis]) / 2;
        centre_[axis] = box.pmin[axis] + half[axis];
    }
    // A single point has radius 0 and keeps the default of 1, since `project` divides by it.
    if (const double radius = std::hypot(half[0], half[1], half[2]); radius > 0) radius_ = radius;

    Host::Box3 seen;
    for (const Point3 point : points) {
        if (IsFinite(point)) seen += project(point);
    }
    if (seen.IsEmpty()) seen += Point3{};
    // Keeps the zoom finite when the points cover no width or height.
    constexpr float leastExtent = 0.1f;
    zoom_ = filledShare * std::min(width / std::max(seen.Width().x, leastExtent),
                                   height / std::max(seen.Width().y, leastExtent));
    shift_ = Point3{width / 2.0f, height / 2.0f, 0} - seen.Center() * zoom_;
}

Point3 Camera::project(Point3 world) const {
    Point3 unit;
    for (int axis = 0; axis < 3; ++axis) {
        unit[axis] = static_cast<float>((world[axis] - centre_[axis]) / radius_);
    }
    const Point3 seen = turn(unit);
    // Framed points have z within -1..1 here, so the factor runs from 5/6 for the farthest to 5/4
    // for the nearest.
    return seen * (zoom_ * eyeDistance / (eyeDistance - seen.z)) + shift_;
}

Point3 Camera::turn(Point3 direction) {
    return {DotProd(direction, right), DotProd(direction, down), DotProd(direction, towardsEye)};
}

}  // namespace Vitrane::Runner
