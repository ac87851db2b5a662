/*
 * Looks up what a change of a parameter or a gizmo makes stale, using two tables. Their rows carry
 * invalidations and conditions; the conditions are plain functions of a `Change` that read the
 * settings as they are after the change and, in places, the engines or the spinner. `reactionTo`
 * hands back a whole row and leaves `interactive` and `shows` for the caller to judge, whereas
 * `invalidationFor` weighs the conditions of its row itself. Nothing is invalidated here; the
 * functions just say what to do.
 */
#include "plugin/changes/reactions.h"

#include <algorithm>
#include <cstdint>

#include "engine/bridge/host_bridge.h"
#include "pipeline/shatter.h"
#include "plugin/modifier.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

/// All of these switches are on, or counts above zero.
template <Param... params>
bool on(const Change& change) {
    // The fold stops at the first parameter that is off. Each instantiation has the signature of
    // `Condition`, so `on<damage_go>` can stand in a table row as a function pointer.
    return (change.read.isOn(params) && ...);
}

template <Param... params>
bool anyOn(const Change& change) {
    // One parameter that is on is enough, for example `clusters_single_amount` at 3 with
    // `clusters_single_layers_count` at 0.
    return (change.read.isOn(params) || ...);
}

// Serves as `shows` for changes that leave the output as it is, and marks the `ignored` answer of
// `reactionTo`.
bool never(const Change&) {
    return false;
}

// Cluster settings show through this one, so with `fragment_go` off a change to them does not
// count as visible, even if `clusters_go` is on.
bool clustering(const Change& change) {
    return on<fragment_go, clusters_go>(change);
}

bool damagingOrClustering(const Change& change) {
    // Fragmenting is required, plus at least one of the other two: damage without clusters passes,
    // but both of them with `fragment_go` off do not.
    return on<fragment_go>(change) && anyOn<damage_go, clusters_go>(change);
}

bool gluing(const Change& change) {
    return on<mesh_glue>(change) && damagingOrClustering(change);
}

bool clusteringByMap(const Change& change) {
    // The switch alone is not enough. A null map makes this false, and the map's settings then
    // count for nothing in `debrisPossible`.
    return on<clusters_by_texture_map_enable>(change) &&
           change.read.texmap(clusters_by_texture_map);
}

bool debrisPossible(const Change& change) {
    // Any one of the three sources suffices. When none is there, a change of
    // `clusters_single_remove` is ignored.
    return anyOn<clusters_single_layers_count, clusters_single_amount>(change) ||
           clusteringByMap(change);
}

/// A limit that the fragments on show keep to leaves them alone.
bool limitBelowFragments(const Change& change) {
    // With fragmenting off the row is passed over, so a new limit is ignored.
    if (!on<fragment_go>(change)) return false;
    // Counts of several engines are added up, hence the 64-bit sum.
    std::int64_t fragments = 0;
    for (const Application& application : change.modifier.applications()) {
        if (application.engine) fragments += application.engine->fragment.fragmentCount;
    }
    // The limit is held against the sum, not against each engine. Two engines with 300 and 400
    // fragments make 700: a limit of 500 applies, while one of 700 is not below the sum and
    // changes nothing.
    return change.read.integer(max_tet_amount) < fragments;
}

bool notDragging(const Change& change) {
    // With `fragment_update` on this holds even while a spinner is held; otherwise it has to wait
    // for the spinner to be idle.
    return on<fragment_update>(change) || change.modifier.IsSpinnerIdle();
}

// Rows are tried from top to bottom, and a parameter may stand in more than one. With `mesh_glue`
// on, switching `mesh_optimize` on meets the first of its two rows, and switching it off falls
// through to the second, which invalidates `InvalidateDamTotal` and `InvalidateClClustering`
// instead. Swapped, the weaker condition would win both times. A row without invalidations, such
// as that of `clusters_go`, can still report through `shows` that the output differs.
const Reaction reactions[] = {
    // Switches of the editing and the exploding
    {.params = {fragment_update, update_damage, clusters_update, lock_spin, damage_opt_snapshot,
                explode_go, explode_suffix, explode_glue, explode_delete, explode_assign_rnd_color,
                explode_by_elements},
     .shows = never},

    // The input
    {.params = {mesh_pre_shatter}, .invalidations = {InvalidateInput}},
    {.params = {mesh_pre_weld, mesh_pre_cap},
     .invalidations = {InvalidateInput},
     .onlyIf = on<mesh_pre_shatter>},
    {.params = {mesh_pre_weld_threshold},
     .invalidations = {InvalidateInput},
     .onlyIf = on<mesh_pre_shatter>,
     .interactive = on<fragment_update>},

    // Fragment
    {.params = {fragment_type, tetra_type, voronoi_type}, .invalidations = {InvalidateFrVertices}},
    {.params = {num_cubes_x, num_cubes_y, num_cubes_z, fragment_density_x, fragment_density_y,
                fragment_density_z, offset, noise_scale, fragment_seed, abs_err,
                fragment_stretching_x, fragment_stretching_y, fragment_stretching_z},
     .invalidations = {InvalidateFrVertices},
     .interactive = on<fragment_update>},
    // clang-format off
    {.params = {voronoi_uni_num, voronoi_uni_noise, voronoi_irr_num, voronoi_irr_noise_type,
                voronoi_irr_noise_frequence, voronoi_irr_noise_low, voronoi_irr_noise_high,
                voronoi_irr_noise_roughness, voronoi_rad_radius, voronoi_rad_divergence,
                voronoi_rad_restrict_to_plane, voronoi_rad_rings_count, voronoi_rad_rings_focus,
                voronoi_rad_rings_streght, voronoi_rad_rings_random, voronoi_rad_rays_count,
                voronoi_rad_rays_random, voronoi_rad_rays_twist, voronoi_custom_points,
                voronoi_custom_selection, voronoi_object_obj_list, voronoi_object_percentage,
                voronoi_object_spline_step, voronoi_object_spline_limit, voronoi_object_divergence},
     // clang-format on
     .invalidations = {InvalidateFrVertices},
     .interactive = on<fragment_update>,
     .whileWaiting = {InvalidateFrSeeds}},
    {.params = {max_tet_amount},
     .invalidations = {InvalidateFrSlice},
     .onlyIf = limitBelowFragments,
     .interactive = on<fragment_update>},
    {.params = {mesh_delete_collinear, mesh_max_precision}, .invalidations = {InvalidateFrSlice}},

    // Damage
    {.params = {damage_go}, .invalidations = {InvalidateClClustering}},
    {.params = {damage_all_inner}, .invalidations = {InvalidateDamInner}},
    {.params = {damage_opt_invert_gizmo}, .invalidations = {InvalidateDamTotal}},
    {.params = {damage_opt_inv, damage_opt_min_tets},
     .invalidations = {InvalidateDamTotal},
     .shows = on<damage_go>},
    {.params = {damage_random},
     .invalidations = {InvalidateDamRandom},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_by_size},
     .invalidations = {InvalidateDamBySize},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_chnk_count},
     .invalidations = {InvalidateDamChunks},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_chnk_size, damage_chnk_var, damage_chnk_only_surf},
     .invalidations = {InvalidateDamChunks},
     .onlyIf = on<damage_chnk_count>,
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_scr_count},
     .invalidations = {InvalidateDamScratches},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_scr_length, damage_scr_width, damage_scr_bend, damage_scr_var,
                damage_scr_only_surf},
     .invalidations = {InvalidateDamScratches},
     .onlyIf = on<damage_scr_count>,
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_noise_type_ui, damage_noise_frequence, damage_noise_low, damage_noise_high,
                damage_noise_gain, damage_noise_only_surf, damage_noise_octaves,
                damage_noise_lacunarity, damage_noise_fractal__type, damage_noise_interp_type,
                damage_noise_distance_type, damage_noise_return_type},
     .invalidations = {InvalidateDamNoise},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},
    {.params = {damage_opt_seed},
     .invalidations = {InvalidateDamChunks, InvalidateDamNoise, InvalidateDamRandom,
                       InvalidateDamScratches},
     .interactive = on<update_damage>,
     .shows = on<damage_go>},

    // Clusters
    {.params = {clusters_go}, .shows = on<fragment_go>},
    {.params = {clusters_by_radial_count, clusters_by_half_count, clusters_chaos,
                clusters_var_by_half, clusters_noise_strength, clusters_noise_scale,
                clusters_by_pcloud_count, clusters_bias, clusters_seed,
                clusters_single_layers_count, clusters_single_amount,
                clusters_by_texture_map_threshold, clusters_crumb_min, clusters_crumb_max},
     .invalidations = {InvalidateClClustering},
     .interactive = on<clusters_update>,
     .shows = clustering},
    {.params = {clusters_by_texture_map_enable, clusters_by_texture_map_black_as_debris,
                clusters_by_texture_map_tile, clusters_by_texture_map},
     .invalidations = {InvalidateClClustering},
     .shows = clustering},
    {.params = {clusters_use_damage},
     .invalidations = {InvalidateClClustering},
     .shows = on<fragment_go, damage_go, clusters_go>},
    {.params = {clusters_single_tessellate, clusters_single_scale, clusters_preview_scale},
     .invalidations = {InvalidateClSTR},
     .interactive = on<clusters_update>,
     .shows = clustering},
    {.params = {clusters_single_remove},
     .invalidations = {InvalidateClSTR},
     .onlyIf = debrisPossible,
     .shows = clustering},
    {.params = {clusters_preview_color}, .invalidations = {InvalidateClColor}, .shows = clustering},

    // Mesh
    {.params = {mesh_glue},
     .invalidations = {InvalidateDamTotal, InvalidateClClustering},
     .shows = damagingOrClustering},
    {.params = {mesh_relax, tesselate},
     .invalidations = {InvalidateDamSTR, InvalidateClSTR},
     .shows = gluing},
    {.params = {mesh_optimize},
     .invalidations = {InvalidateDamSTR, InvalidateClSTR},
     .onlyIf = on<mesh_glue, mesh_optimize>,
     .shows = damagingOrClustering},
    {.params = {mesh_optimize},
     .invalidations = {InvalidateDamTotal, InvalidateClClustering},
     .onlyIf = on<mesh_glue>,
     .shows = damagingOrClustering},
    {.params = {mesh_material_id},
     .invalidations = {InvalidateDamSTR, InvalidateClSTR, InvalidateDamMaterial,
                       InvalidateFrMaterial, InvalidateClMaterial},
     .shows = notDragging},
    {.params = {mesh_map_scale}, .invalidations = {InvalidateMapping}, .shows = on<fragment_go>},
    // Any other output that lacks normals gets them at the end of the evaluation.
    {.params = {preserve_normals},
     .invalidations = {InvalidateClSTR},
     .onlyIf = on<preserve_normals>},
};

bool clustersGizmoInUse(const Change& change) {
    // If none of these is on, moving the Clusters gizmo invalidates nothing.
    return anyOn<clusters_by_radial_count, clusters_by_half_count, clusters_by_pcloud_count>(
               change) ||
           debrisPossible(change);
}

bool centerGizmoInUse(const Change& change) {
    // The bias is compared with zero because a negative one counts too, which a test for a value
    // above zero would miss.
    return change.read.real(clusters_bias) != 0 || on<clusters_by_radial_count>(change);
}

// The gizmos' smaller counterpart of `Reaction`. It has no `whileWaiting`, so a drag that waits
// invalidates nothing until it ends.
struct GizmoReaction {
    GizmoId gizmo;
    Invalidation invalidation;
    Condition interactive = nullptr;  ///< While this is off, a drag waits for its end.
    // Null means that the gizmo matters whatever the settings are.
    Condition onlyIf = nullptr;
};

// One row per gizmo, as the search stops at the first match. Conditions left out are null and
// therefore hold: Mapping has neither, so its change is passed on even in the middle of a drag.
constexpr GizmoReaction gizmoReactions[] = {
    {GizmoId::Lattice, InvalidateFrSlice, on<fragment_update>},
    {GizmoId::Mapping, InvalidateMapping},
    {GizmoId::Damage, InvalidateDamTotal, on<update_damage>},
    {GizmoId::Clusters, InvalidateClClustering, on<clusters_update>, clustersGizmoInUse},
    {GizmoId::Center, InvalidateClClustering, on<clusters_update>, centerGizmoInUse},
    {GizmoId::Map, InvalidateClClustering, on<clusters_update>, clusteringByMap},
};

}  // namespace

// The reference leads to a table row or to a local static, so it stays valid after the call.
const Reaction& reactionTo(Param param, const Change& change) {
    // Its conditions are null and so hold, which is why a change of an unlisted parameter still
    // counts as showing.
    static const Reaction unlisted;
    static const Reaction ignored{.shows = never};
    const Reaction* fallback = &unlisted;
    for (const Reaction& row : reactions) {
        if (std::ranges::count(row.params, param) == 0) continue;
        if (change.meets(row.onlyIf)) return row;
        // The row lists the parameter but does not apply. A later row still may, so the search
        // goes on; if none does, the answer is `ignored` instead of `unlisted`. This is what
        // happens to `damage_chnk_size` while `damage_chnk_count` is 0.
        fallback = &ignored;
    }
    return *fallback;
}

Invalidation invalidationFor(GizmoId gizmo, const Change& change) {
    // The search result is dereferenced directly, so a new gizmo needs a row in the table before
    // it is passed in here.
    const GizmoReaction& row = *std::ranges::find(gizmoReactions, gizmo, &GizmoReaction::gizmo);
    const bool waits = change.modifier.GetIgnoreGizmoNotify() && !change.meets(row.interactive);
    // The `?:` binds more loosely than `||`, so either a waiting drag or an unmet `onlyIf` gives
    // null. With `update_damage` off, the Damage gizmo yields null while notifications are ignored
    // and `InvalidateDamTotal` once they are not.
    return waits || !change.meets(row.onlyIf) ? nullptr : row.invalidation;
}

}  // namespace Vitrane::VNShatter
