#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/objects/shade_context.h"

namespace Host {

/// A texture map. It never changes once made, so equal addresses mean equal maps for whoever holds
/// a share of it. Make maps with `std::make_shared`.
class Texmap : public std::enable_shared_from_this<Texmap> {
public:
    explicit Texmap(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Texmap() = default;

    const std::string& GetName() const { return name_; }

    /// Makes the map ready for sampling at `t`.
    virtual void LoadMapFiles(TimeValue) {}
    /// The brightness at the context's point: 0 is black and 1 white.
    virtual float EvalMono(ShadeContext& context) const = 0;

private:
    std::string name_;
};

/// A grey picture.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< Row by row, from the top.

    bool operator==(const Bitmap&) const = default;
};

/// A picture that covers the unit square of texture coordinates, v upwards, and repeats beyond it.
/// A sample is the pixel under the point; one at a point that is not finite is black.
class BitmapTex final : public Texmap {
public:
    /// Throws `std::invalid_argument` when the picture is empty or its size and pixels disagree.
    explicit BitmapTex(Bitmap bitmap, std::string name = {});

    const Bitmap& GetBitmap() const { return bitmap_; }
    float sample(Point3 uvw) const;
    float EvalMono(ShadeContext& context) const override;

private:
    Bitmap bitmap_;
};

}  // namespace Host
