#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Win {

class Window;

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Color&) const = default;
};

struct StringResource {
    int id = 0;
    std::string_view text;
};

/// The id of a control that nobody addresses.
inline constexpr int noControlId = -1;

struct ControlTemplate {
    std::unique_ptr<Window> (*create)() = nullptr;
    int id = noControlId;
    Rect rect;  ///< In dialog units.
    std::string_view text;
};

struct DialogTemplate {
    int id = 0;
    Size size;  ///< In dialog units.
    std::vector<ControlTemplate> controls;
};

struct Bitmap {
    int id = 0;
    Size size;
    std::vector<Color> pixels;  ///< Row by row, from the top.
};

/// Two bitmaps that hold a row of equally sized images: their colours and their mask.
struct ImageStrip {
    int bitmapId = 0;
    int maskId = 0;
    Size imageSize;
};

/// Images that the host finds by name, and numbers from 1.
struct IconFile {
    std::string_view prefix;
    ImageStrip strip;
};

/// What a library carries besides its code. Dialogs and bitmaps are made on first use, so that a
/// library that shows nothing does not pay for them.
struct Resources {
    std::span<const StringResource> strings;
    std::span<const DialogTemplate> (*dialogs)() = nullptr;
    std::span<const Bitmap> (*bitmaps)() = nullptr;
    std::span<const IconFile> iconFiles;
};

}  // namespace Win
