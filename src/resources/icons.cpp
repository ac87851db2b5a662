/*
 * Draws the toolbar and gizmo icons from shapes and lays them out as bitmaps. Small functions each
 * return one icon as a list of layers, often taking its tones as an argument so that one drawing
 * serves for a warm and a grey version. addStrip paints a row of icons, pixel by pixel, into a
 * colour bitmap and a matching mask. paintBitmaps fixes which icons go into which strip and in
 * what order, and iconBitmaps keeps the result.
 */
#include <array>

#include "resources/bitmap_ids.h"
#include "resources/icon.h"
#include "resources/resources.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Icons;
using Win::Color;

/// A light, a middle and a dark tone of one colour.
using Tones = std::array<Color, 3>;

constexpr Tones warm{{{255, 176, 102}, {255, 122, 36}, {200, 76, 4}}};
constexpr Tones grey{{{222, 225, 230}, {176, 181, 189}, {132, 138, 147}}};
constexpr Color white{250, 250, 250};
constexpr Color dark{44, 46, 50};
constexpr Color faint{92, 96, 103};

// The corners start at the top left and run clockwise, as polygon needs; the other way round,
// inside and outside would be mixed up.
Shape box(float left, float top, float right, float bottom) {
    return polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

/// Flat faces with a hairline between them, in the three tones by turns.
Icon facets(const Tones& tones, std::initializer_list<std::vector<Spot>> faces) {
    Icon icon;
    // The tone is picked by the number of faces already added, so four faces get light, middle,
    // dark and light again. Shrinking each face by 0.4 leaves a gap of 0.8 pixels between
    // neighbours.
    for (const auto& corners : faces)
        icon.push_back({shrunk(polygon(corners), 0.4f), tones[icon.size() % tones.size()]});
    return icon;
}

Icon dots(Color color, float radius, std::initializer_list<Spot> centers) {
    Icon icon;
    for (const Spot center : centers) icon.push_back({disc(center, radius), color});
    return icon;
}

Icon slider(Color track, Color knob, float knobX) {
    // The round ends add half the width, so the track reaches from x = 0 to 54. The knob reaches
    // 12 pixels to either side of knobX: 14 gives 2 to 26 and 40 gives 28 to 52, which leaves a
    // rim of 2 pixels at either end.
    return {{stroke({{8, 8}, {46, 8}}, 16), track},
            {stroke({{knobX - 6, 8}, {knobX + 6, 8}}, 12), knob}};
}

Icon tetrahedron(const Tones& tones) {
    constexpr Spot top{21, 4}, left{4, 32}, front{26, 40}, right{40, 27};
    // Two faces share the edge from top to front. The light stroke is the last layer, so it covers
    // the gap that shrinking leaves along that edge.
    return {{shrunk(polygon({top, front, left}), 0.5f), tones[1]},
            {shrunk(polygon({top, right, front}), 0.5f), tones[2]},
            {stroke({{21.2f, 6}, {25.8f, 38.5f}}, 1.4f), tones[0]}};
}

Icon shatteredDisc(const Tones& tones) {
    static constexpr Spot seeds[] = {{21, 22}, {12, 12}, {25, 9}, {34, 18},
                                     {32, 31}, {20, 35}, {9, 26}};
    Icon icon;
    for (int index = 0; const Spot seed : seeds) {
        // The middle cell is the light one. The others alternate between dark and middle: index 1
        // gives tones[2] and index 2 gives tones[1].
        const Color color = index == 0 ? tones[0] : tones[1 + index % 2];
        // Outer cells have no bound of their own, so the disc cuts them off. Shrinking by 0.8
        // leaves cracks 1.6 pixels wide.
        icon.push_back({intersection(shrunk(cell(seed, seeds), 0.8f), disc({22, 22}, 18)), color});
        icon.push_back({disc(seed, 1.5f), dark});
        ++index;
    }
    return icon;
}

Icon fiveTetrahedra(const Tones& tones) {
    constexpr Spot a{3, 3}, b{19, 3}, c{19, 19}, d{3, 19};
    // The square is split along the diagonal from b to d into two clockwise triangles.
    return facets(tones, {{a, b, d}, {b, c, d}});
}

Icon twelveTetrahedra(const Tones& tones) {
    constexpr Spot a{6, 3}, b{21, 3}, c{16, 19}, d{1, 19}, middle{11, 11};
    // All four triangles meet in the middle. The first and the last are both light and lie side by
    // side, with only the hairline to part them.
    return facets(tones, {{a, b, middle}, {b, c, middle}, {c, d, middle}, {d, a, middle}});
}

Icon randomCloud() {
    return dots(warm[0], 1.6f,
                {{5, 6}, {12, 4.5f}, {17, 9}, {10, 11}, {5, 15}, {11, 17.5f}, {17, 16}});
}

Icon customCloud() {
    Icon icon = dots(warm[0], 1.6f, {{5, 5}, {16, 5.5f}, {4.5f, 15}});
    icon.push_back({polygon({{9, 7}, {18.5f, 14}, {10, 18.5f}}), white});
    return icon;
}

Icon radialCloud() {
    return {{outline(disc({11, 11}, 7.5f), 1.3f), warm[0]},
            {outline(disc({11, 11}, 4), 1.3f), warm[0]},
            {disc({11, 11}, 1.5f), white}};
}

Icon cube(const Tones& tones, float middle, float radius) {
    // Turns units around the cube's centre into pixels. With middle 11 and radius 9, (0, -1)
    // becomes (11, 2) and (0, 1) becomes (11, 20).
    const auto at = [=](float x, float y) {
        return Spot{middle + x * radius, middle + y * radius};
    };
    const Spot center = at(0, 0);
    // The faces are the top, the left and the right, and this order gives them the light, middle
    // and dark tone.
    return facets(tones, {{at(0, -1), at(0.87f, -0.5f), center, at(-0.87f, -0.5f)},
                          {at(-0.87f, -0.5f), center, at(0, 1), at(-0.87f, 0.5f)},
                          {center, at(0.87f, -0.5f), at(0.87f, 0.5f), at(0, 1)}});
}

Icon spline() {
    return {
        {stroke({{2, 12}, {3.5f, 6}, {6, 4.5f}, {8, 8}, {10, 11.5f}, {12.5f, 10}, {14, 4}}, 1.6f),
         warm[0]}};
}

Icon particles() {
    return dots(warm[0], 1.3f, {{3, 13}, {6, 8}, {9, 12}, {8, 3}, {11, 7}, {14, 3}, {14, 11}});
}

Icon lightning(Color color) {
    return {{polygon({{13.5f, 1.5f}, {11.5f, 12.5f}, {4.5f, 12.5f}}), color},
            {polygon({{10.5f, 9.5f}, {17.5f, 9.5f}, {8.5f, 20.5f}}), color}};
}

Icon padlock(Color color, float shackleX) {
    // The shackle is the outline of a rounded bar, and the box below cuts it off at y = 11, just
    // under the body's upper edge at 10. The body's middle is at x = 11, so a shackleX of 15.5
    // puts the right leg beside the body and the lock looks open.
    const Shape shackle = outline(stroke({{shackleX, 7.5f}, {shackleX, 14}}, 6.4f), 1.7f);
    return {{intersection(shackle, box(0, 0, 22, 11)), color},
            {box(5, 10, 17, 18), color},
            {stroke({{11, 13}, {11, 15}}, 2), dark}};
}

Icon latticeGizmo() {
    constexpr Spot a{3, 3}, b{19, 3}, c{19, 19}, d{3, 19};
    // The frame comes last so that it covers the ends of the inner lines.
    return {{stroke({{11, 3}, {19, 11}, {11, 19}, {3, 11}, {11, 3}, {11, 19}}, 1.1f), warm[1]},
            {stroke({{3, 11}, {19, 11}}, 1.1f), warm[1]},
            {stroke({a, b, c, d, a}, 1.5f), warm[0]}};
}

/// A chequerboard.
Icon mappingGizmo() {
    Icon icon;
    for (const float top : {2.f, 8.f, 14.f}) {
        for (const float left : {2.f, 8.f, 14.f}) {
            // Counting squares is enough for the pattern because a row has three of them. With an
            // even number in a row, the colours would form stripes.
            icon.push_back({box(left, top, left + 6, top + 6), icon.size() % 2 ? white : warm[1]});
        }
    }
    return icon;
}

/// A block whose corner has broken off.
Icon damageGizmo() {
    // The block has a dent, and polygon takes only convex figures, so it is made of two. They
    // overlap between x = 9 and 10, which keeps a seam from showing.
    constexpr Spot notch{10, 12};
    return {{polygon({{2, 5}, {8, 5}, notch, {10, 20}, {2, 20}}), grey[1]},
            {polygon({{9, 12}, notch, {17, 14}, {17, 20}, {9, 20}}), grey[1]},
            {polygon({{11.5f, 2}, {20, 2}, {20, 11}, {13.5f, 9}}), warm[1]}};
}

Icon clustersGizmo() {
    static constexpr Spot seeds[] = {{6, 7}, {15, 6}, {7, 16}, {15, 14}};
    // Indexed by the number of layers so far, so there must be a colour for each seed.
    const Color colors[] = {warm[0], grey[0], grey[2], warm[1]};
    Icon icon;
    for (const Spot seed : seeds) {
        icon.push_back({intersection(shrunk(cell(seed, seeds), 0.7f), box(2, 2, 20, 20)),
                        colors[icon.size()]});
    }
    return icon;
}

Icon centerGizmo() {
    return {{stroke({{2.5f, 11}, {19.5f, 11}}, 1.6f), grey[0]},
            {stroke({{11, 2.5f}, {11, 19.5f}}, 1.6f), grey[0]},
            {outline(disc({11, 11}, 5.5f), 1.8f), warm[1]}};
}

/// A picture of hills under the sun.
Icon mapGizmo() {
    return {{polygon({{8, 9}, {14, 17}, {3, 17}}), warm[1]},
            {polygon({{14, 12}, {19, 17}, {9, 17}}), warm[2]},
            {disc({15, 8}, 2), warm[0]},
            {outline(box(2.5f, 3.5f, 19.5f, 17.5f), 1.2f), grey[0]}};
}

void addStrip(std::vector<Win::Bitmap>& bitmaps, const ImageStrip& strip,
              const std::vector<Icon>& icons) {
    const auto [width, height] = strip.imageSize;
    // The icons stand side by side, and their number alone sets the width of the strip.
    const Win::Size size{width * static_cast<int>(icons.size()), height};
    Win::Bitmap colors{strip.bitmapId, size};
    Win::Bitmap mask{strip.maskId, size};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // The quotient picks the icon and the remainder the column in it: with images 22 wide,
            // x = 50 is column 6 of icon 2.
            const auto [color, opacity] = paint(icons[x / width], x % width, y);
            // The mask runs opposite to the opacity: 0 where the icon is solid, 255 where nothing
            // is drawn.
            const auto clear = static_cast<std::uint8_t>(255 - opacity);
            colors.pixels.push_back(color);
            mask.pixels.push_back({clear, clear, clear});
        }
    }
    bitmaps.push_back(std::move(colors));
    bitmaps.push_back(std::move(mask));
}

// An icon's position in its list is its image index in the strip, so new icons belong at the end
// unless the users of the strip change too. Seven strips give fourteen bitmaps, each colour bitmap
// followed by its mask.
std::vector<Win::Bitmap> paintBitmaps() {
    std::vector<Win::Bitmap> bitmaps;
    addStrip(bitmaps, Images::switches,
             {slider(dark, grey[1], 14), slider({255, 96, 0}, white, 40),
              slider({56, 58, 63}, faint, 27)});
    addStrip(bitmaps, Images::pointClouds,
             {randomCloud(), customCloud(), radialCloud(), cube(warm, 11, 9)});
    addStrip(bitmaps, Images::lattices,
             {fiveTetrahedra(warm), fiveTetrahedra(grey), twelveTetrahedra(warm),
              twelveTetrahedra(grey)});
    addStrip(bitmaps, Images::objectKinds, {cube(warm, 8, 7.5f), spline(), particles()});
    addStrip(bitmaps, Images::fragmentTypes,
             {tetrahedron(warm), tetrahedron(grey), shatteredDisc(warm), shatteredDisc(grey)});
    addStrip(bitmaps, Images::tools,
             {lightning(white), lightning(grey[2]), padlock(grey[1], 15.5f), padlock(white, 11)});
    addStrip(bitmaps, Images::subObjects.strip,
             {latticeGizmo(), mappingGizmo(), damageGizmo(), clustersGizmo(), centerGizmo(),
              mapGizmo()});
    return bitmaps;
}

}  // namespace

std::span<const Win::Bitmap> iconBitmaps() {
    // Painting happens once, on the first call, and the span stays valid because the vector is
    // never changed afterwards.
    static const std::vector<Win::Bitmap> bitmaps = paintBitmaps();
    return bitmaps;
}

}  // namespace Vitrane::VNShatter
