/*
 * Builds, combines and inverts transforms of row vectors. The setters assign a freshly built
 * matrix, while the modifiers multiply such a matrix onto the present one, on the left for "pre"
 * and on the right for "post". Inversion works on a copy in doubles and overwrites the matrix only
 * once the whole result is known to fit.
 */
#include "geometry/maths/matrix.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/host/maths/matrix3.h"

namespace Vitrane {
namespace {

enum Axis { X, Y, Z };

// Turns axis `from` towards axis `to`, the next two in cyclic order. About Z these are 0 and 1, so
// a quarter turn takes +X to +Y.
VNMatrix4 rotationAbout(Axis axis, float angle) {
    const int from = (axis + 1) % 3, to = (axis + 2) % 3;
    VNMatrix4 m;
    m[from][from] = m[to][to] = std::cos(angle);
    m[from][to] = std::sin(angle);
    m[to][from] = -m[from][to];
    return m;
}

VNMatrix4 scaling(const VNPoint3& scale) {
    VNMatrix4 m;
    for (int axis = 0; axis < 3; ++axis) m[axis][axis] = scale[axis];
    return m;
}

// `std::islessgreater` is false when either side is a NaN, so only ordered, unequal values make
// the matrices differ.
bool columnsAgree(const VNMatrix4& a, const VNMatrix4& b, int columns) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (std::islessgreater(a[row][column], b[row][column])) return false;
        }
    }
    return true;
}

/// Gauss-Jordan elimination with partial pivoting. Nothing when a pivot vanishes or the inverse
/// does not fit in floats.
std::optional<VNMatrix4> eliminate(const VNMatrix4& m) {
    // The left half starts as the matrix and the right half as the identity. The row steps that
    // turn the left into the identity turn the right into the inverse.
    std::array<std::array<double, 8>, 4> rows{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) rows[row][column] = m[row][column];
        rows[row][4 + row] = 1;
    }
    for (int k = 0; k < 4; ++k) {
        int best = k;
        for (int row = k + 1; row < 4; ++row) {
            // The largest entry left in the column becomes the pivot, which keeps rounding errors
            // small and copes with a zero on the diagonal.
            if (std::abs(rows[row][k]) > std::abs(rows[best][k])) best = row;
        }
        std::swap(rows[k], rows[best]);
        const double pivot = rows[k][k];
        // Written as a negation so that a NaN pivot is refused too.
        if (!(std::abs(pivot) > 0)) return std::nullopt;
        for (double& value : rows[k]) value /= pivot;
        for (int row = 0; row < 4; ++row) {
            if (row == k) continue;
            // Copied first, because the loop below overwrites this entry in its first step. It can
            // start at `k`, since the pivot row is already zero further left.
            const double factor = rows[row][k];
            for (int column = k; column < 8; ++column)
                rows[row][column] -= factor * rows[k][column];
        }
    }

    VNMatrix4 inverse;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double value = rows[row][4 + column];
            // Also refuses NaN and infinity, before the cast to float.
            if (!(std::abs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
            inverse[row][column] = static_cast<float>(value);
        }
    }
    return inverse;
}

}  // namespace

VNMatrix4 VNMatrix4::operator*(const VNMatrix4& b) const {
    // Starts from zero because the loop adds to each entry.
    VNMatrix4 product(false);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            for (int k = 0; k < 4; ++k) product[row][column] += rows_[row][k] * b[k][column];
        }
    }
    return product;
}

bool VNMatrix4::isIdentity() const {
    return columnsAgree(*this, VNMatrix4(true), 4);
}

bool VNMatrix4::equalsAffine(const VNMatrix4& a, const VNMatrix4& b) {
    return columnsAgree(a, b, 3);
}

bool VNMatrix4::invert() {
    const std::optional<VNMatrix4> result = eliminate(*this);
    if (!result) {
        std::puts("Matrix singular in solver.");
        return false;
    }
    *this = *result;
    return true;
}

VNMatrix4 VNMatrix4::inverse() const {
    VNMatrix4 copy = *this;
    copy.invert();
    return copy;
}

Host::Matrix3 VNMatrix4::toMatrix3() const {
    Host::Matrix3 m;
    // All four rows are copied, so the translation comes along; only column 3 is dropped.
    for (int row = 0; row < 4; ++row) m.SetRow(row, {rows_[row][0], rows_[row][1], rows_[row][2]});
    return m;
}

void VNMatrix4::setRotateX(float angle) {
    *this = rotationAbout(X, angle);
}

void VNMatrix4::setRotateY(float angle) {
    *this = rotationAbout(Y, angle);
}

void VNMatrix4::setRotateZ(float angle) {
    *this = rotationAbout(Z, angle);
}

void VNMatrix4::setScale(const VNPoint3& scale) {
    *this = scaling(scale);
}

void VNMatrix4::setTranslate(const VNPoint3& offset) {
    *this = VNMatrix4(true);
    setRow(3, offset);
}

void VNMatrix4::setAxisAngle(const VNPoint3& axis, float angle) {
    // About +Z a quarter turn makes row 0 equal (0, -1, 0), so +X goes to -Y, against the sense of
    // `rotationAbout`.
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const auto [x, y, z] = axis;
    *this = VNMatrix4(true);
    setRow(0, {t * x * x + c, t * x * y - s * z, s * y + t * x * z});
    setRow(1, {s * z + t * x * y, t * y * y + c, t * z * y - s * x});
    setRow(2, {t * x * z - s * y, s * x + t * z * y, t * z * z + c});
}

void VNMatrix4::setRotationZTo(const VNPoint3& d, float tolerance) {
    // The cross product of +Z and `d`: at right angles to both, and for a unit `d` as long as the
    // sine of the angle between them.
    VNPoint3 axis(-d.y, d.x, 0);
    const float sine = axis.length();
    if (sine < tolerance) {
        if (std::abs(d.z) < tolerance) {
            *this = VNMatrix4(true);
            return;
        }
        // `d` lies along Z, so the cross product gives no usable axis and X serves. For `d` = +Z
        // the angle below is a half turn, for -Z it is zero.
        axis = {1, 0, 0};
    }
    // An arcsine would lose half its digits near a quarter turn.
    setAxisAngle(axis.normalized(), std::atan2(sine, -d.z));
}

void VNMatrix4::preRotateX(float angle) {
    *this = rotationAbout(X, angle) * *this;
}

void VNMatrix4::preScale(const VNPoint3& scale) {
    *this = scaling(scale) * *this;
}

void VNMatrix4::postRotateX(float angle) {
    *this *= rotationAbout(X, angle);
}

void VNMatrix4::postRotateY(float angle) {
    *this *= rotationAbout(Y, angle);
}

void VNMatrix4::postRotateZ(float angle) {
    *this *= rotationAbout(Z, angle);
}

void VNMatrix4::postScale(const VNPoint3& scale) {
    *this *= scaling(scale);
}

}  // namespace Vitrane
