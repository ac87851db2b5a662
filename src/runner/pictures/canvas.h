#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/windows/controls.h"

struct _cairo;

namespace Vitrane::Runner {

struct TextStyle {
    Win::Color color;
    Win::Align align = Win::Align::Left;
    bool bold = false;
};

/// A picture in the making, with the few strokes that controls are drawn from. Lengths are pixels.
class Canvas {
public:
    struct Corner {
        double x = 0;
        double y = 0;
    };

    Canvas(Win::Size size, Win::Color background);

    /// Moves the origin for all later strokes.
    void translate(int x, int y);

    void fill(const Win::Rect& rect, Win::Color color, double cornerRadius = 0);
    /// A line of one pixel, just inside the rectangle.
    void frame(const Win::Rect& rect, Win::Color color, double cornerRadius);
    void polygon(std::initializer_list<Corner> corners, Win::Color color);

    int textWidth(const std::string& text, bool bold = false);
    /// One line, centred between top and bottom. What does not fit gives way to an ellipsis.
    void text(const Win::Rect& rect, std::string text, const TextStyle& style);

    /// The middle `size` pixels of an image, in the middle of the rectangle.
    void image(const Win::Rect& rect, const Win::ImageList& list, int index, Win::Size size);

    /// Throws `std::runtime_error` when the picture could not be drawn.
    std::string png() const;

private:
    void setColor(Win::Color color, double opacity = 1);
    void roundedPath(double left, double top, double width, double height, double radius);

    std::unique_ptr<_cairo, void (*)(_cairo*)> cairo_;
};

}  // namespace Vitrane::Runner
