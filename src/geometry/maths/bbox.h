#pragma once

#include <limits>

#include "geometry/maths/point.h"

namespace Vitrane {

class VNMatrix4;

/// The points origin + t · direction. The direction may have any length.
struct VNRay {
    VNPoint3 origin;
    VNPoint3 direction;
};

/// An axis-aligned box; empty unless given corners, whose order is not checked.
struct VNBBox {
    VNPoint3 min{std::numeric_limits<float>::max()};
    VNPoint3 max{-std::numeric_limits<float>::max()};

    constexpr VNBBox() = default;
    constexpr VNBBox(const VNPoint3& min, const VNPoint3& max) : min(min), max(max) {}

    constexpr bool operator==(const VNBBox&) const = default;
    constexpr void set(const VNPoint3& newMin, const VNPoint3& newMax) { *this = {newMin, newMax}; }
    constexpr void setEmpty() { *this = {}; }

    /// A box that holds a NaN is empty too.
    constexpr bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    constexpr VNPoint3 size() const { return max - min; }
    constexpr VNPoint3 center() const { return (min + max) * 0.5f; }
    /// The magnitude that decides how coarse floats are within the box.
    float largestCoordinate() const { return higher(min.maxAbsComponent(), max.maxAbsComponent()); }

    /// Bounds included.
    constexpr bool contains(const VNPoint3& p) const { return overlaps({p, p}); }
    /// Touching counts.
    constexpr bool overlaps(const VNBBox& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y &&
               min.z <= b.max.z && b.min.z <= max.z;
    }

    /// A NaN coordinate makes the box empty for good.
    constexpr void expand(const VNPoint3& p) { expand({p, p}); }
    constexpr void expand(const VNBBox& b) {
        min = {lower(min.x, b.min.x), lower(min.y, b.min.y), lower(min.z, b.min.z)};
        max = {higher(max.x, b.max.x), higher(max.y, b.max.y), higher(max.z, b.max.z)};
    }
    /// The box with every side moved outwards by `margin`.
    constexpr VNBBox padded(float margin) const {
        return {min - VNPoint3(margin), max + VNPoint3(margin)};
    }

    /// The box around the eight transformed corners.
    VNBBox transformed(const VNMatrix4& matrix) const;
    void transform(const VNMatrix4& matrix) { *this = transformed(matrix); }

    /// Where the ray enters and leaves the box's slabs, and whether it does so ahead of its origin.
    /// An axis along which the ray does not move is not tested; a zero ray writes nothing.
    bool intersectRay(const VNRay& ray, float& tNear, float& tFar) const;

private:
    static constexpr float lower(float held, float v) { return v < held || v != v ? v : held; }
    static constexpr float higher(float held, float v) { return v > held ? v : held; }
};

}  // namespace Vitrane
