#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Host {

/// A point or a vector.
struct Point3 {
    float x = 0, y = 0, z = 0;

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Point3 operator-() const { return {-x, -y, -z}; }
    constexpr Point3 operator+(Point3 p) const { return {x + p.x, y + p.y, z + p.z}; }
    constexpr Point3 operator-(Point3 p) const { return {x - p.x, y - p.y, z - p.z}; }
    /// Component by component.
    constexpr Point3 operator*(Point3 p) const { return {x * p.x, y * p.y, z * p.z}; }
    constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Point3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Point3& operator+=(Point3 p) { return *this = *this + p; }
    constexpr Point3& operator-=(Point3 p) { return *this = *this - p; }
    constexpr bool operator==(const Point3&) const = default;
};

constexpr float DotProd(Point3 a, Point3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Point3 CrossProd(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(Point3 p) {
    const double x = p.x, y = p.y, z = p.z;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

inline bool IsFinite(Point3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// The zero vector stays as it is.
inline Point3 Normalize(Point3 p) {
    const float length = Length(p);
    return length > 0 ? p / length : p;
}

/// An axis-aligned box. A new box is empty.
struct Box3 {
    static constexpr float huge = std::numeric_limits<float>::max();

    Point3 pmin{huge, huge, huge};
    Point3 pmax{-huge, -huge, -huge};

    constexpr bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
    constexpr Point3 Center() const { return (pmin + pmax) * 0.5f; }
    constexpr Point3 Width() const { return pmax - pmin; }

    /// Grows to hold the point.
    constexpr Box3& operator+=(Point3 p) { return *this += Box3{p, p}; }
    /// Grows to hold the other box.
    constexpr Box3& operator+=(const Box3& box) {
        for (int axis = 0; axis < 3; ++axis) {
            pmin[axis] = std::min(pmin[axis], box.pmin[axis]);
            pmax[axis] = std::max(pmax[axis], box.pmax[axis]);
        }
        return *this;
    }
    constexpr bool operator==(const Box3&) const = default;
};

}  // namespace Host
