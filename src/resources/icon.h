#pragma once

#include <functional>
#include <initializer_list>

#include "platform/windows/image_list.h"

/// Icons are painted from shapes, so that they can be read and changed as code. Lengths are in
/// pixels, from the top left corner.
namespace Vitrane::VNShatter::Icons {

struct Spot {
    float x = 0;
    float y = 0;
};

/// The distance of a spot from an outline, negative inside it.
using Shape = std::function<float(Spot)>;

Shape disc(Spot center, float radius);
/// A line through the spots, with round ends and corners.
Shape stroke(std::vector<Spot> path, float width);
/// A convex polygon whose corners run clockwise.
Shape polygon(std::vector<Spot> corners);
/// The spots that are nearer to `seed` than to any other of `seeds`.
Shape cell(Spot seed, std::span<const Spot> seeds);

/// A line along the outline of a shape.
Shape outline(Shape shape, float width);
Shape shrunk(Shape shape, float distance);
Shape intersection(Shape a, Shape b);

struct Layer {
    Shape shape;
    Win::Color color;
};

/// From the back to the front.
using Icon = std::vector<Layer>;

/// One pixel of an icon, with smooth edges.
Win::ImageList::Pixel paint(const Icon& icon, int x, int y);

}  // namespace Vitrane::VNShatter::Icons
