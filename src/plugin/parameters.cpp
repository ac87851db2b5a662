/*
 * Declares the modifier's parameters in one table and turns it into the parameter block the host
 * works with. At start-up `describeParams` walks the table, asks `controlFor` which control shows
 * each row, and hands the result to `blockDesc`. At read time the path runs the other way: the
 * accessor finds the parameter's definition through `shatterParamBlockDesc` and limits the value
 * to its range. A row's type, rollout and flags settle its control, its clamping and whether it
 * can be animated.
 */
#include "plugin/parameters.h"

#include <algorithm>
#include <limits>

#include "geometry/maths/point.h"
#include "plugin/library.h"
#include "plugin/rollouts/node_picker.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"

namespace Vitrane::VNShatter {
namespace {

struct Identity {
    Param param;
    std::string_view name;
    int nameId;
    int tooltipId;
};

enum RowFlag : unsigned {
    keys = 1,       ///< Can be animated.
    clamp = 2,      ///< Readers get the value limited to its range.
    noiseList = 4,  ///< Chosen from the list of noise types in place of a spinner.
};

// Filled by position, so the order of these fields is the order of the table's columns.
struct Row {
    Identity identity;
    Host::ParamType type;
    double defaultValue;
    std::optional<Host::ParamRange> range;
    int rollout;
    unsigned flags = 0;
};

using enum Host::ParamType;
using namespace Rollout;

constexpr int hidden = -1;  // In no rollout: for the engine and for scripts.
constexpr double off = 0;
constexpr double on = 1;
// A double holds the largest int exactly, so the cast back to int in `Get` neither rounds nor
// overflows.
constexpr double intMax = std::numeric_limits<int>::max();
constexpr double floatMax = std::numeric_limits<float>::max();
// The smallest normal float above zero, not the most negative one; a range that starts here shuts
// out zero. A range with no lower limit starts at `-floatMax`.
constexpr double floatMin = std::numeric_limits<float>::min();
constexpr std::string_view defaultSuffix = "_s_";

// clang-format off
#define PARAM(name) {Param::name, #name, Name::name, Tip::name}
// As `PARAM`, but with 0 for the tooltip. Both spell the script name from the enumerator, so
// renaming an enumerator also renames the parameter for scripts.
#define UNTIPPED(name) {Param::name, #name, Name::name, 0}
constexpr Identity unusedTesselate{Param::tesselate_amount, "tesselate", Name::tesselate_amount,
                                   Tip::tesselate_amount};

// Identity, type, default, range, rollout, flags.
constexpr Row rows[] = {
    {PARAM(fragment_go), Bool, off, {}, lattice},
    {PARAM(fragment_update), Bool, off, {}, lattice},
    {UNTIPPED(fragment_type), Int, 0, {}, hidden},
    {UNTIPPED(tetra_type), Int, 0, {}, hidden},
    {PARAM(num_cubes_x), Int, 3, {{1, intMax}}, lattice, clamp},
    {PARAM(num_cubes_y), Int, 3, {{1, intMax}}, lattice, clamp},
    {PARAM(num_cubes_z), Int, 3, {{1, intMax}}, lattice, clamp},
    {PARAM(noise_scale), Int, 100, {{0, 100}}, lattice, clamp},
    {PARAM(fragment_density_x), Int, 3, {{1, intMax}}, lattice, clamp},
    {PARAM(fragment_density_y), Int, 3, {{1, intMax}}, lattice, clamp},
    {PARAM(fragment_density_z), Int, 3, {{1, intMax}}, lattice, clamp},
    {UNTIPPED(voronoi_type), Int, 0, {}, hidden},
    {PARAM(voronoi_num_x), Int, 3, {{1, intMax}}, hidden, clamp},
    {PARAM(voronoi_num_y), Int, 3, {{1, intMax}}, hidden, clamp},
    {PARAM(voronoi_num_z), Int, 3, {{1, intMax}}, hidden, clamp},
    {PARAM(voronoi_uni_num), Int, 200, {{1, intMax}}, lattice, clamp},
    {PARAM(voronoi_uni_noise), Int, 50, {{0, 100}}, lattice, clamp},
    {PARAM(voronoi_irr_num), Int, 200, {{1, intMax}}, lattice, clamp},
    {PARAM(voronoi_irr_noise_type), Int, 0, {{0, 4}}, lattice, keys | clamp | noiseList},
    {PARAM(voronoi_irr_noise_frequence), Float, 5, {{0, floatMax}}, lattice, keys | clamp},
    {PARAM(voronoi_irr_noise_low), Float, 0.8, {{0, 2}}, lattice, keys | clamp},
    {PARAM(voronoi_irr_noise_high), Float, 1.2, {{0, 2}}, lattice, keys | clamp},
    {PARAM(voronoi_irr_noise_roughness), Float, 0.15, {{0, floatMax}}, lattice, keys | clamp},
    {PARAM(voronoi_rad_radius), Float, 50, {{0, floatMax}}, lattice, clamp},
    {PARAM(voronoi_rad_divergence), Float, 0, {{-floatMax, floatMax}}, lattice, clamp},
    {PARAM(voronoi_rad_restrict_to_plane), Bool, off, {}, lattice, clamp},
    {PARAM(voronoi_rad_rings_count), Int, 10, {{2, intMax}}, lattice, clamp},
    {PARAM(voronoi_rad_rings_focus), Float, 0, {{0, 100}}, lattice, clamp},
    {PARAM(voronoi_rad_rings_streght), Float, 50, {{0, 100}}, lattice, clamp},
    {PARAM(voronoi_rad_rings_random), Float, 0, {{0, 100}}, lattice, clamp},
    {PARAM(voronoi_rad_rays_count), Int, 20, {{2, intMax}}, lattice, clamp},
    {PARAM(voronoi_rad_rays_random), Float, 0, {{0, 100}}, lattice, clamp},
    {PARAM(voronoi_rad_rays_twist), Float, 0, {{-180, 180}}, lattice, clamp},
    {PARAM(voronoi_object_obj_list), NodeTab, 0, {}, hidden},
    {PARAM(voronoi_object_percentage), Int, 100, {{0, 100}}, lattice},
    {PARAM(voronoi_object_spline_step), Float, 1, {{0, floatMax}}, lattice},
    {PARAM(voronoi_object_spline_limit), Int, 30000, {{2, intMax}}, lattice},
    {PARAM(voronoi_object_divergence), Float, 0, {{-floatMax, floatMax}}, lattice},
    {UNTIPPED(voronoi_custom_points), PointTab, 0, {}, hidden},
    {UNTIPPED(voronoi_custom_selection), BoolTab, 0, {}, hidden},
    {PARAM(fragment_stretching_x), Int, 0, {{0, 100}}, lattice, clamp},
    {PARAM(fragment_stretching_y), Int, 0, {{0, 100}}, lattice, clamp},
    {PARAM(fragment_stretching_z), Int, 0, {{0, 100}}, lattice, clamp},
    {PARAM(max_tet_amount), Int, 200000, {{1000, 9000000}}, lattice, clamp},
    {PARAM(lock_spin), Bool, on, {}, lattice},
    {PARAM(offset), Int, 5, {{0, 100}}, lattice, clamp},
    {PARAM(button_reset), Bool, off, {}, lattice},
    {PARAM(abs_err), Float, 0.001, {{floatEpsilon, floatMax}}, hidden, clamp},
    {PARAM(fragment_seed), Int, 1, {{0, intMax}}, lattice, clamp},

    {PARAM(damage_go), Bool, off, {}, damage},
    {PARAM(update_damage), Bool, on, {}, damage},
    {PARAM(damage_all_inner), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_random), Float, 0, {{0, 100}}, damage, keys | clamp},
    {PARAM(damage_by_size), Float, 0.1, {{0, 100}}, damage, keys | clamp},
    {PARAM(damage_scr_count), Int, 0, {{0, intMax}}, damage, keys | clamp},
    {PARAM(damage_scr_length), Float, 20, {{0, floatMax}}, damage, keys | clamp},
    {PARAM(damage_scr_width), Float, 1, {{0, floatMax}}, damage, keys | clamp},
    {PARAM(damage_scr_bend), Float, 0.9, {{0, 1}}, damage, keys | clamp},
    {PARAM(damage_scr_var), Float, 0, {{0, 100}}, damage, keys | clamp},
    {PARAM(damage_scr_only_surf), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_chnk_count), Int, 0, {{0, intMax}}, damage, keys | clamp},
    {PARAM(damage_chnk_size), Float, 1, {{0, floatMax}}, damage, keys | clamp},
    {PARAM(damage_chnk_var), Float, 0, {{0, 100}}, damage, keys | clamp},
    {PARAM(damage_chnk_only_surf), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_noise_octaves), Int, 3, {{0, 100}}, hidden},
    {PARAM(damage_noise_lacunarity), Float, 5, {{0, floatMax}}, hidden},
    {PARAM(damage_noise_fractal__type), Int, 0, {{0, 2}}, hidden},
    {PARAM(damage_noise_interp_type), Int, 0, {{0, 2}}, hidden},
    {PARAM(damage_noise_distance_type), Int, 2, {{0, 2}}, hidden},
    {PARAM(damage_noise_return_type), Int, 2, {{0, 7}}, hidden},
    {PARAM(damage_noise_type_ui), Int, 0, {{0, 4}}, damage, keys | clamp | noiseList},
    {PARAM(damage_noise_frequence), Float, 5, {{0, floatMax}}, damage, keys | clamp},
    {PARAM(damage_noise_low), Float, 0.8, {{0, 2}}, damage, keys | clamp},
    {PARAM(damage_noise_high), Float, 1.2, {{0, 2}}, damage, keys | clamp},
    {PARAM(damage_noise_gain), Float, 0.15, {{0, floatMax}}, damage, keys | clamp},
    {PARAM(damage_noise_only_surf), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_opt_inv), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_opt_invert_gizmo), Bool, off, {}, damage, keys | clamp},
    {PARAM(damage_opt_seed), Int, 1, {{0, intMax}}, damage, keys | clamp},
    {PARAM(damage_opt_min_tets), Int, 10, {{2, 9999}}, damage, keys | clamp},
    {PARAM(damage_opt_snapshot), Bool, off, {}, damage},

    {PARAM(clusters_go), Bool, off, {}, clusters},
    {PARAM(clusters_update), Bool, on, {}, clusters},
    {PARAM(clusters_by_texture_map_enable), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_by_texture_map), Texmap, 0, {}, clusters},
    {PARAM(clusters_by_texture_map_threshold), Float, 0.5, {{0.01, 0.99}}, clusters, keys | clamp},
    {PARAM(clusters_by_texture_map_black_as_debris), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_by_texture_map_tile), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_by_radial_count), Int, 0, {{0, 9999}}, clusters, keys | clamp},
    {PARAM(clusters_by_half_count), Int, 0, {{0, 9999}}, clusters, keys | clamp},
    {PARAM(clusters_chaos), Int, 20, {{0, 45}}, clusters, keys | clamp},
    {PARAM(clusters_var_by_half), Int, 30, {{0, 100}}, clusters, keys | clamp},
    {PARAM(clusters_noise_scale), Float, 0.2, {{0, 1}}, clusters, keys | clamp},
    {PARAM(clusters_noise_strength), Float, 0.7, {{0, 1}}, clusters, keys | clamp},
    {PARAM(clusters_by_pcloud_count), Int, 0, {{0, 9999}}, clusters, keys | clamp},
    {PARAM(clusters_bias), Float, 0, {{-1, 0.99}}, clusters, keys | clamp},
    {PARAM(clusters_seed), Int, 1, {{1, 99}}, clusters, keys | clamp},
    {PARAM(clusters_use_damage), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_preview_scale), Int, 100, {{1, 100}}, clusters, keys | clamp},
    {PARAM(clusters_preview_color), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_single_layers_count), Int, 0, {{0, 999}}, clusters, keys | clamp},
    {PARAM(clusters_single_amount), Int, 0, {{0, 100}}, clusters, keys | clamp},
    {PARAM(clusters_single_scale), Float, 0.5, {{0.1, 1}}, clusters, keys | clamp},
    {PARAM(clusters_single_tessellate), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_single_remove), Bool, off, {}, clusters, keys | clamp},
    {PARAM(clusters_crumb_min), Int, 1, {{1, 9999}}, clusters, keys | clamp},
    {PARAM(clusters_crumb_max), Int, 25, {{1, 9999}}, clusters, keys | clamp},

    {PARAM(mesh_glue), Bool, off, {}, mesh},
    {PARAM(mesh_relax), Float, 0.3, {{0, 1}}, mesh, keys | clamp},
    {unusedTesselate, Float, 0, {{0, 1}}, hidden, keys},
    {PARAM(tesselate), Bool, off, {}, mesh, keys | clamp},
    {PARAM(mesh_material_id), Int, 1, {{1, 32767}}, mesh, keys | clamp},
    {PARAM(mesh_map_scale), Float, 1, {{0.001, floatMax}}, mesh, keys | clamp},
    {PARAM(mesh_pre_shatter), Bool, on, {}, mesh},
    {PARAM(mesh_pre_weld), Bool, on, {}, mesh},
    {PARAM(mesh_pre_weld_threshold), Float, 0.1, {{0, floatMax}}, mesh},
    {PARAM(mesh_pre_cap), Bool, on, {}, mesh},
    {PARAM(preserve_normals), Bool, on, {}, mesh},
    {PARAM(mesh_optimize), Bool, off, {}, hidden, clamp},
    {UNTIPPED(glue_weld_threshold), Float, 0.1, {{floatMin, floatMax}}, hidden},
    {UNTIPPED(relative_error), Float, 0.001, {{floatMin, 0.1}}, hidden},
    {PARAM(mesh_delete_collinear), Bool, on, {}, mesh},
    {PARAM(mesh_max_precision), Bool, off, {}, mesh},

    {PARAM(explode_go), Bool, off, {}, explode},
    {PARAM(explode_suffix), String, 0, {}, explode},
    {PARAM(explode_delete), Bool, off, {}, explode},
    {PARAM(explode_assign_rnd_color), Bool, on, {}, explode},
    {PARAM(explode_glue), Bool, on, {}, explode},
    {PARAM(explode_by_elements), Bool, on, {}, explode},
};
// clang-format on

#undef PARAM
#undef UNTIPPED

/// What a reader may get: the range, which for two parameters is wider than the declared one.
Host::ParamRange readableRange(const Host::ParamDef& def) {
    // The declared range stops at 0.99, yet a stored 1 is read as 1; a stored 1.5 is read as 1
    // too.
    if (def.id == idOf(Param::clusters_bias)) return {-1, 1};
    // Zero and negative errors come out as `floatMin`, so readers get a value above zero.
    if (def.id == idOf(Param::abs_err)) return {floatMin, floatMax};
    // Without a range the limits are 0 and 1. The clamped rows that have none are all `Bool`, so a
    // switch held as the int 5 is read as 1, and one held as -3 as 0.
    return def.range.value_or(Host::ParamRange{off, on});
}

/// Scripts can store anything, so the limits are applied to each value on its way out.
class ShatterPBAccessor final : public Host::PBAccessor {
public:
    // Works on the value in place and leaves types other than int and float as they are. One
    // accessor serves all the clamped rows, so the id is what tells it which limits apply. With no
    // owner the value goes out unlimited.
    void Get(Host::PB2Value& value, Host::ReferenceTarget* owner, Host::ParamID id) const override {
        if (!owner) return;
        // The id must belong to this block, since the definition is used without a null test. The
        // limits are looked up at each read, so a new range in the table needs no edit here.
        const auto [low, high] = readableRange(*shatterParamBlockDesc().GetParamDef(id));
        // The bounds of the clamped `Int` rows are whole numbers, so these casts cut nothing off.
        // With `clusters_chaos`, limited to 0 to 45, a stored 60 is read as 45 and a stored -5 as
        // 0.
        if (int* integer = std::get_if<int>(&value)) {
            *integer = std::clamp(*integer, static_cast<int>(low), static_cast<int>(high));
        } else if (float* real = std::get_if<float>(&value)) {
            // The bound becomes a float first, so that value and bound are compared at the same
            // precision. With `damage_scr_bend`, limited to 0 to 1, 1.5 gives 1 and -0.2 gives 0;
            // a NaN gives 0 as well, because `>=` is false for it.
            const float lowest = static_cast<float>(low);
            // Written so that a NaN becomes the lowest value.
            *real = *real >= lowest ? std::min(*real, static_cast<float>(high)) : lowest;
        }
    }
};

// The parameter definitions hold plain pointers to this object and the next, so both must live as
// long as `blockDesc`. They keep no state and can be shared by all the rows that need them.
const ShatterPBAccessor accessor;
const VNVoronoiNodeValidator nodeValidator;

// Goes by the flags first and the type second. What no other branch takes becomes a spinner; that
// suits `Int` and `Float`, and the table types do not get that far, as their rows are all hidden.
Host::ControlBinding controlFor(const Row& row) {
    if (row.rollout == hidden) return {};
    const Param param = row.identity.param;
    Host::ControlBinding control{.map = row.rollout, .controlId = controlOf(param)};
    // Has to come before the tests of the type: these rows are `Int` and would otherwise end up as
    // spinners.
    if (row.flags & noiseList) {
        control.kind = Host::ControlKind::List;
        // An item's place is the value it stands for, 0 for none to 4 for cellular, which is why
        // the rows with this flag have the range 0 to 4. `UpdateNoiseControls` compares against
        // the same places, so a moved item has to be followed there.
        control.itemIds = {Text::noiseNone, Text::noiseValue, Text::noiseGradient,
                           Text::noiseSimplex, Text::noiseCellular};
    } else if (row.type == Bool) {
        control.kind = Host::ControlKind::CheckButton;
    } else if (row.type == String) {
        control.kind = Host::ControlKind::TextField;
    } else if (row.type == Texmap) {
        control.kind = Host::ControlKind::MapButton;
        control.promptId = Text::pickTextureMap;
    } else {
        // A spinner comes with an edit field that has its own id. Code that watches for a change
        // by the artist has to look for both, as `captureLockRatios` does.
        control.kind = Host::ControlKind::Spinner;
        control.editId = editOf(param);
    }
    return control;
}

// Makes one definition for each row, in the order of the table. The id comes from the enumerator
// and not from the row's place, so rows can be moved without changing what an id refers to.
std::vector<Host::ParamDef> describeParams() {
    std::vector<Host::ParamDef> params;
    for (const Row& row : rows) {
        // As an example, `voronoi_irr_noise_type` has the flags 1, 2 and 4: it can be animated,
        // gets the accessor and is shown as a list. `lock_spin` has none, so it cannot be
        // animated, and with a null accessor its value is not limited.
        params.push_back({.id = idOf(row.identity.param),
                          .name = row.identity.name,
                          .type = row.type,
                          .defaultNumber = row.defaultValue,
                          .defaultText = row.type == String ? defaultSuffix : "",
                          .range = row.range,
                          .control = controlFor(row),
                          .nameId = row.identity.nameId,
                          .tooltipId = row.identity.tooltipId,
                          .animatable = (row.flags & keys) != 0,
                          .accessor = row.flags & clamp ? &accessor : nullptr,
                          .validator = row.type == NodeTab ? &nodeValidator : nullptr});
    }
    return params;
}

// Built during static initialization, after the accessor and the validator above. The dialogs
// stand in the order of the `Rollout` numbers, lattice at 0 to about at 5, and a control names its
// rollout by that number, so list and enum have to change together.
Host::ParamBlockDesc2 blockDesc(GetVitraneShatterDesc(),
                                {.id = 0,
                                 .internalName = "VitraneShatter",
                                 .referenceNumber = paramBlockReference},
                                {{Dialog::lattice, Text::latticeTitle, true},
                                 {Dialog::damage, Text::damageTitle},
                                 {Dialog::clusters, Text::clustersTitle},
                                 {Dialog::mesh, Text::meshTitle},
                                 {Dialog::explode, Text::explodeTitle},
                                 {Dialog::about, Text::aboutTitle}},
                                describeParams());

}  // namespace

// Hands out the same object on each call, so a procedure set on it by `openRollouts` is the one
// `showEvaluation` later finds. Static initializers in other files must not rely on it, as their
// order against this one is not fixed.
Host::ParamBlockDesc2& shatterParamBlockDesc() {
    return blockDesc;
}

}  // namespace Vitrane::VNShatter
