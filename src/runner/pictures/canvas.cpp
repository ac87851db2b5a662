/*
 * Draws rectangles, polygons, text and images through one Cairo context, which the canvas owns
 * together with its surface, and encodes the result as PNG. Colour, font, path and origin are
 * state of that context, so each stroke sets its colour first and leaves no path behind for the
 * next one. Cairo keeps the first error in the context and ignores later strokes, which is why
 * text is tried out elsewhere before it is drawn.
 */
#include "runner/pictures/canvas.h"

#include <cmath>
#include <numbers>

#include <cairo.h>

#include "runner/pictures/png_writer.h"

namespace Vitrane::Runner {
namespace {

constexpr const char* fontFamily = "DejaVu Sans";
constexpr double fontSize = 11;
constexpr int capitalHeight = 8;

cairo_t* newContext(Win::Size size) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    cairo_t* context = cairo_create(surface);
    // The context holds its own reference, so the surface lives exactly as long as the context
    // does.
    cairo_surface_destroy(surface);

    // Set here, so that the picture does not depend on the desktop's taste.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(context, fontSize);
    return context;
}

/// Names come from files, and a single bad byte would spoil the whole context.
bool isDrawable(cairo_t* context, const std::string& text) {
    // The trial context shares the target but has its own status, so an error from invalid UTF-8
    // ends with it.
    cairo_t* trial = cairo_create(cairo_get_target(context));
    cairo_text_extents_t extents;
    cairo_text_extents(trial, text.c_str(), &extents);
    const bool drawable = cairo_status(trial) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(trial);
    return drawable;
}

// Removes one UTF-8 character: first its continuation bytes, then its lead byte. For "é", C3 A9,
// the loop takes A9 and the last line C3. The text must not be empty.
void dropLastCharacter(std::string& text) {
    const auto continues = [](char byte) { return (byte & 0xC0) == 0x80; };
    while (text.size() > 1 && continues(text.back())) text.pop_back();
    text.pop_back();
}

}  // namespace

Canvas::Canvas(Win::Size size, Win::Color background) : cairo_(newContext(size), cairo_destroy) {
    fill({0, 0, size.width, size.height}, background);
}

void Canvas::translate(int x, int y) {
    cairo_translate(cairo_.get(), x, y);
}

void Canvas::fill(const Win::Rect& rect, Win::Color color, double cornerRadius) {
    setColor(color);
    roundedPath(rect.left, rect.top, rect.width, rect.height, cornerRadius);
    cairo_fill(cairo_.get());
}

void Canvas::frame(const Win::Rect& rect, Win::Color color, double cornerRadius) {
    setColor(color);
    // Half a pixel inwards puts the line on pixel centres, so it stays sharp: with left 10 and
    // width 5 the path runs from 10.5 to 14.5 and inks pixels 10 to 14.
    roundedPath(rect.left + 0.5, rect.top + 0.5, rect.width - 1, rect.height - 1, cornerRadius);
    cairo_set_line_width(cairo_.get(), 1);
    cairo_stroke(cairo_.get());
}

void Canvas::polygon(std::initializer_list<Corner> corners, Win::Color color) {
    setColor(color);
    // Without a current point the first `cairo_line_to` only moves there, so this relies on an
    // empty path.
    for (const auto [x, y] : corners) cairo_line_to(cairo_.get(), x, y);
    cairo_fill(cairo_.get());
}

int Canvas::textWidth(const std::string& text, bool bold) {
    cairo_select_font_face(cairo_.get(), fontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo_.get(), text.c_str(), &extents);
    return static_cast<int>(std::ceil(extents.x_advance));
}

void Canvas::text(const Win::Rect& rect, std::string text, const TextStyle& style) {
    // For a text of spaces alone the search yields `npos`, and adding 1 wraps to 0, which erases
    // everything.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!isDrawable(cairo_.get(), text)) {
        for (char& byte : text)
            if (byte & 0x80) byte = '?';
    }
    // The first loop cuts by bytes, without measuring, so that a very long text does not get
    // measured once for every character it loses. The second measures with the ellipsis included.
    if (textWidth(text, style.bold) > rect.width) {
        while (std::ssize(text) > rect.width) dropLastCharacter(text);
        while (!text.empty() && textWidth(text + "…", style.bold) > rect.width)
            dropLastCharacter(text);
        text += "…";
    }

    // Measuring also selects the font face and weight that `cairo_show_text` uses below.
    const int room = rect.width - textWidth(text, style.bold);
    const int indent = style.align == Win::Align::Left    ? 0
                       : style.align == Win::Align::Right ? room
                                                          : room / 2;
    setColor(style.color);
    // The baseline goes where capitals of 8 pixels are centred: in a height of 20 it lies 14 below
    // the top, with capitals from 6 to 14.
    cairo_move_to(cairo_.get(), rect.left + indent, rect.top + (rect.height + capitalHeight) / 2);
    cairo_show_text(cairo_.get(), text.c_str());
    // Showing text leaves a current point at its end, from which the next polygon or arc would
    // draw a line.
    cairo_new_path(cairo_.get());
}

void Canvas::image(const Win::Rect& rect, const Win::ImageList& list, int index, Win::Size size) {
    if (!list.has(index)) return;
    const Win::Size whole = list.imageSize();
    // A larger request is cut to the image, a smaller one takes its middle: 24 of 32 pixels start
    // at 4.
    size = {std::min(size.width, whole.width), std::min(size.height, whole.height)};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const auto [color, opacity] = list.pixel(index, x + (whole.width - size.width) / 2,
                                                     y + (whole.height - size.height) / 2);
            setColor(color, opacity / 255.0);
            cairo_rectangle(cairo_.get(), rect.left + (rect.width - size.width) / 2 + x,
                            rect.top + (rect.height - size.height) / 2 + y, 1, 1);
            cairo_fill(cairo_.get());
        }
    }
}

std::string Canvas::png() const {
    return encodePng(cairo_.get());
}

void Canvas::setColor(Win::Color color, double opacity) {
    cairo_set_source_rgba(cairo_.get(), color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          opacity);
}

void Canvas::roundedPath(double left, double top, double width, double height, double radius) {
    constexpr double quarter = std::numbers::pi / 2;
    const Corner centers[] = {{left + width - radius, top + height - radius},
                              {left + radius, top + height - radius},
                              {left + radius, top + radius},
                              {left + width - radius, top + radius}};
    // Starts at the bottom right and goes clockwise, a quarter turn for each corner; `cairo_arc`
    // adds the straight sides between them. With radius 0 the arcs shrink to the corners of a
    // plain rectangle.
    for (int turn = 0; const auto [x, y] : centers) {
        cairo_arc(cairo_.get(), x, y, radius, turn * quarter, (turn + 1) * quarter);
        ++turn;
    }
    cairo_close_path(cairo_.get());
}

}  // namespace Vitrane::Runner
