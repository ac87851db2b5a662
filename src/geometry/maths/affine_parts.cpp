// The polar decomposition A = Q S, by way of the singular values: one-sided Jacobi rotations
// (Hestenes) find the axes U that A keeps at right angles. With A U = W K, Q = W Uᵀ and S = U K Uᵀ.

#include "geometry/maths/affine_parts.h"

#include <algorithm>
#include <array>
#include <functional>

#include "geometry/maths/precise.h"

namespace Vitrane {
namespace {

/// A 3x3 matrix as its columns.
using Frame = std::array<Point3d, 3>;

const Frame coordinateAxes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double determinant(const Frame& m) {
    return m[0].dot(m[1].cross(m[2]));
}

/// Turns pairs of `axes`, and their `images` with them, until the images are at right angles.
void findStretchAxes(Frame& axes, Frame& images) {
    constexpr int maxSweeps = 20;
    constexpr double rightAngle = 1e-14;
    for (int step = 0; step < 3 * maxSweeps; ++step) {
        const int i = step % 3, j = (i + 1) % 3;
        const double ii = images[i].dot(images[i]), jj = images[j].dot(images[j]);
        const double ij = images[i].dot(images[j]);
        if (!(std::abs(ij) > rightAngle * std::sqrt(ii * jj))) continue;
        // The smaller of the two turns: the larger swaps the axes, and a pair might never come up.
        const double angle = 0.5 * std::atan2(ii < jj ? -2 * ij : 2 * ij, std::abs(ii - jj));
        const double c = std::cos(angle), s = std::sin(angle);
        for (Frame* frame : {&axes, &images}) {
            const Point3d a = (*frame)[i], b = (*frame)[j];
            (*frame)[i] = a * c + b * s;
            (*frame)[j] = b * c - a * s;
        }
    }
}

/// Renames and reverses the axes, keeping them right-handed, so that they lie as close to the
/// coordinate axes as they can. A plain scale then comes out in its own order.
void alignWithCoordinates(Frame& axes, Frame& images) {
    const Frame oldAxes = axes, oldImages = images;
    double bestTrace = -3;
    std::array order{0, 1, 2};
    do {
        for (int reversed = 0; reversed < 8; ++reversed) {
            const auto arrange = [&](const Frame& frame) {
                Frame result;
                for (int i = 0; i < 3; ++i)
                    result[i] = frame[order[i]] * (reversed >> i & 1 ? -1 : 1);
                return result;
            };
            const Frame candidate = arrange(oldAxes);
            const double trace = candidate[0].x + candidate[1].y + candidate[2].z;
            if (trace > bestTrace && determinant(candidate) > 0) {
                bestTrace = trace;
                axes = candidate;
                images = arrange(oldImages);
            }
        }
    } while (std::ranges::next_permutation(order).found);
}

/// The right-handed unit frame along the images. Where one has collapsed, its axis or any direction
/// at right angles to the others stands in for it.
Frame directionsOf(const Frame& images, const Frame& axes) {
    std::array order{0, 1, 2};
    std::ranges::stable_sort(order, std::greater{}, [&](int i) { return images[i].length(); });
    const auto [first, second, third] = order;
    const double longest = images[first].length();
    if (!(longest > 0)) return axes;

    constexpr double collapsed = 1e-9;
    Frame frame;
    frame[first] = images[first] * (1 / longest);
    for (const Point3d& guide : {images[second] * (1 / longest), axes[second], axes[third]}) {
        const Point3d across = guide - frame[first] * guide.dot(frame[first]);
        if (across.length() > collapsed) {
            frame[second] = across * (1 / across.length());
            break;
        }
    }
    frame[third] = frame[(third + 1) % 3].cross(frame[(third + 2) % 3]);
    return frame;
}

/// Starts from the quaternion's largest component, so that no division is ill-conditioned.
VNQuat quaternionOf(const Frame& columns) {
    const auto m = [&](int row, int column) { return columns[column].dot(coordinateAxes[row]); };
    std::array<double, 4> q{};
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace >= 0) {
        q = {m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1), 1 + trace};
    } else {
        const int i = std::ranges::max({0, 1, 2}, {}, [&](int axis) { return m(axis, axis); });
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        q[i] = 1 + m(i, i) - m(j, j) - m(k, k);
        q[j] = m(i, j) + m(j, i);
        q[k] = m(i, k) + m(k, i);
        q[3] = m(k, j) - m(j, k);
    }
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const auto unit = [&](int i) { return static_cast<float>(q[i] / length); };
    return {unit(0), unit(1), unit(2), unit(3)};
}

}  // namespace

VNAffineParts VNMatrix4::decompose() const {
    VNAffineParts parts{.t = {rows_[0][3], rows_[1][3], rows_[2][3]}};
    if (!getRow(0).isFinite() || !getRow(1).isFinite() || !getRow(2).isFinite()) return parts;

    Frame axes = coordinateAxes, images;
    for (int i = 0; i < 3; ++i) images[i] = {rows_[0][i], rows_[1][i], rows_[2][i]};
    parts.f = Vitrane::determinant(images) < 0 ? -1 : 1;
    for (Point3d& image : images) image = image * parts.f;
    findStretchAxes(axes, images);
    alignWithCoordinates(axes, images);

    const Frame directions = directionsOf(images, axes);
    Frame rotation{};
    for (int i = 0; i < 3; ++i) {
        parts.k[i] = static_cast<float>(images[i].length());
        for (int column = 0; column < 3; ++column) {
            rotation[column] =
                rotation[column] + directions[i] * axes[i].dot(coordinateAxes[column]);
        }
    }
    parts.q = quaternionOf(rotation);
    parts.u = quaternionOf(axes);
    return parts;
}

VNMatrix4 VNQuat::toMatrix() const {
    VNMatrix4 matrix(true);
    if (1 - std::abs(w) > floatEpsilon) {
        const VNPoint3 axis = w < 0 ? -VNPoint3(x, y, z) : VNPoint3(x, y, z);
        matrix.setAxisAngle(axis.normalized(), 2 * std::atan2(axis.length(), std::abs(w)));
    }
    return matrix;
}

}  // namespace Vitrane
