/*
 * Samples a grey bitmap by nearest pixel, repeating it in both directions; the constructor's size
 * check is what lets `sample` index the pixels without testing bounds.
 */
#include "platform/host/objects/texmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/host/mesh/mesh.h"

namespace Host {
namespace {

// Which of `count` pixels a coordinate falls in, where the picture repeats.
std::size_t pixelAt(double coordinate, int count) {
    // Subtracting the floor wraps negatives too: -0.25 over 4 pixels becomes 0.75 and gives pixel
    // 3. A tiny negative can round up to 1, hence the cap at `count - 1`.
    return std::min(static_cast<int>((coordinate - std::floor(coordinate)) * count), count - 1);
}

}  // namespace

BitmapTex::BitmapTex(Bitmap bitmap, std::string name)
    : Texmap(std::move(name)), bitmap_(std::move(bitmap)) {
    if (bitmap_.width < 1 || bitmap_.height < 1 ||
        std::int64_t{bitmap_.width} * bitmap_.height != std::ssize(bitmap_.pixels))
        throw std::invalid_argument("a bitmap's pixels do not fill its size");
}

float BitmapTex::EvalMono(ShadeContext& context) const {
    return sample(context.UVW(textureChannel));
}

float BitmapTex::sample(Point3 uvw) const {
    // An infinity less its own floor is NaN, and converting NaN to int in `pixelAt` would be
    // undefined.
    if (!std::isfinite(uvw.x) || !std::isfinite(uvw.y)) return 0;
    const std::size_t row = bitmap_.height - 1 - pixelAt(uvw.y, bitmap_.height);
    return bitmap_.pixels[row * bitmap_.width + pixelAt(uvw.x, bitmap_.width)] / 255.f;
}

}  // namespace Host
