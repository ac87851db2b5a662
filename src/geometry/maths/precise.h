#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/maths/point.h"

/// Points in double precision. Meshes store floats, whose products a double holds without loss, so
/// the side on which a point lies is decided far more finely than the point itself is known.
namespace Vitrane {

struct Point2d {
    double x = 0, y = 0;

    bool operator==(const Point2d&) const = default;
    Point2d operator+(const Point2d& b) const { return {x + b.x, y + b.y}; }
    Point2d operator-(const Point2d& b) const { return {x - b.x, y - b.y}; }
    Point2d operator*(double s) const { return {x * s, y * s}; }
    double dot(const Point2d& b) const { return x * b.x + y * b.y; }
    double cross(const Point2d& b) const { return x * b.y - y * b.x; }
    double lengthSquared() const { return dot(*this); }
    double length() const { return std::sqrt(lengthSquared()); }
};

/// Twice the area of the triangle: positive when `p` lies to the left of the line from `a` to `b`.
inline double leftOf(const Point2d& a, const Point2d& b, const Point2d& p) {
    return (b - a).cross(p - a);
}

struct Point3d {
    double x = 0, y = 0, z = 0;

    Point3d() = default;
    Point3d(double x, double y, double z) : x(x), y(y), z(z) {}
    Point3d(const VNPoint3& p) : x(p.x), y(p.y), z(p.z) {}
    VNPoint3 rounded() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    Point3d operator-() const { return {-x, -y, -z}; }
    Point3d operator+(const Point3d& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Point3d operator-(const Point3d& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Point3d operator*(double s) const { return {x * s, y * s, z * s}; }
    Point3d& operator+=(const Point3d& b) { return *this = *this + b; }
    double dot(const Point3d& b) const { return x * b.x + y * b.y + z * b.z; }
    Point3d cross(const Point3d& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    double lengthSquared() const { return dot(*this); }
    double length() const { return std::sqrt(lengthSquared()); }
    /// The unit vector; a zero vector comes back unchanged.
    Point3d normalized() const {
        const double size = length();
        return size > 0 ? *this * (1 / size) : *this;
    }
};

/// The square of the distance from `p` to the segment from `a` to `b`, in the plane or in space.
template <class Point>
double distanceSquaredToSegment(const Point& p, const Point& a, const Point& b) {
    const Point side = b - a;
    const double length = side.lengthSquared();
    const double along = length > 0 ? std::clamp((p - a).dot(side) / length, 0.0, 1.0) : 0;
    return (p - (a + side * along)).lengthSquared();
}

/// Along the triangle's normal, and twice as long as its area.
inline Point3d areaVector(const Point3d& a, const Point3d& b, const Point3d& c) {
    return (b - a).cross(c - a);
}

/// Coordinates in a plane, as seen from the side that it faces: lengths are kept, and a loop that
/// winds about `facing` runs counter-clockwise.
class PlaneView {
public:
    /// A zero `facing` stands for +Z.
    PlaneView(const Point3d& facing, const Point3d& origin) : origin_(origin) {
        if (!(facing.lengthSquared() > 0)) return;
        const Point3d across = std::abs(facing.x) > std::abs(facing.z)
                                   ? Point3d(-facing.y, facing.x, 0)
                                   : Point3d(0, -facing.z, facing.y);
        right_ = across.normalized();
        up_ = facing.cross(across).normalized();
    }

    Point2d operator()(const Point3d& p) const {
        const Point3d offset = p - origin_;
        return {offset.dot(right_), offset.dot(up_)};
    }

private:
    Point3d origin_;
    Point3d right_{1, 0, 0};
    Point3d up_{0, 1, 0};
};

}  // namespace Vitrane
