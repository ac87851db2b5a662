/*
 * Blends linearly, component by component; points and matrices come down to the float version, and
 * `share` is not clamped.
 */
#include "platform/host/animation/track.h"

#include <cmath>

namespace Host {

int blend(int a, int b, double share) {
    // Halves round away from zero: midway from 0 to 5 gives 3.
    return static_cast<int>(std::lround(std::lerp(a, b, share)));
}

float blend(float a, float b, double share) {
    return static_cast<float>(std::lerp(a, b, share));
}

Point3 blend(Point3 a, Point3 b, double share) {
    return {blend(a.x, b.x, share), blend(a.y, b.y, share), blend(a.z, b.z, share)};
}

Matrix3 blend(const Matrix3& a, const Matrix3& b, double share) {
    Matrix3 blended;
    for (int row = 0; row < 4; ++row) blended.rows[row] = blend(a.rows[row], b.rows[row], share);
    return blended;
}

}  // namespace Host
