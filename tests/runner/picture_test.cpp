/*
 * Checks the pictures of the viewport at three stages: the shaded surface, the lines and markers
 * laid over it, and the finished PNG as parsePng() reads it back. The tests of the first two
 * project points of the scene through the fixture's camera and look at the pixel found there. The
 * last test feeds the PNG reader damaged data.
 */
#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

#include "runner/errors.h"
#include "runner/files/obj_import.h"
#include "runner/files/png_reader.h"
#include "runner/pictures/overlay.h"
#include "runner/pictures/surface.h"
#include "runner/pictures/viewport.h"

namespace Vitrane::Runner {
namespace {

using Host::Point3;

/// Two squares side by side in the plane z = 0, each a piece, and a third hidden behind them.
class Picture : public testing::Test {
protected:
    static constexpr int size = 300;

    // Negative indices count back from the newest vertex, so each square has four vertices of its
    // own. The front two touch at x = 0 without sharing any, which keeps them separate pieces.
    // Each square becomes two triangles: faces 0 and 1 are the left one, 2 and 3 the right, 4 and
    // 5 the hidden one.
    Host::Mesh mesh =
        toMesh(parseObj("v -1 0 0\nv 0 0 0\nv 0 1 0\nv -1 1 0\nf -4 -3 -2 -1\n"
                        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf -4 -3 -2 -1\n"
                        "v -.8 .2 -.1\nv -.2 .2 -.1\nv -.2 .8 -.1\nv -.8 .8 -.1\nf -4 -3 -2 -1\n"));
    // Built from the vertices of mesh, so it must stay declared after it.
    const Camera camera{mesh.verts, size, size};
    const Point3 left{-0.5f, 0.5f, 0}, middle{0, 0.5f, 0}, right{0.5f, 0.5f, 0};

    Surface surface(bool showsVertexColors = false) const {
        const PlacedMesh placed{.object = Host::CreateNewTriObject(mesh),
                                .showsVertexColors = showsVertexColors};
        return {{&placed, 1}, camera, size, size};
    }

    Host::Color colorAt(const Surface& surface, Point3 world) const {
        const Point3 point = camera.project(world);
        return surface.colorAt(std::lround(point.x), std::lround(point.y));
    }
};

TEST_F(Picture, ShowsTheNearestFaceInnerFacesAndSeams) {
    // Selected faces are drawn as inner ones. The hidden square is selected too, so if it showed
    // through the left one, the colour there would no longer be neutral.
    for (const int face : {2, 3, 4, 5}) mesh.faceSel.Set(face);
    const Surface seen = surface();
    const Host::Color outer = colorAt(seen, left), inner = colorAt(seen, right);
    EXPECT_NEAR(outer.x, outer.z, 0.05);
    EXPECT_GT(inner.x, 2 * inner.z);
    // The point lies on the seam at x = 0, which has to be clearly darker than the faces beside
    // it.
    EXPECT_LT(colorAt(seen, middle).x, outer.x / 2);
}

TEST_F(Picture, ShowsVertexColoursOnlyWhenTheNodeDoes) {
    mesh.maps[Host::vertexColorChannel] = {.tv = {{0, 1, 0}}, .tf = std::vector<Host::TVFace>(6)};
    const Host::Color shown = colorAt(surface(true), left), plain = colorAt(surface(false), left);
    EXPECT_GT(shown.y, 2 * shown.x);
    EXPECT_NEAR(plain.y, plain.x, 0.05);
}

TEST_F(Picture, HiddenLinesAreFaintButHiddenMarkersShow) {
    // The viewer is on the side of positive z, so the first line floats in front of the left
    // square and the second lies behind the right one.
    const Point3 step{0.1f, 0, 0}, before = left + Point3{0, 0, 0.2f},
                                   behind = right - Point3{0, 0, 0.2f};
    const Point3 seed{0, 0.2f, -0.2f};
    Host::GraphicsWindow drawing;
    for (const Point3 at : {before, behind}) drawing.polyline(std::array{at - step, at + step});
    drawing.marker(seed, Host::DOT_MRKR);

    const Surface seen = surface();
    const Grid<Ink> ink = drawOverlay(drawing, camera, seen.hits());
    const auto opacityAt = [&](Point3 world) {
        const Point3 point = camera.project(world);
        return ink.at(std::lround(point.x), std::lround(point.y)).opacity;
    };
    EXPECT_GT(opacityAt(behind), 0);
    EXPECT_GT(opacityAt(before), 2 * opacityAt(behind));
    EXPECT_GT(opacityAt(seed), 0.5);
    // The lines cover x from -0.6 to -0.4 and from 0.4 to 0.6, so nothing is drawn at 0.
    EXPECT_EQ(opacityAt(middle), 0);
}

TEST_F(Picture, FramesAnySizeAndPlaceAndIgnoresWhatIsNotFinite) {
    // Squared as floats, 1e-20 loses precision and 1e30 overflows, so framing that relies on such
    // squares would fail here.
    for (const float scale : {1e-20f, 1e30f}) {
        Host::GraphicsWindow drawing;
        drawing.polyline(std::array{Point3{NAN, 0, 0}, Point3{INFINITY, 0, 0}});
        const PlacedMesh placed{
            .object = Host::CreateNewTriObject(mesh),
            .toWorld = Host::TransMatrix({500, 0, 0}) * Host::ScaleMatrix({scale, scale, scale})};
        const Host::Bitmap picture = parsePng(viewportPicture({&placed, 1}, drawing));
        const auto bright =
            std::ranges::count_if(picture.pixels, [](int grey) { return grey > 100; });
        EXPECT_GT(bright, std::ssize(picture.pixels) / 4);
        // The leftmost column stays dark, so the mesh fills much of the picture without running
        // over this edge.
        for (int y = 0; y < picture.height; ++y) ASSERT_LT(picture.pixels[y * picture.width], 100);
    }
}

TEST(Png, DamagedAndOversizedPicturesAreRefused) {
    const std::string sound = viewportPicture({}, {});
    std::string huge = sound;
    // In a PNG the width is stored in bytes 16 to 19, highest first, so this makes it at least
    // 0x7F0000, or 8323072. The header's checksum no longer matches either, yet the message must
    // be about the size.
    huge[17] = 0x7F;
    const std::pair<std::string, std::string> cases[] = {
        {"GIF89a", "not a PNG"},
        {sound.substr(0, sound.size() / 2), "cut short"},
        {huge, "more than"}};
    for (const auto& bad : cases) {
        EXPECT_THAT([&] { parsePng(bad.first); },
                    testing::ThrowsMessage<InputError>(testing::HasSubstr(bad.second)));
    }
}

}  // namespace
}  // namespace Vitrane::Runner
