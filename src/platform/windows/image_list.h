#pragma once

#include "platform/windows/resources.h"

namespace Win {

class Module;

/// Equally sized images, cut from left to right out of a bitmap and its mask. The mask is white
/// where an image is transparent and black where it is opaque.
///
/// The list names its bitmaps and looks them up only when asked for its images, so that a library
/// whose bitmaps are painted on first use paints none for a panel that nobody draws.
class ImageList {
public:
    struct Pixel {
        Color color;
        std::uint8_t opacity = 0;
    };

    /// A list without images.
    ImageList() = default;
    /// The module must outlive the list. It has no images unless it has both bitmaps, of one size
    /// and at least as high as an image.
    ImageList(const Module* module, const ImageStrip& strip) : module_(module), strip_(strip) {}

    /// Each image's size, whether or not the list has any.
    Size imageSize() const { return strip_.imageSize; }
    bool has(int image) const;

    /// The list must have the image, and the image the pixel.
    Pixel pixel(int image, int x, int y) const;

private:
    struct Bitmaps {
        const Bitmap* colors = nullptr;
        const Bitmap* mask = nullptr;
    };
    /// Both null unless the list has images.
    Bitmaps bitmaps() const;

    const Module* module_ = nullptr;
    ImageStrip strip_;
};

}  // namespace Win
