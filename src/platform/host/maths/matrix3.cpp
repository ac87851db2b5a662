#include "platform/host/maths/matrix3.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Host {
namespace {

// Inverses and decompositions are worked out in double precision, where the products of floats
// neither overflow nor cancel.
using Vector = std::array<double, 3>;
using Axes = std::array<Vector, 3>;

constexpr Axes identityAxes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Vector widen(Point3 p) {
    return {p.x, p.y, p.z};
}

Point3 narrow(const Vector& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

Axes axesOf(const Matrix3& m) {
    return {widen(m.rows[0]), widen(m.rows[1]), widen(m.rows[2])};
}

Matrix3 matrixOf(const Axes& axes, const Vector& translation = {}) {
    return {{narrow(axes[0]), narrow(axes[1]), narrow(axes[2]), narrow(translation)}};
}

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector scaled(const Vector& v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}

Vector unit(const Vector& v) {
    return scaled(v, 1 / std::sqrt(dot(v, v)));
}

double determinant(const Axes& a) {
    return dot(a[0], cross(a[1], a[2]));
}

Axes transposed(const Axes& a) {
    return {
        {{a[0][0], a[1][0], a[2][0]}, {a[0][1], a[1][1], a[2][1]}, {a[0][2], a[1][2], a[2][2]}}};
}

Vector times(const Vector& v, const Axes& a) {
    const Axes columns = transposed(a);
    return {dot(v, columns[0]), dot(v, columns[1]), dot(v, columns[2])};
}

Axes cofactors(const Axes& a, double scale) {
    return {scaled(cross(a[1], a[2]), scale), scaled(cross(a[2], a[0]), scale),
            scaled(cross(a[0], a[1]), scale)};
}

Quat quatOf(const Axes& r) {
    // Row i of this symmetric table is the quaternion times four times its component i. The row
    // with the largest diagonal entry is the best conditioned.
    const double xy = r[0][1] + r[1][0], xz = r[0][2] + r[2][0], yz = r[1][2] + r[2][1];
    const double xw = r[1][2] - r[2][1], yw = r[2][0] - r[0][2], zw = r[0][1] - r[1][0];
    const double table[4][4] = {{1 + r[0][0] - r[1][1] - r[2][2], xy, xz, xw},
                                {xy, 1 - r[0][0] + r[1][1] - r[2][2], yz, yw},
                                {xz, yz, 1 - r[0][0] - r[1][1] + r[2][2], zw},
                                {xw, yw, zw, 1 + r[0][0] + r[1][1] + r[2][2]}};
    int best = 3;
    for (int i = 0; i < 3; ++i)
        if (table[i][i] > table[best][best]) best = i;
    const auto component = [&](int i) {
        return static_cast<float>(table[best][i] / (2 * std::sqrt(table[best][best])));
    };
    return {component(0), component(1), component(2), component(3)};
}

// One-sided Jacobi: turns pairs of rows, by the smaller of the possible angles, until all three
// are at right angles. Returns the product of the turns.
Axes orthogonaliseRows(Axes& rows) {
    // Shear below the rounding of a float is noise, and must not swap the axes about.
    constexpr double rightAngleCosine = 1e-6;
    constexpr int maxSweeps = 16;

    Axes turns = identityAxes;
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        for (const auto& [i, j] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
            const double ii = dot(rows[i], rows[i]), jj = dot(rows[j], rows[j]);
            const double ij = dot(rows[i], rows[j]);
            if (!(std::abs(ij) > rightAngleCosine * std::sqrt(ii * jj))) continue;

            const double angle = 0.5 * std::atan(2 * ij / (ii - jj));
            const double c = std::cos(angle), s = std::sin(angle);
            for (Axes* axes : {&rows, &turns}) {
                for (int k = 0; k < 3; ++k) {
                    const double a = (*axes)[i][k], b = (*axes)[j][k];
                    (*axes)[i][k] = c * a + s * b;
                    (*axes)[j][k] = c * b - s * a;
                }
            }
        }
    }
    return turns;
}

// The right-handed unit frame along perpendicular rows, of which any may have no length.
Axes frameAlong(const Axes& rows) {
    const Vector lengths{dot(rows[0], rows[0]), dot(rows[1], rows[1]), dot(rows[2], rows[2])};
    const int first = static_cast<int>(std::ranges::max_element(lengths) - lengths.begin());
    if (!(lengths[first] > 0)) return identityAxes;
    const int second = (first + 1) % 3, third = (first + 2) % 3;

    Axes frame;
    frame[first] = unit(rows[first]);
    Vector across =
        lengths[second] >= lengths[third] ? cross(frame[first], rows[second]) : rows[third];
    for (int axis = second; !(dot(across, across) > 0) && axis < second + 3; ++axis)
        across = cross(frame[first], identityAxes[axis % 3]);
    frame[third] = unit(across);
    frame[second] = cross(frame[third], frame[first]);
    return frame;
}

}  // namespace

bool Matrix3::Parity() const {
    return determinant(axesOf(*this)) < 0;
}

Matrix3 operator*(const Matrix3& first, const Matrix3& second) {
    return {{second.VectorTransform(first.rows[0]), second.VectorTransform(first.rows[1]),
             second.VectorTransform(first.rows[2]), second.PointTransform(first.rows[3])}};
}

Matrix3 Inverse(const Matrix3& m) {
    const Axes axes = axesOf(m);
    const double det = determinant(axes);
    if (!std::isnormal(det)) return {};
    const Axes inverse = transposed(cofactors(axes, 1 / det));
    return matrixOf(inverse, times(widen(-m.GetTrans()), inverse));
}

Matrix3 NormalMatrix(const Matrix3& m) {
    const Axes axes = axesOf(m);
    const double size = dot(axes[0], axes[0]) + dot(axes[1], axes[1]) + dot(axes[2], axes[2]);
    if (!(size > 0)) return {};
    return matrixOf(cofactors(axes, (m.Parity() ? -3 : 3) / size));
}

Matrix3 TransMatrix(Point3 translation) {
    Matrix3 m;
    m.SetTrans(translation);
    return m;
}

Matrix3 ScaleMatrix(Point3 factors) {
    return {{{{factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}, {}}}};
}

Matrix3 RotationMatrix(Quat rotation) {
    const double x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const double norm = x * x + y * y + z * z + w * w;
    if (!(norm > 0)) return {};
    const double s = 2 / norm;
    return matrixOf({{{1 - s * (y * y + z * z), s * (x * y + z * w), s * (x * z - y * w)},
                      {s * (x * y - z * w), 1 - s * (x * x + z * z), s * (y * z + x * w)},
                      {s * (x * z + y * w), s * (y * z - x * w), 1 - s * (x * x + y * y)}}});
}

Quat QFromAngAxis(float radians, Point3 axis) {
    const Point3 v = Normalize(axis) * std::sin(radians / 2);
    return {v.x, v.y, v.z, std::cos(radians / 2)};
}

Quat EulerToQuat(Point3 radians) {
    return quatOf(axesOf(RotationMatrix(QFromAngAxis(radians.x, {1, 0, 0})) *
                         RotationMatrix(QFromAngAxis(radians.y, {0, 1, 0})) *
                         RotationMatrix(QFromAngAxis(radians.z, {0, 0, 1}))));
}

AffineParts decomp_affine(const Matrix3& m) {
    AffineParts parts{.t = m.GetTrans(), .f = m.Parity() ? -1.f : 1.f};
    Axes rows = axesOf(m);
    for (Vector& row : rows) row = scaled(row, parts.f);

    // turns * m = diag(k) * frame, so m = (turns' * diag(k) * turns) * (turns' * frame).
    const Axes turns = orthogonaliseRows(rows);
    const Axes frame = frameAlong(rows);
    Axes rotation = transposed(turns);
    for (int i = 0; i < 3; ++i) {
        parts.k[i] = static_cast<float>(std::sqrt(dot(rows[i], rows[i])));
        rotation[i] = times(rotation[i], frame);
    }
    parts.u = quatOf(turns);
    parts.q = quatOf(rotation);
    return parts;
}

}  // namespace Host
