#pragma once

#include <array>

#include "geometry/maths/point.h"

namespace Host {
class Matrix3;
}

namespace Vitrane {

struct VNAffineParts;

/// A transform of row vectors: rows 0 to 2 are the images of the axes and row 3 is the translation.
/// `a * b` applies `a` first. "Pre" factors act before the matrix, "post" factors after it. Angles
/// are in radians.
class VNMatrix4 {
public:
    using Row = std::array<float, 4>;

    /// The identity.
    constexpr VNMatrix4() : VNMatrix4(true) {}
    /// The identity, or all zero.
    constexpr explicit VNMatrix4(bool identity) { *this = identity ? 1.0f : 0.0f; }
    /// `diagonal` on the diagonal, zero elsewhere.
    constexpr VNMatrix4& operator=(float diagonal) {
        rows_ = {};
        for (int i = 0; i < 4; ++i) rows_[i][i] = diagonal;
        return *this;
    }

    constexpr Row& operator[](int row) { return rows_[row]; }
    constexpr const Row& operator[](int row) const { return rows_[row]; }
    constexpr VNPoint3 getRow(int i) const { return {rows_[i][0], rows_[i][1], rows_[i][2]}; }
    /// Leaves column 3 as it is.
    constexpr void setRow(int i, const VNPoint3& v) { rows_[i] = {v.x, v.y, v.z, rows_[i][3]}; }

    VNMatrix4 operator*(const VNMatrix4& b) const;
    VNMatrix4& operator*=(const VNMatrix4& b) { return *this = *this * b; }

    constexpr VNPoint3 transformVector(const VNPoint3& v) const {
        return getRow(0) * v.x + getRow(1) * v.y + getRow(2) * v.z;
    }
    constexpr VNPoint3 transformPoint(const VNPoint3& p) const;

    constexpr bool operator==(const VNMatrix4&) const = default;

    // In these two comparisons a NaN equals anything.
    bool isIdentity() const;
    /// Ignores column 3.
    static bool equalsAffine(const VNMatrix4& a, const VNMatrix4& b);

    /// A singular matrix stays as it is, is reported on standard output, and gives false.
    bool invert();
    /// A singular matrix comes back unchanged.
    VNMatrix4 inverse() const;
    /// Of the linear part; negative for a mirror.
    constexpr float determinant() const { return getRow(0).dot(getRow(1).cross(getRow(2))); }

    Host::Matrix3 toMatrix3() const;
    /// Splits the linear part into rotation and stretch; never fails. See `affine_parts.h`.
    VNAffineParts decompose() const;

    // Setters replace the whole matrix.

    void setRotateX(float angle);
    void setRotateY(float angle);
    void setRotateZ(float angle);
    void setScale(const VNPoint3& scale);
    void setTranslate(const VNPoint3& offset);
    /// Turns by *minus* `angle` about the unit vector `axis`.
    void setAxisAngle(const VNPoint3& axis, float angle);
    /// The rotation that takes +Z onto *minus* the unit vector `d`; the identity when `d` is
    /// shorter than `tolerance`.
    void setRotationZTo(const VNPoint3& d, float tolerance = floatEpsilon);

    // Modifiers keep the rest.

    void preRotateX(float angle);
    void preScale(const VNPoint3& scale);
    void postRotateX(float angle);
    void postRotateY(float angle);
    void postRotateZ(float angle);
    void postScale(const VNPoint3& scale);
    void translate(const VNPoint3& offset) { setRow(3, getRow(3) + offset); }
    void setTranslationRow(const VNPoint3& offset) { setRow(3, offset); }
    /// Drops everything but the translation.
    void keepTranslation() { setTranslate(getRow(3)); }

private:
    std::array<Row, 4> rows_{};
};

/// The row (x, y, z, 1) times the matrix, without the product's fourth component.
constexpr VNPoint3 rowTimesMatrix(const VNPoint3& p, const VNMatrix4& matrix) {
    return matrix.transformVector(p) + matrix.getRow(3);
}

constexpr VNPoint3 VNMatrix4::transformPoint(const VNPoint3& p) const {
    return rowTimesMatrix(p, *this);
}

constexpr VNPoint3 operator*(const VNPoint3& p, const VNMatrix4& matrix) {
    return rowTimesMatrix(p, matrix);
}

}  // namespace Vitrane
