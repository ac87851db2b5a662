/*
 * Decodes a PNG held in memory into a grey bitmap with cairo. `parsePng` first has `checkHeader`
 * judge the size from the leading bytes, then lets cairo pull the data through `takeBytes`. That
 * shortens `bytes` as it goes, so the header check has to come first. A refused picture leaves as
 * an `InputError`.
 */
#include "runner/files/png_reader.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <cairo.h>

#include "runner/errors.h"

namespace Vitrane::Runner {
namespace {

/// A few bytes can promise gigabytes of pixels, so the size is checked before anything is decoded.
void checkHeader(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The 8 bytes of the signature, the length 13 of the first chunk and its name; width and
    // height follow at once.
    constexpr auto start = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv;
    constexpr std::uint64_t mostPixels = 8192 * 8192;
    if (!bytes.starts_with(start) || bytes.size() < start.size() + 8) {
        throw InputError("not a PNG picture");
    }
    const auto bigEndian = [&](std::size_t offset) {
        std::uint64_t value = 0;
        for (const unsigned char byte : bytes.substr(offset, 4)) value = value << 8 | byte;
        return value;
    };
    // Both factors are below 2^32, so the product fits in 64 bits; exactly 8192 x 8192 still
    // passes.
    if (bigEndian(start.size()) * bigEndian(start.size() + 4) > mostPixels) {
        throw InputError("the picture has more than 8192 x 8192 pixels");
    }
}

cairo_status_t takeBytes(void* source, unsigned char* data, unsigned count) {
    auto& rest = *static_cast<std::string_view*>(source);
    if (count > rest.size()) return CAIRO_STATUS_READ_ERROR;
    // `copy` returns the count it copied, so the next call goes on where this one ended.
    rest.remove_prefix(rest.copy(reinterpret_cast<char*>(data), count));
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Host::Bitmap parsePng(std::string_view bytes) {
    checkHeader(bytes);
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png_stream(takeBytes, &bytes), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw InputError("the PNG picture is damaged or cut short");
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    // The loop below reads four bytes a pixel and 8 bits a colour, as both of these formats have.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        throw InputError("the picture needs 8 bits for each colour");
    }

    Host::Bitmap bitmap{.width = cairo_image_surface_get_width(surface.get()),
                        .height = cairo_image_surface_get_height(surface.get())};
    const unsigned char* const data = cairo_image_surface_get_data(surface.get());
    const std::size_t stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + x * sizeof pixel, sizeof pixel);
            const unsigned sum = (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
            // Adding 1 rounds to the nearest whole number: a sum of 764 gives 255, where plain
            // division gives 254.
            bitmap.pixels.push_back(static_cast<std::uint8_t>((sum + 1) / 3));
        }
    }
    return bitmap;
}

}  // namespace Vitrane::Runner
