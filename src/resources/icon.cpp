/*
 * Makes distance functions for simple figures and turns a stack of them into one pixel with soft
 * edges. The returned lambdas own copies of their arguments, so shapes can be nested and can
 * outlive what they were made from. paint samples each layer at the pixel's centre and blends from
 * back to front.
 */
#include "resources/icon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vitrane::VNShatter::Icons {
namespace {

constexpr float far = std::numeric_limits<float>::max();

Spot operator-(Spot a, Spot b) {
    return {a.x - b.x, a.y - b.y};
}

float dot(Spot a, Spot b) {
    return a.x * b.x + a.y * b.y;
}

float length(Spot a) {
    return std::sqrt(dot(a, a));
}

// Projects the spot onto the line and clamps the result to the segment. For the segment (0,0) to
// (2,0) and the spot (5,4), part is 10/4, clamped to 1, and the distance is 5. The ends must
// differ, since their squared distance is the divisor.
float distanceToSegment(Spot spot, Spot from, Spot to) {
    const Spot along = to - from;
    const float part = std::clamp(dot(spot - from, along) / dot(along, along), 0.f, 1.f);
    return length(spot - from - Spot{along.x * part, along.y * part});
}

}  // namespace

Shape disc(Spot center, float radius) {
    return [=](Spot spot) { return length(spot - center) - radius; };
}

Shape stroke(std::vector<Spot> path, float width) {
    return [=](Spot spot) {
        float nearest = far;
        for (std::size_t i = 1; i < path.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(spot, path[i - 1], path[i]));
        return nearest - width / 2;
    };
}

Shape polygon(std::vector<Spot> corners) {
    return [=](Spot spot) {
        float distance = -far;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Spot side = corners[(i + 1) % corners.size()] - corners[i];
            // With y pointing down and clockwise corners, {side.y, -side.x} points outwards: a top
            // side running right gives a normal pointing up. Past a corner the result is less than
            // the true distance.
            distance = std::max(distance, dot(spot - corners[i], {side.y, -side.x}) / length(side));
        }
        return distance;
    };
}

Shape cell(Spot seed, std::span<const Spot> seeds) {
    return [=, others = std::vector(seeds.begin(), seeds.end())](Spot spot) {
        float distance = -far;
        for (const Spot other : others) {
            const float apart = length(other - seed);
            // The seed is normally among the seeds itself, and its zero distance cannot be a
            // divisor.
            if (apart == 0) continue;
            // Measures from the line halfway between two seeds. If they are 10 apart, a spot 3
            // towards the other gives 3 - 5 = -2, still inside.
            distance = std::max(distance, dot(spot - seed, other - seed) / apart - apart / 2);
        }
        return distance;
    };
}

Shape outline(Shape shape, float width) {
    return [=](Spot spot) { return std::abs(shape(spot)) - width / 2; };
}

Shape shrunk(Shape shape, float distance) {
    return [=](Spot spot) { return shape(spot) + distance; };
}

Shape intersection(Shape a, Shape b) {
    return [=](Spot spot) { return std::max(a(spot), b(spot)); };
}

Win::ImageList::Pixel paint(const Icon& icon, int x, int y) {
    const Spot center{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};

    // The colour is kept multiplied by the opacity while the layers are laid over one another.
    float red = 0, green = 0, blue = 0, opacity = 0;
    for (const auto& [shape, color] : icon) {
        // An edge through the pixel's centre gives a cover of 0.5; half a pixel further in or out
        // gives 1 or 0.
        const float cover = std::clamp(0.5f - shape(center), 0.f, 1.f);
        red = std::lerp(red, color.red, cover);
        green = std::lerp(green, color.green, cover);
        blue = std::lerp(blue, color.blue, cover);
        opacity = std::lerp(opacity, 1.f, cover);
    }
    // Nothing covers this pixel, and the division below needs an opacity above zero.
    if (opacity == 0) return {};

    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::min(value + 0.5f, 255.f));
    };
    return {{byte(red / opacity), byte(green / opacity), byte(blue / opacity)},
            byte(255 * opacity)};
}

}  // namespace Vitrane::VNShatter::Icons
