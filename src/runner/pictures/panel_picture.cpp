/*
 * Draws the command panel as a picture: a bar for the edited stack entry across the top, and the
 * rollouts below it in columns. The places are worked out first, because the canvas needs its size
 * before anything can be drawn. Each open rollout then walks its tree of windows, moving the
 * canvas origin to each parent, since the rectangles of children are relative to it. An overload
 * of `draw` for each kind of control does the painting, and parents are painted before their
 * children.
 */
#include "runner/pictures/panel_picture.h"

#include <algorithm>
#include <ranges>

#include "platform/host/ui/custom_controls.h"
#include "platform/host/ui/param_map.h"
#include "runner/pictures/canvas.h"

namespace Vitrane::Runner {
namespace {

using Win::Align;
using Win::Color;
using Win::Rect;

constexpr Color desk{33, 34, 38};
constexpr Color page{66, 69, 75};
constexpr Color titleBar{82, 86, 94};
constexpr Color frameLine{92, 96, 104};
constexpr Color buttonFace{96, 101, 110};
constexpr Color sunken{56, 58, 63};  // Fields that the artist cannot change.
constexpr Color white{255, 255, 255};
constexpr Color accent{255, 176, 102};
constexpr Color dimText{130, 135, 143};

constexpr int margin = 12;
constexpr int titleHeight = 24;
constexpr int stackHeight = 34;
// Comes to 58, which puts the foot of a column at 906.
constexpr int columnTop = margin + stackHeight + margin;
constexpr int columnBottom = columnTop + 848;
constexpr int padding = 4;
constexpr double corner = 3;

Rect inset(const Rect& rect, int left, int right) {
    return {rect.left + left, rect.top, rect.width - left - right, rect.height};
}

Color textColor(const Win::Window& control) {
    return control.IsEnabled() ? Host::Colors::windowText : dimText;
}

/// A small triangle around a point; it points down when `direction` is 1 and up when it is -1.
void drawArrow(Canvas& canvas, double x, double y, int direction, Color color) {
    // The sign flips the triangle: for 1 the flat side lies 2 above the centre and the tip 2
    // below, for -1 the reverse.
    const double half = 2 * direction;
    canvas.polygon({{x - 3.5, y - half}, {x + 3.5, y - half}, {x, y + half}}, color);
}

// `reservedWidth` keeps the text clear of what the caller draws at the right end, such as the
// arrow of a drop-down list.
void drawField(Canvas& canvas, const Win::Window& field, int reservedWidth = 0) {
    canvas.fill(field.rect(), field.IsEnabled() ? Host::Colors::window : sunken, corner);
    canvas.text(inset(field.rect(), padding, reservedWidth), field.GetText(), {textColor(field)});
}

void draw(Canvas& canvas, const Win::StaticText& label) {
    canvas.text(label.rect(), label.GetText(), {textColor(label), label.align()});
}

void draw(Canvas& canvas, const Win::GroupBox& group) {
    constexpr int titleLine = 12;
    const Rect& rect = group.rect();
    // The frame starts 6 pixels down, half the title's line, so its upper edge runs through the
    // middle of the title. The fill below then interrupts the edge there, and so has to come after
    // the frame and before the text.
    canvas.frame({rect.left, rect.top + titleLine / 2, rect.width, rect.height - titleLine / 2},
                 frameLine, corner + 1);
    // The padding on both sides also gives the centred text room to fit without an ellipsis.
    const Rect title{rect.left + 6, rect.top, canvas.textWidth(group.GetText()) + 2 * padding,
                     titleLine};
    canvas.fill(title, page);
    canvas.text(title, group.GetText(), {accent, Align::Center});
}

void draw(Canvas& canvas, const Win::Edit& edit) {
    drawField(canvas, edit);
}

void draw(Canvas& canvas, const Win::DropDownList& list) {
    constexpr int arrowWidth = 12;
    const Rect& rect = list.rect();
    drawField(canvas, list, arrowWidth);
    drawArrow(canvas, rect.right() - arrowWidth / 2 - 0.5, rect.top + rect.height / 2, 1,
              textColor(list));
}

void draw(Canvas& canvas, const Win::ListView& view) {
    const auto& [background, text, images] = view.look();
    const Rect& rect = view.rect();
    canvas.fill(rect, background, corner);

    // The view may have room for more rows than there are items left.
    const int end = std::min<int>(view.topIndex() + view.visibleRows(), view.items().size());
    // Splits the height that whole rows leave over between top and bottom: a height of 100 with
    // rows of 16 leaves 4, so the first row starts 2 down.
    Rect row{rect.left + 2, rect.top + rect.height % view.rowHeight / 2, rect.width - 4,
             view.rowHeight};
    for (int index = view.topIndex(); index < end; ++index, row.top += row.height) {
        const Win::ListView::Item& item = view.items()[index];
        const Rect icon{row.left, row.top, row.height + padding, row.height};
        // The highlight lies under the icon and the text, so it is filled first.
        if (item.selected) canvas.fill(row, Host::Colors::highlight, corner);
        canvas.image(icon, images, item.image, images.imageSize());
        canvas.text(inset(row, icon.width + 2, padding), item.text, {text});
    }
}

void draw(Canvas& canvas, const Host::ICustStatus& status) {
    canvas.fill(status.rect(), sunken, corner);
    canvas.text(inset(status.rect(), padding, 0), status.GetText(), {white, Align::Left, true});
}

void draw(Canvas& canvas, const Host::ISpinnerControl& spinner) {
    const Rect& rect = spinner.rect();
    const double x = rect.left + rect.width / 2 + 0.5;
    const double y = rect.top + rect.height / 2;
    drawArrow(canvas, x, y - 4, -1, textColor(spinner));
    drawArrow(canvas, x, y + 4, 1, textColor(spinner));
}

void draw(Canvas& canvas, const Host::ICustButton& button) {
    const Rect& rect = button.rect();
    const Win::Size image = button.imageSize();
    // A picture that is wider than tall and fills its button is the button, as a slider is.
    if (image.width < rect.width || image.width <= image.height) {
        const Color idle = button.IsEnabled() ? buttonFace : sunken;
        canvas.fill(rect, button.IsChecked() ? button.highlightColor() : idle, corner);
    }
    // The text serves only when the list lacks the image. It turns bold on buttons taller than 24
    // pixels.
    if (button.imageList().has(button.image())) {
        canvas.image(rect, button.imageList(), button.image(), image);
    } else {
        const Color color = button.IsChecked() ? white : textColor(button);
        canvas.text(inset(rect, padding, padding), button.GetText(),
                    {color, Align::Center, rect.height > titleHeight});
    }
}

// Tries the listed types one after the other, and the static type of each successful cast picks
// the overload of `draw`. A window that is none of them paints nothing itself. A new kind of
// control needs both an overload and a place in the list that `drawChildren` passes.
template <class... Controls>
void drawAsOneOf(Canvas& canvas, const Win::Window& window) {
    const auto tryDraw = [&](const auto* control) {
        if (control) draw(canvas, *control);
    };
    (tryDraw(dynamic_cast<const Controls*>(&window)), ...);
}

// `left` and `top` place the parent's own origin in the coordinates that are current on entry.
void drawChildren(Canvas& canvas, const Win::Window& parent, int left, int top) {
    canvas.translate(left, top);
    for (const auto& child : parent.children()) {
        // Skips the whole branch, so the children of a hidden window stay out of the picture even
        // if they are visible themselves.
        if (!child->IsVisible()) continue;
        drawAsOneOf<Win::StaticText, Win::GroupBox, Win::Edit, Win::DropDownList, Win::ListView,
                    Host::ICustStatus, Host::ISpinnerControl, Host::ICustButton>(canvas, *child);
        drawChildren(canvas, *child, child->rect().left, child->rect().top);
    }
    // Translations add up, so this one restores the origin for the next sibling and for the
    // caller.
    canvas.translate(-left, -top);
}

void drawRollout(Canvas& canvas, Host::IParamMap2& rollout, const Rect& rect) {
    const Rect title{rect.left, rect.top, rect.width, titleHeight};
    // For a closed rollout the rectangle is just the title's height, and the title bar covers it
    // completely.
    canvas.fill(rect, page, 2 * corner);
    canvas.fill(title, titleBar, 2 * corner);
    canvas.text(inset(title, titleHeight, padding), rollout.title(), {white, Align::Left, true});

    const double x = title.left + titleHeight / 2 + 0.5;
    const double y = title.top + titleHeight / 2;
    if (rollout.IsOpen()) {
        // Squares off the lower corners of the title bar where it meets the open page. The strip
        // is 6 pixels high, the same as the corner radius.
        canvas.fill({title.left, title.bottom() - padding - 2, title.width, padding + 2}, titleBar);
        drawArrow(canvas, x, y, 1, accent);
        drawChildren(canvas, rollout.GetHWnd(), title.left, title.bottom());
    } else {
        canvas.polygon({{x - 2, y - 3.5}, {x + 2, y}, {x - 2, y + 3.5}}, accent);
    }
}

/// One bar: the name at its left, and the levels with their icons at its right.
void drawStackEntry(Canvas& canvas, const Host::StackEntry& entry, const Rect& rect) {
    canvas.fill(rect, page, 2 * corner);
    canvas.text(inset(rect, margin, margin), entry.name, {white, Align::Left, true});
    int right = rect.right() - margin;
    // Goes from right to left, because only the right edge is known at the start; taking the
    // levels in reverse puts the first one leftmost. With `right` at 500, a label of 44 and an
    // icon of 16, the label starts at 456, the icon at 434, and the next level ends at 410.
    for (const auto& [name, icons, icon] : entry.levels | std::views::reverse) {
        const int labelWidth = canvas.textWidth(name) + padding;
        const int iconWidth = icons.imageSize().width;
        const Rect label{right - labelWidth, rect.top, labelWidth, rect.height};
        const Rect picture{label.left - padding - 2 - iconWidth, rect.top, iconWidth, rect.height};
        canvas.text(label, name, {Host::Colors::windowText});
        canvas.image(picture, icons, icon, icons.imageSize());
        right = picture.left - 2 * margin;
    }
}

/// A rollout that would run off the foot of its column starts the next one.
std::vector<Rect> flowIntoColumns(const Host::CommandPanel& panel) {
    std::vector<Rect> places;
    for (const auto& rollout : panel.rollouts()) {
        const Rect& dialog = rollout->GetHWnd().rect();
        Rect place{margin, columnTop, dialog.width,
                   titleHeight + (rollout->IsOpen() ? dialog.height : 0)};
        if (!places.empty()) {
            const Rect& last = places.back();
            // After a rollout that ends at 600, one of 290 ends at 902 and fits, while one of 300
            // would end at 912 and moves on. One that is taller than a whole column still gets a
            // place at the top and runs past the foot.
            const bool fits = last.bottom() + margin + place.height <= columnBottom;
            place.left = fits ? last.left : last.right() + margin;
            place.top = fits ? last.bottom() + margin : columnTop;
        }
        places.push_back(place);
    }
    return places;
}

}  // namespace

std::string panelPicture(const Host::Interface& host) {
    const std::vector<Rect> places = flowIntoColumns(host);
    // Grows to the farthest right and bottom edge of the rollouts, plus a margin, so the tallest
    // column sets the height.
    Win::Size size{margin, margin};
    for (const Rect& place : places) {
        size.width = std::max(size.width, place.right() + margin);
        size.height = std::max(size.height, place.bottom() + margin);
    }

    Canvas canvas(size, desk);
    // The bar spans all columns, so its width has to wait for the final size.
    drawStackEntry(canvas, host.editedStackEntry(),
                   {margin, margin, size.width - 2 * margin, stackHeight});
    for (std::size_t index = 0; index < places.size(); ++index)
        drawRollout(canvas, *host.rollouts()[index], places[index]);
    return canvas.png();
}

}  // namespace Vitrane::Runner
