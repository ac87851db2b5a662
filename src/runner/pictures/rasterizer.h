#pragma once

#include <array>
#include <limits>
#include <span>

#include "platform/host/maths/point3.h"
#include "runner/pictures/grid.h"

namespace Vitrane::Runner {

/// Three finite points of screen space.
using ScreenTriangle = std::array<Host::Point3, 3>;

/// The triangle nearest to the eye at one sample.
struct Hit {
    int triangle = -1;  ///< -1 where there is none.
    float z = std::numeric_limits<float>::lowest();
};

/// Whether the triangle's outside, from which it runs anticlockwise, is towards the eye.
bool facesEye(const ScreenTriangle& triangle);

/// The weights of the triangle's corners at a sample. The triangle must have an area.
std::array<float, 3> weightsAt(const ScreenTriangle& triangle, int x, int y);

/// Z-buffers the triangles, leaving no gap between neighbours. Of two that coincide, the one that
/// faces the eye wins.
Grid<Hit> rasterize(std::span<const ScreenTriangle> triangles, int width, int height);

}  // namespace Vitrane::Runner
