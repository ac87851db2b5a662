#include "platform/windows/image_list.h"

#include "platform/windows/module.h"

namespace Win {

ImageList::Bitmaps ImageList::bitmaps() const {
    const Bitmap* colors = LoadBitmap(module_, strip_.bitmapId);
    const Bitmap* mask = LoadBitmap(module_, strip_.maskId);
    if (!colors || !mask || colors->size != mask->size) return {};
    if (strip_.imageSize.width <= 0 || strip_.imageSize.height > colors->size.height) return {};
    return {colors, mask};
}

bool ImageList::has(int image) const {
    const Bitmap* colors = bitmaps().colors;
    return colors && image >= 0 && image < colors->size.width / strip_.imageSize.width;
}

ImageList::Pixel ImageList::pixel(int image, int x, int y) const {
    const auto [colors, mask] = bitmaps();
    const int index = y * colors->size.width + image * strip_.imageSize.width + x;
    return {colors->pixels[index], static_cast<std::uint8_t>(255 - mask->pixels[index].red)};
}

}  // namespace Win
