/*
 * Draws the picture of the scene, from meshes to PNG bytes. The camera is fitted to the points of
 * both meshes and drawing, and the surface and the overlay are then made with it at several
 * samples per pixel. Rows of pixels are averaged from those samples in parallel. Cairo gets the
 * finished pixels just to add the axes and encode the result.
 */
#include "runner/pictures/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>
#include <oneapi/tbb/parallel_for.h>

#include "runner/pictures/overlay.h"
#include "runner/pictures/png_writer.h"
#include "runner/pictures/surface.h"

namespace Vitrane::Runner {
namespace {

using Host::Color;
using Host::Point3;

constexpr int pictureWidth = 1200;
constexpr int pictureHeight = 900;

std::vector<Point3> pointsToFrame(std::span<const PlacedMesh> meshes,
                                  const Host::GraphicsWindow& drawing) {
    std::vector<Point3> points;
    for (const PlacedMesh& placed : meshes) {
        for (const Host::Face& face : placed.mesh().faces) {
            // Going by faces leaves out vertices that no face uses, which would otherwise widen
            // the frame around nothing visible. Repeated points do no harm to the extent.
            for (const int vertex : face.v)
                points.push_back(placed.mesh().verts[vertex] * placed.toWorld);
        }
    }
    for (const auto& polyline : drawing.polylines()) {
        points.insert(points.end(), polyline.points.begin(), polyline.points.end());
    }
    for (const auto& marker : drawing.markers()) points.push_back(marker.point);
    return points;
}

// Takes a row of pixels, not of samples.
Color backdrop(int y) {
    constexpr Color top{0.205f, 0.225f, 0.265f};
    constexpr Color bottom{0.095f, 0.105f, 0.130f};
    return top + (bottom - top) * (static_cast<float>(y) / pictureHeight);
}

/// The mean of a pixel's samples, as Cairo keeps it.
std::uint32_t pixelAt(const Surface& surface, const Grid<Ink>& overlay, int pixelX, int pixelY) {
    Color sum;
    for (int y = pixelY * samplesPerPixel; y < (pixelY + 1) * samplesPerPixel; ++y) {
        for (int x = pixelX * samplesPerPixel; x < (pixelX + 1) * samplesPerPixel; ++x) {
            // colorAt looks up the triangle that was hit, so it may not be asked about a sample
            // without one.
            const bool covered = surface.hits().at(x, y).triangle >= 0;
            const Color below = covered ? surface.colorAt(x, y) : backdrop(pixelY);
            const Ink& ink = overlay.at(x, y);
            sum += below + (ink.color - below) * ink.opacity;
        }
    }
    std::uint32_t pixel = 0;
    for (int part = 0; part < 3; ++part) {
        // Highlights can exceed 1. For a NaN, fmin returns the 1, so the cast below gets a number
        // within its range.
        const float mean = std::fmin(sum[part] / (samplesPerPixel * samplesPerPixel), 1.0f);
        // Adding a half rounds to the nearest step: 0.5 becomes 128. The first part ends up in the
        // highest of the three bytes, so pure red is 0xFF0000, as CAIRO_FORMAT_RGB24 has it.
        pixel = pixel << 8 | static_cast<std::uint32_t>(std::max(mean, 0.0f) * 255 + 0.5f);
    }
    return pixel;
}

/// The world's axes in the lower left corner, for whoever is about to move a gizmo.
void drawTripod(cairo_t* pen) {
    struct Axis {
        const char* name;
        Point3 direction;
        Color color;
    };
    constexpr Axis axes[] = {{"x", {1, 0, 0}, {0.93f, 0.42f, 0.40f}},
                             {"y", {0, 1, 0}, {0.50f, 0.80f, 0.45f}},
                             {"z", {0, 0, 1}, {0.45f, 0.62f, 0.96f}}};
    constexpr float length = 32;

    // From here on the origin is where the axes meet, 52 pixels from the left and 48 from the
    // bottom.
    cairo_translate(pen, 52, pictureHeight - 48);
    cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
    cairo_select_font_face(pen, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(pen, 13);
    for (const auto& [name, direction, color] : axes) {
        const Point3 tip = Camera::turn(direction) * length;
        // The label sits 11 pixels beyond the tip. Leaving out z keeps that distance the same
        // however far the axis points towards the eye.
        const Point3 label = tip + Host::Normalize({tip.x, tip.y, 0}) * 11;
        cairo_set_source_rgb(pen, color.x, color.y, color.z);
        cairo_move_to(pen, 0, 0);
        cairo_line_to(pen, tip.x, tip.y);
        cairo_stroke(pen);
        cairo_move_to(pen, label.x - 4, label.y + 3);
        cairo_show_text(pen, name);
    }
}

}  // namespace

std::string viewportPicture(std::span<const PlacedMesh> meshes,
                            const Host::GraphicsWindow& drawing) {
    constexpr int width = pictureWidth * samplesPerPixel;
    constexpr int height = pictureHeight * samplesPerPixel;
    const Camera camera(pointsToFrame(meshes, drawing), width, height);
    const Surface surface(meshes, camera, width, height);
    const Grid<Ink> overlay = drawOverlay(drawing, camera, surface.hits());

    // Cairo draws straight into this memory without copying it, so the grid is declared before the
    // surface and outlives it.
    Grid<std::uint32_t> pixels(pictureWidth, pictureHeight);
    // Each row writes its own pixels and only reads the surface and the overlay, so rows can run
    // in any order.
    tbb::parallel_for(0, pictureHeight, [&](int y) {
        for (int x = 0; x < pictureWidth; ++x) pixels.at(x, y) = pixelAt(surface, overlay, x, y);
    });

    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> picture(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixels.at(0, 0)),
                                            CAIRO_FORMAT_RGB24, pictureWidth, pictureHeight,
                                            pictureWidth * sizeof(std::uint32_t)),
        cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> pen(cairo_create(picture.get()),
                                                                 cairo_destroy);
    drawTripod(pen.get());
    return encodePng(pen.get());
}

}  // namespace Vitrane::Runner
