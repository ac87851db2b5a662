/*
 * Draws a whole stress case from its number: a mesh, a fracture, settings for it, and flags that
 * say how strictly the result is to be judged. The mesh is drawn first, because its box and size
 * scale much of what follows; then come the fracture and, by chance, further stages, extremes and
 * gizmos. Steps append to one list of settings and adjust the flags where their choices call for
 * it. They all draw from one sequence of dice, so adding, removing or reordering a draw changes
 * the rest of the case for the same number.
 */
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Vitrane::Testing {
namespace {

using Host::Point3;
using enum Param;

/// Scales of a gizmo: those that leave it at least as large as it was, and those that do not.
constexpr Point3 coveringFactors[] = {{1, 1, 1}, {-1, 1, 1}, {-1, -2, -1}};
// Each row shrinks at least one axis: {2, 0.5, 1} halves y while it doubles x. drawGizmos looks a
// factor up in the other table by value, so moving a row between the tables also changes what is
// expected of the pieces.
constexpr Point3 crushingFactors[] = {{2, 0.5f, 1},  {1, 0, 1},      {0, 0, 0},
                                      {1, 1, 1e-6f}, {1e-20f, 1, 1}, {1e-3f, 1e6f, 1e18f}};

// Serves for one recipe. Both ways of making it can be called only on an rvalue and move the
// recipe out, so a maker is spent afterwards.
class RecipeMaker {
public:
    RecipeMaker(int number, const Host::ParamBlockDesc2& params, Input (*draw)(Dice&))
        : dice_(number), params_(params) {
        recipe_.input = draw(dice_);
        box_ = recipe_.input.mesh.getBoundingBox();
        // Gives a mesh without extent a box of no width, so that shares of the box still lead to a
        // place: its centre.
        if (box_.IsEmpty()) box_ = {{}, {}};
    }

    Recipe make() && {
        const int kind = dice_.between(0, 9);
        // Of the ten kinds, 0 to 3 give a lattice, 4 and 5 a cloud made from a seed and counts,
        // and 6 to 9 a cloud of points listed in the recipe.
        kind < 4 ? drawLattice() : kind < 6 ? drawGeneratedCloud() : drawGivenCloud();
        if (dice_.oneIn(6)) set(mesh_max_precision, 1);
        if (dice_.oneIn(4)) set(mesh_delete_collinear, 0);
        const bool extreme = dice_.oneIn(6);
        // Extreme cases get later stages three times in four, others one time in three.
        if (extreme ? !dice_.oneIn(4) : dice_.oneIn(3)) drawLaterStages();
        if (extreme) drawExtremes();
        if (dice_.oneIn(60)) drawEndlessCount();
        // Has to follow the choice of fracture, because drawGizmos asks whether the recipe holds
        // given points.
        if (dice_.oneIn(6)) drawGizmos();
        if (dice_.oneIn(6)) drawEscape();
        if (dice_.oneIn(8)) drawExplode();
        recipe_.threads = dice_.between(2, 8);
        return std::move(recipe_);
    }

    /// Cells or tetrahedra glued into clusters of halves, so that most seams lie within pieces.
    Recipe makeGluedPlate() && {
        if (dice_.oneIn(4)) {
            drawLattice();
        } else {
            recipe_.fractureKind = "random";
            recipe_.fracture = VoronoiType::Random;
            set(fragment_seed, dice_.between(0, 9999));
            set(voronoi_irr_num, dice_.oneOf({30, 100, 200}));
        }
        set(clusters_go, 1);
        set(clusters_seed, dice_.between(1, 99));
        set(clusters_by_half_count, dice_.between(1, 6));
        set(mesh_glue, 1);
        if (dice_.oneIn(3)) set(glue_weld_threshold, dice_.oneOf({0.3, 1.0}));
        // Relaxing the inner faces smooths a piece and changes its volume by design.
        set(mesh_relax, 0);
        // At that distance the rounding of the cut moves the faces of so thin a plate by more than
        // the 0.1% that the whole is held to; each piece is held to its fragments instead.
        recipe_.keepsMaterial = false;
        recipe_.keepsPieceVolumes = true;
        recipe_.threads = dice_.between(2, 8);
        return std::move(recipe_);
    }

private:
    // Appends without looking for an earlier entry, so a param drawn twice stands in the list
    // twice. Returns the value so that callers can go on reckoning with it. A double holds the
    // largest int exactly, as well as each float.
    double set(Param param, double value) {
        recipe_.settings.push_back({param, value});
        return value;
    }

    /// Gives the factors by which the box of the seeds changes.
    Point3 drawStretching() {
        Point3 stretch{1, 1, 1};
        if (!dice_.oneIn(4)) return stretch;
        int axis = 0;
        for (Param param : {fragment_stretching_x, fragment_stretching_y, fragment_stretching_z}) {
            // The setting is a percentage taken off: 30 gives a factor of 0.7, and 90 gives 0.1,
            // so no axis shrinks to nothing. The params are listed as x, y, z to keep step with
            // the axis.
            stretch[axis++] = 1 - set(param, dice_.oneOf({0, 30, 50, 90})) / 100;
        }
        return stretch;
    }

    void drawLattice() {
        const bool five = dice_.oneIn(2);
        recipe_.fractureKind = five ? "five" : "twelve";
        recipe_.fracture = five ? TetraType::Five : TetraType::Twelve;
        set(fragment_seed, dice_.between(0, 9999));
        // Without margin and noise, the sides of the cubes lie in the sides of a box.
        const bool flush = dice_.oneIn(3);
        const double margin = set(offset, flush ? 0 : dice_.oneOf({0, 5, 5, 20, 50}));
        set(noise_scale, flush ? 0 : dice_.oneOf({0, 30, 100}));
        drawStretching();

        // The two lattices read their counts from different params. Both lists run x, y, z, to
        // match the axes of the width below.
        const std::array counts =
            five ? std::array{num_cubes_x, num_cubes_y, num_cubes_z}
                 : std::array{fragment_density_x, fragment_density_y, fragment_density_z};
        // Flush lattices use this one count on each axis; the others draw a count per axis in the
        // loop.
        const int commonCount = dice_.between(1, five ? 8 : 5);
        const Point3 width = box_.Width();
        double thinnestCell = std::numeric_limits<double>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const double count = set(counts[axis], flush ? commonCount : dice_.between(1, 6));
            // The margin is a percentage of the widest side, added to each axis. With a margin of
            // 20, a box of 100 by 50 by 10 has sides of 120, 70 and 30, and 6 cells along the last
            // are 5 thick.
            const double side = width[axis] + margin * 0.01 * std::max({width.x, width.y, width.z});
            thinnestCell = std::min(thinnestCell, side / count);
        }
        // Rounding a vertex to a float moves a face of its piece by up to half a step, which
        // changes the volume of a piece t thick by up to step / 2t. Held to 0.1%, only lattices
        // whose cells are at least 500 steps across must keep the material (no piece is thicker
        // than its cell); finer ones need only stay closed.
        if (thinnestCell < 500 * floatStepAt(box_)) recipe_.keepsMaterial = false;
    }

    /// The distance between neighbouring floats at the corner of `box` farthest from the origin.
    static double floatStepAt(const Host::Box3& box) {
        float reach = 0;
        for (const Point3& corner : {box.pmin, box.pmax}) {
            for (int axis = 0; axis < 3; ++axis) reach = std::max(reach, std::abs(corner[axis]));
        }
        // The step grows with distance from the origin. For a reach of 1000 it is 2^-14, about
        // 0.00006, so that a lattice there must keep the material only if its cells are at least
        // about 0.03 across.
        return std::nextafter(reach, std::numeric_limits<float>::infinity()) - reach;
    }

    void drawGeneratedCloud() {
        set(fragment_seed, dice_.between(0, 9999));
        // The settings apply to whichever kind is drawn below, but only the radial one needs the
        // factors, to fit its radius and divergence to the stretched box.
        const Point3 stretch = drawStretching();
        if (dice_.oneIn(2)) {
            const bool uniform = dice_.oneIn(4);
            recipe_.fractureKind = uniform ? "uniform" : "random";
            recipe_.fracture = uniform ? VoronoiType::Uniform : VoronoiType::Random;
            set(uniform ? voronoi_uni_num : voronoi_irr_num, dice_.oneOf({1, 2, 10, 60, 300}));
            if (dice_.oneIn(4)) {
                set(voronoi_irr_noise_type, dice_.between(1, 4));
                recipe_.extreme = true;  // The band of noise may hold no point.
            }
            return;
        }
        recipe_.fractureKind = "radial";
        recipe_.fracture = VoronoiType::Radial;
        set(voronoi_rad_rings_count, dice_.between(2, 8));
        set(voronoi_rad_rays_count, dice_.oneOf({2, 4, 7, 12, 40}));
        set(voronoi_rad_rays_twist, dice_.oneOf({0, 0, 60}));

        // The innermost ring stays within the box, so that there are cells to cover it.
        const Point3 width = box_.Width() * stretch;
        set(voronoi_rad_radius, std::min(width.x, width.y) * dice_.oneOf({0.1, 0.5, 0.8}));
        set(voronoi_rad_divergence,
            std::min({width.x, width.y, width.z}) * dice_.oneOf({0.0, 0.0, 1e-6, 0.05}));
    }

    /// `at` runs from -0.5 to 0.5 within the box.
    void addPoint(Point3 at) { recipe_.points.push_back(box_.Center() + at * box_.Width()); }

    void drawGivenCloud() {
        struct Pattern {
            const char* name;
            void (RecipeMaker::*draw)();
        };
        // The grid is listed twice to be drawn twice as often as any other pattern: two times in
        // nine.
        constexpr Pattern patterns[] = {
            {"grid", &RecipeMaker::drawGrid},       {"ring", &RecipeMaker::drawRing},
            {"line", &RecipeMaker::drawLine},       {"surface", &RecipeMaker::drawOnSurface},
            {"twins", &RecipeMaker::drawTwins},     {"outside", &RecipeMaker::drawOutside},
            {"single", &RecipeMaker::drawAnywhere}, {"grid", &RecipeMaker::drawGrid},
            {"wild", &RecipeMaker::drawWild}};
        const Pattern pattern = dice_.among(patterns);
        recipe_.fractureKind = pattern.name;
        recipe_.fracture = VoronoiType::Custom;
        (this->*pattern.draw)();
        // Comes after the pattern, whose points stay in the recipe; the kind and the fracture set
        // above are replaced.
        if (dice_.oneIn(5)) drawSource();
    }

    // Assigns `extreme` outright, so it must run before the steps that raise the flag for other
    // reasons, or it could clear it again.
    void drawSource() {
        recipe_.fractureKind = "object";
        recipe_.fracture = VoronoiType::Object;
        recipe_.source = dice_.oneOf({Source::Mesh, Source::Shape, Source::Particles});
        set(voronoi_object_spline_step, recipe_.input.size * dice_.oneOf({0.02, 0.3}));
        set(voronoi_object_spline_limit, dice_.oneOf({2, 50, 300}));
        // A shape without length has no points, and straying ones may leave the box.
        recipe_.extreme = recipe_.source == Source::Shape;
        if (dice_.oneIn(4)) {
            set(voronoi_object_divergence, recipe_.input.size * dice_.oneOf({1e-6, 0.05}));
            set(voronoi_object_percentage, dice_.between(1, 100));
            recipe_.extreme = true;
        }
    }

    // Keeps a twentieth of the width clear of each side. Patterns whose other points may lie on
    // the surface, outside the box or nowhere finite call this first, so that at least one point
    // lies inside.
    void drawAnywhere() { addPoint(dice_.point(-0.45f, 0.45f)); }

    // Without jitter, eight neighbouring points are equally far from the corner between them, so
    // that many cells meet there. The small jitters almost keep such ties.
    void drawGrid() {
        const int n = dice_.between(2, 6);
        const float jitter = dice_.oneOf({0.0f, 0.0f, 1e-7f, 1e-5f, 1e-3f});
        for (int i = 0; i < n * n * n; ++i) {
            // Counts through x, then y, then z. For n = 3, i = 5 gives {2.5, 1.5, 0.5}, which
            // becomes {1/3, 0, -1/3} as shares of the box.
            const Point3 cube{i % n + 0.5f, i / n % n + 0.5f, i / n / n + 0.5f};
            addPoint(cube / n - Point3{0.5f, 0.5f, 0.5f} + dice_.point(-jitter, jitter));
        }
    }

    // Where the box is as wide in x as in y, all points are equally far from its middle axis, and
    // all their cells meet along it. Otherwise the ring becomes an ellipse.
    void drawRing() {
        const int n = dice_.oneOf({3, 4, 8, 25, 64});
        for (int i = 0; i < n; ++i) {
            const float angle = 2 * std::numbers::pi_v<float> * i / n;
            addPoint({0.3f * std::cos(angle), 0.3f * std::sin(angle), 0});
        }
    }

    void drawLine() {
        const int n = dice_.between(2, 40);
        const Point3 direction = dice_.oneOf<Point3>({{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}});
        // The points lie in the middle of n equal stretches, never on a side of the box: for n = 2
        // at -0.25 and 0.25. As they are collinear, the walls between their cells are parallel.
        for (int i = 0; i < n; ++i) addPoint(direction * ((i + 0.5f) / n - 0.5f));
    }

    void drawOnSurface() {
        drawAnywhere();
        const std::vector<Point3>& vertices = recipe_.input.mesh.verts;
        // A mesh may have no vertices to choose from; then only the point inside remains. Vertices
        // are already places rather than shares of the box, so they bypass addPoint, and one may
        // be chosen repeatedly.
        for (int n = dice_.between(1, 80); n > 0 && !vertices.empty(); --n) {
            recipe_.points.push_back(dice_.among(vertices));
        }
    }

    void drawTwins() {
        for (int n = dice_.between(1, 20); n > 0; --n) {
            const Point3 at = dice_.point(-0.45f, 0.45f);
            // A share of the box, as the points are. Zero gives exact duplicates; 1e-7 of a box
            // 100 wide is 0.00001, hardly more than one step between floats near 100, so such
            // twins may also round to the same place.
            const float gap = dice_.oneOf({0.0f, 1e-7f, 1e-5f, 1e-3f});
            for (int twins = dice_.between(2, 4); twins > 0; --twins) {
                addPoint(at + dice_.point(-gap, gap));
            }
        }
    }

    void drawOutside() {
        drawAnywhere();
        // The sides of the box are at -0.5 and 0.5, so these points stray by up to half a width
        // beyond them.
        for (int n = dice_.between(1, 100); n > 0; --n) addPoint(dice_.point(-1, 1));
    }

    void drawWild() {
        using Float = std::numeric_limits<float>;
        drawAnywhere();
        for (int n = dice_.between(1, 10); n > 0; --n) {
            drawAnywhere();
            const float value = dice_.oneOf({Float::quiet_NaN(), Float::infinity(), -Float::max()});
            // Spoils one coordinate of the point just added, about half the time, so that sound
            // and unsound points are mixed in one cloud.
            if (dice_.oneIn(2)) recipe_.points.back()[dice_.between(0, 2)] = value;
        }
    }

    // The value is an argument, so any dice in it are thrown before the one here, whether or not
    // the setting is made.
    void setSometimes(Param param, double value) {
        if (dice_.oneIn(3)) set(param, value);
    }

    void drawLaterStages() {
        recipe_.keepsMaterial = false;
        // Read as two bits: 1 is damage, 2 is clusters and 3 is both, so at least one of them is
        // on.
        const int stages = dice_.between(1, 3);
        if (stages & 1) drawDamage();
        if (stages & 2) drawClusters();
        set(mesh_glue, !dice_.oneIn(4));
        setSometimes(tesselate, 1);
        setSometimes(mesh_relax, dice_.between(0, 1));
    }

    void drawDamage() {
        set(damage_go, 1);
        set(damage_opt_min_tets, dice_.between(2, 10));
        setSometimes(damage_all_inner, 1);
        setSometimes(damage_random, dice_.between(0, 60));
        setSometimes(damage_by_size, dice_.between(0, 40));
        setSometimes(damage_scr_count, dice_.between(1, 5));
        setSometimes(damage_scr_length, recipe_.input.size);
        setSometimes(damage_chnk_count, dice_.between(1, 5));
        setSometimes(damage_chnk_size, recipe_.input.size / 4);
        setSometimes(damage_noise_type_ui, dice_.between(1, 4));
        setSometimes(damage_opt_inv, dice_.between(0, 1));
    }

    void drawClusters() {
        set(clusters_go, 1);
        set(clusters_seed, dice_.between(1, 99));
        // Each count is set one time in three, so about one time in five, (2/3)^4, none of the
        // four is.
        for (Param count : {clusters_by_radial_count, clusters_by_half_count,
                            clusters_by_pcloud_count, clusters_crumb_max}) {
            setSometimes(count, dice_.between(1, 12));
        }
        setSometimes(clusters_by_texture_map_enable, 1);
        setSometimes(clusters_single_layers_count, dice_.between(0, 2));
        setSometimes(clusters_single_amount, dice_.between(1, 100));
        setSometimes(clusters_preview_scale, 80);
        for (Param option :
             {clusters_use_damage, clusters_by_texture_map_black_as_debris,
              clusters_single_tessellate, clusters_single_remove, clusters_preview_color}) {
            setSometimes(option, 1);
        }
    }

    double drawExtreme(const Host::ParamDef& param) {
        using Float = std::numeric_limits<float>;
        using Int = std::numeric_limits<int>;
        // A param without a range is treated as running from 0 to 1.
        const Host::ParamRange range = param.range.value_or(Host::ParamRange{0, 1});
        // Half the draws take an end of the range, which is still allowed; the rest come from
        // fixed lists that ignore the range.
        if (dice_.oneIn(2)) return dice_.oneOf({range.low, range.high});
        if (param.type == Host::ParamType::Float) {
            return dice_.oneOf({Float::quiet_NaN(), Float::infinity(), -Float::max(), -1.0f,
                                Float::denorm_min(), 1e20f});
        }
        return dice_.oneOf({Int::min(), -1, 5, Int::max()});
    }

    void drawExtremes() {
        recipe_.extreme = true;
        recipe_.keepsMaterial = false;
        // Counts draws, not settings: the same param may come up again, and one that is neither a
        // bool, an int nor a float is passed over.
        for (int n = dice_.oneOf({4, 15, 40}); n > 0; --n) {
            const Host::ParamDef param = dice_.among(params_.params());
            if (param.type == Host::ParamType::Bool) {
                set(static_cast<Param>(param.id), dice_.between(0, 1));
            } else if (param.type == Host::ParamType::Int || param.type == Host::ParamType::Float) {
                set(static_cast<Param>(param.id), drawExtreme(param));
            }
        }
    }

    /// More elements than even the highest limit allows.
    void drawEndlessCount() {
        recipe_.extreme = true;
        set(max_tet_amount, std::numeric_limits<int>::max());
        const bool everyAxis = dice_.oneIn(2);
        // The order matters. The five counts before num_cubes_y are always set, whatever fracture
        // was drawn, and those from it onwards only when every axis is to be endless. A new count
        // belongs on the side of num_cubes_y that suits it.
        for (Param count : {num_cubes_x, fragment_density_x, voronoi_irr_num, voronoi_uni_num,
                            voronoi_rad_rays_count, num_cubes_y, num_cubes_z, fragment_density_y,
                            fragment_density_z, voronoi_rad_rings_count}) {
            if (count == num_cubes_y && !everyAxis) break;
            set(count, std::numeric_limits<int>::max());
        }
    }

    void drawGizmos() {
        for (GizmoId gizmo : VNShatter::allGizmos) {
            if (!dice_.oneIn(2)) continue;
            const bool stays = dice_.oneIn(2);
            const Point3 offset = dice_.point(-0.3f, 0.3f) * (stays ? 0 : recipe_.input.size);
            const Point3 degrees =
                dice_.oneIn(4) ? Point3{0, 0, dice_.oneOf({45.0f, 90.0f})} : dice_.point(0, 180);
            const Point3 factors =
                dice_.oneIn(2) ? dice_.among(coveringFactors) : dice_.among(crushingFactors);
            recipe_.gizmos.push_back({gizmo, offset, degrees, factors});
            // Only the lattice's gizmo bears on what is expected. A turn by itself raises
            // mayExceedLimit and leaves keepsMaterial alone. Unmoved, without given points and
            // scaled by {-1, -2, -1}, it changes no more than that; scaled by {2, 0.5, 1}, it
            // clears keepsMaterial.
            if (gizmo != GizmoId::Lattice) continue;
            recipe_.mayExceedLimit = degrees != Point3{};

            // Given points keep their places in the world, and so may leave the gizmo's box.
            if (!stays || !recipe_.points.empty() ||
                std::ranges::count(coveringFactors, factors) == 0) {
                recipe_.keepsMaterial = false;
                recipe_.extreme = true;
            }
        }
    }

    void drawEscape() {
        // The second factor caps the share at 0.05, 0.3 or 1, which makes small shares more
        // frequent than large ones.
        recipe_.escape = {.shareOfTime = dice_.real(0, 1) * dice_.oneOf({0.05f, 0.3f, 1.0f})};
        if (dice_.oneIn(2)) return;
        // The upper bound is itself drawn, so low numbers come up often while some reach up to
        // 150.
        recipe_.escape->promptsBefore = dice_.between(0, dice_.oneOf({3, 30, 150}));
    }

    void drawExplode() {
        recipe_.explode = true;
        set(explode_glue, !dice_.oneIn(4));
        set(explode_by_elements, dice_.between(0, 1));
    }

    Dice dice_;
    const Host::ParamBlockDesc2& params_;
    Recipe recipe_;
    // The bounds of the mesh as drawn, to which addPoint scales its shares. Neither stretching nor
    // gizmos change it.
    Host::Box3 box_;
};

}  // namespace

Recipe drawRecipe(int number, const Host::ParamBlockDesc2& params) {
    // Dice of their own choose the glued plates, so that every other number makes the case that it
    // always made.
    constexpr int casesPerGluedPlate = 40;
    // For case 7 these dice start from 4294967288 and the maker's from 7, so this choice takes no
    // throw from the maker's sequence.
    if (Dice(~static_cast<std::uint32_t>(number)).oneIn(casesPerGluedPlate)) {
        return RecipeMaker(number, params, drawFarThinPlate).makeGluedPlate();
    }
    return RecipeMaker(number, params, drawInput).make();
}

}  // namespace Vitrane::Testing
