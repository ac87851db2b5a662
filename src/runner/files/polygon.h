#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/host/maths/point3.h"

namespace Vitrane::Runner {

/// Splits a polygon of three or more corners into two triangles fewer, wound as it is and given as
/// places in `corners`. A convex polygon becomes a fan around its first corner; a concave one is
/// covered exactly. One that crosses itself or has no plane is split somehow, keeping its outline.
/// Takes time close to n log n in the corners, whatever their shape. Throws `Cancelled` after
/// Ctrl-C.
std::vector<std::array<int, 3>> triangulatePolygon(std::span<const Host::Point3> corners);

}  // namespace Vitrane::Runner
