#pragma once

#include <array>
#include <span>

#include "platform/host/maths/point3.h"

namespace Host {

/// A rotation, as a unit quaternion. A new one turns nothing.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    bool operator==(const Quat&) const = default;
};

/// An affine transform of row vectors: the three axes, then the translation. `a * b` applies `a`
/// first. A new matrix is the identity.
struct Matrix3 {
    std::array<Point3, 4> rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};

    Point3 GetRow(int row) const { return rows[row]; }
    void SetRow(int row, Point3 value) { rows[row] = value; }
    Point3 GetTrans() const { return rows[3]; }
    void SetTrans(Point3 translation) { rows[3] = translation; }

    void NoTrans() { rows[3] = {}; }
    /// Makes the axes those of the identity and keeps the translation.
    void NoRot() { SetTranslate(GetTrans()); }
    /// Becomes a pure translation.
    void SetTranslate(Point3 translation) {
        *this = {};
        SetTrans(translation);
    }
    /// Scales the results of the transform along x, y and z; the translation stays as it is.
    void Scale(Point3 factors) {
        for (int row = 0; row < 3; ++row) rows[row] = rows[row] * factors;
    }

    Point3 VectorTransform(Point3 v) const { return rows[0] * v.x + rows[1] * v.y + rows[2] * v.z; }
    Point3 PointTransform(Point3 p) const { return VectorTransform(p) + rows[3]; }
    void TransformPoints(std::span<Point3> points) const {
        for (Point3& p : points) p = PointTransform(p);
    }

    /// Whether the transform mirrors.
    bool Parity() const;

    bool operator==(const Matrix3&) const = default;
};

inline Point3 operator*(Point3 p, const Matrix3& m) {
    return m.PointTransform(p);
}

Matrix3 operator*(const Matrix3& first, const Matrix3& second);

/// The identity when the matrix has no inverse.
Matrix3 Inverse(const Matrix3& m);

/// The transform that keeps normals upright on a surface transformed by `m`. It does not keep
/// their length.
Matrix3 NormalMatrix(const Matrix3& m);

Matrix3 TransMatrix(Point3 translation);
Matrix3 ScaleMatrix(Point3 factors);
Matrix3 RotationMatrix(Quat rotation);

/// The turn by `radians` about `axis`, anticlockwise as seen from its tip.
Quat QFromAngAxis(float radians, Point3 axis);
/// The turn about x, then y, then z, by the three angles in radians.
Quat EulerToQuat(Point3 radians);

/// A transform taken apart: scale by `k` along the axes turned by `u`, multiply by the sign `f`,
/// turn by `q`, move by `t`.
struct AffineParts {
    Point3 t;
    Quat q;
    Quat u;
    Point3 k{1, 1, 1};  ///< Never negative.
    float f = 1;
};

/// Polar decomposition. Of the possible `u` it takes one near the identity, so that a transform
/// without shear gives the lengths of its own three axes as `k`.
AffineParts decomp_affine(const Matrix3& m);

}  // namespace Host
