#pragma once

#include <cmath>
#include <limits>

namespace Vitrane {

/// The fixed tolerance of the geometry core: lengths up to this count as zero.
inline constexpr float floatEpsilon = std::numeric_limits<float>::epsilon();
inline constexpr float pi = 3.1415927f;
inline constexpr float halfPi = 1.5707964f;

/// A point or a vector.
struct VNPoint3 {
    float x = 0, y = 0, z = 0;

    constexpr VNPoint3() = default;
    constexpr explicit VNPoint3(float all) : x(all), y(all), z(all) {}
    constexpr VNPoint3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float getX() const { return x; }
    constexpr float getY() const { return y; }
    constexpr float getZ() const { return z; }
    constexpr void set(float newX, float newY, float newZ) { *this = {newX, newY, newZ}; }
    /// Gives `axis` back.
    constexpr int setComponent(int axis, float value) {
        (*this)[axis] = value;
        return axis;
    }

    constexpr bool operator==(const VNPoint3&) const = default;

    constexpr VNPoint3 operator-() const { return {-x, -y, -z}; }
    constexpr VNPoint3 operator+(const VNPoint3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr VNPoint3 operator-(const VNPoint3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr VNPoint3 operator*(const VNPoint3& b) const { return {x * b.x, y * b.y, z * b.z}; }
    constexpr VNPoint3 operator/(const VNPoint3& b) const { return {x / b.x, y / b.y, z / b.z}; }
    constexpr VNPoint3 operator*(float s) const { return {x * s, y * s, z * s}; }
    /// Multiplies by the reciprocal.
    constexpr VNPoint3 operator/(float s) const { return *this * (1 / s); }
    constexpr VNPoint3& operator+=(const VNPoint3& b) { return *this = *this + b; }
    constexpr VNPoint3& operator-=(const VNPoint3& b) { return *this = *this - b; }
    constexpr VNPoint3& operator*=(float s) { return *this = *this * s; }

    constexpr float dot(const VNPoint3& b) const { return x * b.x + y * b.y + z * b.z; }
    constexpr VNPoint3 cross(const VNPoint3& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    constexpr float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// The unit vector; a zero vector comes back unchanged.
    VNPoint3 normalized() const {
        const float size = length();
        return size > 0 ? *this / size : *this;
    }
    /// Scales to unit length when longer than `eps`, and says whether it did.
    bool normalize(float eps) {
        const float size = length();
        if (!(size > eps)) return false;
        *this = *this / size;
        return true;
    }

    // Ties keep the lower axis.

    constexpr int maxComponentIndex() const {
        const int leader = y > x ? 1 : 0;
        return z > (*this)[leader] ? 2 : leader;
    }
    constexpr int minComponentIndex() const { return (-*this).maxComponentIndex(); }
    int maxAbsComponentIndex() const {
        return VNPoint3(std::abs(x), std::abs(y), std::abs(z)).maxComponentIndex();
    }

    constexpr float maxComponent() const { return (*this)[maxComponentIndex()]; }
    constexpr float minComponent() const { return (*this)[minComponentIndex()]; }
    /// Never negative.
    float maxAbsComponent() const { return std::abs((*this)[maxAbsComponentIndex()]); }
};

constexpr VNPoint3 operator*(float s, const VNPoint3& p) {
    return p * s;
}

/// A point or a vector in the plane of a cap.
struct VNPoint2 {
    float x = 0, y = 0;

    constexpr VNPoint2() = default;
    constexpr VNPoint2(float x, float y) : x(x), y(y) {}

    constexpr void set(float newX, float newY) { *this = {newX, newY}; }
    constexpr bool operator==(const VNPoint2&) const = default;
    constexpr VNPoint2 operator+(const VNPoint2& b) const { return {x + b.x, y + b.y}; }
    constexpr VNPoint2 operator-(const VNPoint2& b) const { return {x - b.x, y - b.y}; }
    constexpr float dot(const VNPoint2& b) const { return x * b.x + y * b.y; }
    float length() const { return std::sqrt(dot(*this)); }
};

/// A triangle, prepared so that many points can be weighed against it.
template <class Point>
struct BarycentricFrame {
    Point e0, e1;  ///< From the first corner to the second and the third.
    float d00, d01, d11, denom;

    constexpr BarycentricFrame(const Point& a, const Point& b, const Point& c)
        : e0(b - a),
          e1(c - a),
          d00(e0.dot(e0)),
          d01(e0.dot(e1)),
          d11(e1.dot(e1)),
          denom(d00 * d11 - d01 * d01) {}

    /// The corners' weights for the point at `offset` from the first corner; all zero when the
    /// triangle has no area.
    constexpr VNPoint3 weights(const Point& offset) const {
        if (denom == 0) return {};
        const float d20 = offset.dot(e0), d21 = offset.dot(e1);
        const float reciprocal = 1 / denom;
        const float v = (d20 * d11 - d21 * d01) * reciprocal;
        const float w = (d21 * d00 - d20 * d01) * reciprocal;
        return {1 - v - w, v, w};
    }
};

/// The weights (u, v, w) with p = u a + v b + w c; all zero when the triangle has no area.
constexpr VNPoint3 barycentricCoords(const VNPoint3& a, const VNPoint3& b, const VNPoint3& c,
                                     const VNPoint3& p) {
    return BarycentricFrame(a, b, c).weights(p - a);
}

constexpr BarycentricFrame<VNPoint2> prepareBarycentric2D(const VNPoint2& a, const VNPoint2& b,
                                                          const VNPoint2& c) {
    return {a, b, c};
}

/// `offset` is the point minus the triangle's first corner.
constexpr VNPoint3 barycentric2D(const BarycentricFrame<VNPoint2>& frame, const VNPoint2& offset) {
    return frame.weights(offset);
}

}  // namespace Vitrane
