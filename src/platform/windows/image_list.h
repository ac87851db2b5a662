#pragma once

#include "platform/windows/resources.h"

namespace Win {

/// Equally sized images, cut from left to right out of a bitmap and its mask. The mask is white
/// where an image is transparent and black where it is opaque.
class ImageList {
public:
    struct Pixel {
        Color color;
        std::uint8_t opacity = 0;
    };

    /// A list without images.
    ImageList() = default;
    /// The bitmaps must outlive the list. It stays empty unless both exist and are of one size.
    ImageList(Size imageSize, const Bitmap* colors, const Bitmap* mask) {
        if (!colors || !mask || colors->size != mask->size) return;
        if (imageSize.width <= 0 || imageSize.height > colors->size.height) return;
        imageSize_ = imageSize;
        colors_ = colors;
        mask_ = mask;
    }

    Size imageSize() const { return imageSize_; }
    bool has(int image) const {
        return colors_ && image >= 0 && image < colors_->size.width / imageSize_.width;
    }

    /// The list must have the image, and the image the pixel.
    Pixel pixel(int image, int x, int y) const {
        const int index = y * colors_->size.width + image * imageSize_.width + x;
        return {colors_->pixels[index], static_cast<std::uint8_t>(255 - mask_->pixels[index].red)};
    }

private:
    Size imageSize_;
    const Bitmap* colors_ = nullptr;
    const Bitmap* mask_ = nullptr;
};

}  // namespace Win
