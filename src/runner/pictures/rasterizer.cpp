/*
 * Finds, for each sample of a picture, the nearest triangle. Triangles are first sorted into bands
 * of rows, then the bands are drawn in parallel into one grid. The same edge function decides what
 * a triangle covers, its depth at a sample and the weights given to callers. A larger z is nearer
 * to the eye.
 */
#include "runner/pictures/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <oneapi/tbb/parallel_for.h>

// Edge functions (Pineda, 1988), in double precision so that two triangles agree on a shared edge.

namespace Vitrane::Runner {
namespace {

constexpr int rowsPerBand = 64;
constexpr float backFaceSetback = 0.5f;

/// Twice the signed area of the triangle that an edge makes with a point.
double edge(Host::Point3 a, Host::Point3 b, double x, double y) {
    return (a.x - x) * (b.y - y) - (a.y - y) * (b.x - x);
}

double twiceArea(const ScreenTriangle& t) {
    return edge(t[0], t[1], t[2].x, t[2].y);
}

/// The samples from `first` up to `end` that lie within the triangle's extent along an axis.
std::pair<int, int> samplesAlong(const ScreenTriangle& t, int axis, int first, int end) {
    const auto [low, high] = std::minmax({t[0][axis], t[1][axis], t[2][axis]});
    // An extent from 2.3 to 5.8 gives samples 3, 4 and 5, returned as 3 and 6. Clamping comes
    // before the cast, since a point far outside the picture may not fit an int.
    return {static_cast<int>(std::clamp<float>(std::ceil(low), first, end)),
            static_cast<int>(std::clamp<float>(std::floor(high) + 1, first, end))};
}

void drawInBand(Grid<Hit>& hits, const ScreenTriangle& t, int index, int band) {
    const double area = twiceArea(t);
    const float setback = facesEye(t) ? 0 : backFaceSetback;
    const auto [left, right] = samplesAlong(t, 0, 0, hits.width());
    const auto [top, bottom] =
        samplesAlong(t, 1, band * rowsPerBand, std::min((band + 1) * rowsPerBand, hits.height()));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double a = edge(t[1], t[2], x, y);
            const double b = edge(t[2], t[0], x, y);
            const double c = edge(t[0], t[1], x, y);
            // Multiplying by the area makes the test hold for either winding. Zero counts as
            // inside, so a sample on a shared edge is covered by both neighbours.
            if (a * area < 0 || b * area < 0 || c * area < 0) continue;
            const float z = (a * t[0].z + b * t[1].z + c * t[2].z) / area - setback;
            if (z > hits.at(x, y).z) hits.at(x, y) = {index, z};
        }
    }
}

}  // namespace

bool facesEye(const ScreenTriangle& triangle) {
    return twiceArea(triangle) < 0;  // y runs downwards.
}

std::array<float, 3> weightsAt(const ScreenTriangle& t, int x, int y) {
    const double area = twiceArea(t);
    const float a = edge(t[1], t[2], x, y) / area;
    const float b = edge(t[2], t[0], x, y) / area;
    return {a, b, 1 - a - b};
}

Grid<Hit> rasterize(std::span<const ScreenTriangle> triangles, int width, int height) {
    std::vector<std::vector<int>> bands((height + rowsPerBand - 1) / rowsPerBand);
    for (int index = 0; index < std::ssize(triangles); ++index) {
        const auto [top, bottom] = samplesAlong(triangles[index], 1, 0, height);
        // Without an area a triangle covers nothing, and drawInBand would divide by zero.
        if (top >= bottom || twiceArea(triangles[index]) == 0) continue;
        // Rows 60 up to 130 touch bands 0, 1 and 2.
        for (int band = top / rowsPerBand; band * rowsPerBand < bottom; ++band) {
            bands[band].push_back(index);
        }
    }
    Grid<Hit> hits(width, height);
    // Bands have no rows in common, so the threads need no lock.
    tbb::parallel_for(0, static_cast<int>(bands.size()), [&](int band) {
        for (const int index : bands[band]) drawInBand(hits, triangles[index], index, band);
    });
    return hits;
}

}  // namespace Vitrane::Runner
