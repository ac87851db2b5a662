/*
 * Turns an outline about the y axis into a built-in vase, and fills in the options for a run on
 * it. The outline is rounded first, each of its points then becomes a ring of vertices, and faces
 * join neighbouring rings while a fan closes each end. `addSampleDefaults` does not ask
 * `usesSample` itself: it changes whatever options it is given.
 */
#include "runner/sample.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "runner/errors.h"

namespace Vitrane::Runner {
namespace {

using Host::Point3;

/// The vase's outline from the foot, up the outside, over the lip and down the inside. In each
/// point x is the radius, y the height and z the depth of the flutes.
std::vector<Point3> vaseOutline() {
    std::vector<Point3> outline{{12, 0, 0},     {21, 0, 0},     {21, 5, 0},     {14, 9, 0},
                                {25, 20, 0.8f}, {39, 42, 1.6f}, {41, 60, 1.4f}, {29, 74, 0.3f},
                                {17, 79, 0},    {16, 89, 0},    {25, 96, 0},    {24, 101, 0},
                                {17, 100, 0},   {9, 90, 0},     {10, 75, 0},    {24, 67, 0},
                                {32, 57, 0},    {30, 43, 0},    {18, 25, 0},    {6, 18, 0}};
    // Cutting the corners (Chaikin, 1974) rounds the outline.
    for (int round = 0; round < 2; ++round) {
        // Both ends are kept and each edge gives two points, so a round doubles the count: 20
        // become 40, then 80. The first edge, from radius 12 to 21, gives 14.25 and 18.75.
        std::vector<Point3> finer{outline.front()};
        for (int i = 1; i < std::ssize(outline); ++i) {
            finer.push_back(outline[i - 1] * 0.75f + outline[i] * 0.25f);
            finer.push_back(outline[i - 1] * 0.25f + outline[i] * 0.75f);
        }
        finer.push_back(outline.back());
        outline = std::move(finer);
    }
    return outline;
}

}  // namespace

Host::Mesh sampleMesh() {
    constexpr int sides = 128;
    constexpr int flutes = 16;
    const std::vector<Point3> outline = vaseOutline();
    const int rings = std::ssize(outline);

    Host::Mesh mesh;
    for (const auto [radius, height, depth] : outline) {
        for (int side = 0; side < sides; ++side) {
            const float angle = 2 * std::numbers::pi_v<float> * side / sides;
            // The cosine makes 16 waves in 128 sides, so a flute spans 8 of them. Radius 39 with
            // depth 1.6 would swing between 37.4 and 40.6; depth 0 leaves a circle.
            const float reach = radius + depth * std::cos(flutes * angle);
            mesh.verts.push_back({reach * std::sin(angle), height, reach * std::cos(angle)});
        }
    }
    // The two centres follow the rings' 80 * 128 = 10240 vertices, so `at` never yields them.
    const int underFoot = mesh.getNumVerts();
    const int insideFoot = underFoot + 1;
    mesh.verts.push_back({0, outline.front().y, 0});
    mesh.verts.push_back({0, outline.back().y, 0});

    // The remainder joins the last side to the first: `at(2, 128)` is 256, the same as `at(2, 0)`.
    const auto at = [](int ring, int side) { return ring * sides + side % sides; };
    const auto addFace = [&](int a, int b, int c) {
        mesh.faces.push_back({.v = {a, b, c}, .smGroup = 1, .flags = Host::Face::allEdgesVisible});
    };
    for (int side = 0; side < sides; ++side) {
        // Corners run counter-clockwise seen from outside the solid, so this fan, seen from below,
        // takes its sides in the opposite order to the one inside.
        addFace(underFoot, at(0, side + 1), at(0, side));
        for (int ring = 0; ring + 1 < rings; ++ring) {
            addFace(at(ring, side), at(ring, side + 1), at(ring + 1, side + 1));
            addFace(at(ring, side), at(ring + 1, side + 1), at(ring + 1, side));
        }
        addFace(insideFoot, at(rings - 1, side), at(rings - 1, side + 1));
    }
    return mesh;
}

bool usesSample(const Options& options) {
    return options.input.empty() && options.load.empty();
}

void addSampleDefaults(Options& options) {
    // One setting, point file or source is enough to leave out the whole list; nothing is merged.
    if (options.settings.empty() && options.points.empty() && options.sources.empty()) {
        options.settings = {{"fragment_type", "1"},
                            {"voronoi_irr_num", "3000"},
                            {"mesh_material_id", "2"},
                            {"clusters_go", "1"},
                            {"clusters_by_pcloud_count", "70"},
                            {"clusters_seed", "2"},
                            {"clusters_preview_color", "1"},
                            {"clusters_preview_scale", "86"},
                            {"mesh_glue", "1"},
                            {"mesh_relax", "0"}};
    }
    if (outputPaths(options).empty()) {
        const std::filesystem::path folder = "out";
        std::error_code error;
        // A folder that exists already is no error.
        std::filesystem::create_directory(folder, error);
        if (error) throw InputError(folder, error.message());
        options.output = folder / "sample.obj";
        options.view = folder / "sample.png";
    }
}

}  // namespace Vitrane::Runner
