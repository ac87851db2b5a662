/*
 * Describes the controls of six rollouts as trees of blocks and turns each tree into a dialog
 * template. A control that edits a value names the Param enumerator it is bound to, which using
 * enum brings into scope, while status lines and the object list have a Ctl id instead. The
 * lattice rollout is put together from smaller builders, because its lower part depends on the
 * chosen type; the other rollouts are written in one piece. dialogTemplates gathers the results
 * and hands out the same ones on every call.
 */
#include "resources/control_ids.h"
#include "resources/dialog_blocks.h"
#include "resources/resources.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Blocks;
using enum Param;

// The two toolbars inside the type settings, for tetra_type and voronoi_type, share this size. The
// toolbar for fragment_type has the larger one, so a change here leaves it alone.
constexpr int smallToolbar = 14;
constexpr int largeToolbar = 26;

// clang-format off

Block latticeSettings() {
    // Each axis has two spinners, one for a count and one for a density, given as alternatives of
    // height 12. A pair takes up one place, so three axes need three rows and not six. Only the
    // count spinner carries a label id. The three pairs go into lockedCounts together with
    // lock_spin, the parameter of their common lock.
    return column({
        toolbar(tetra_type, smallToolbar),
        space(3),
        lockedCounts({
            alternatives(12, {spinner({Label::countX, "X :"}, num_cubes_x), spinner("", fragment_density_x)}),
            alternatives(12, {spinner({Label::countY, "Y :"}, num_cubes_y), spinner("", fragment_density_y)}),
            alternatives(12, {spinner({Label::countZ, "Z :"}, num_cubes_z), spinner("", fragment_density_z)}),
        }, lock_spin),
        space(3),
        spinner({Label::latticeNoise, "Noise  :"}, noise_scale),
        spinner({Label::latticeOffset, "Offset :"}, offset),
    });
}

// This block sets the room for all the point clouds, since typeSettings reads its height and gives
// it to the whole set of alternatives. A row added or removed here also changes what is kept for
// the Radial, Object and Uniform blocks.
Block randomSettings() {
    // The drop-down gets only a caption and a parameter. Its entries belong to the parameter's
    // descriptor, where addListItems reads them as itemIds, so a new noise type is not added here.
    return column({
        space(3),
        spinner({Label::randomPoints, "Points :"}, voronoi_irr_num),
        space(3),
        dropDown({Label::randomNoise, "Noise :"}, voronoi_irr_noise_type),
        spinner({Label::randomScale, "Scale :"}, voronoi_irr_noise_frequence),
        spinner({Label::randomLow, "Low :"}, voronoi_irr_noise_low),
        spinner({Label::randomHigh, "High :"}, voronoi_irr_noise_high),
        spinner({Label::randomRoughness, "Roughness :"}, voronoi_irr_noise_roughness),
    });
}

// Every group and label in this block has an id of its own, so a new row in the same style needs a
// new entry in Label too.
Block radialSettings() {
    return column({
        group({Group::radialOptions, "Options"}, {
            spinner({Label::radius, "Radius :"}, voronoi_rad_radius),
            spinner({Label::radialDivergence, "Divergence :"}, voronoi_rad_divergence),
            toggle({Label::restrictToPlane, "Restrict to pl. :"}, voronoi_rad_restrict_to_plane),
        }),
        group({Group::rings, "Rings"}, {
            spinner({Label::ringCount, "Count :"}, voronoi_rad_rings_count),
            spinner({Label::ringFocus, "Focus(%) :"}, voronoi_rad_rings_focus),
            spinner({Label::ringStrength, "Strenght(%) :"}, voronoi_rad_rings_streght),
            spinner({Label::ringRandom, "Random(%) :"}, voronoi_rad_rings_random),
        }),
        group({Group::rays, "Rays"}, {
            spinner({Label::rayCount, "Count :"}, voronoi_rad_rays_count),
            spinner({Label::rayRandom, "Random(%) :"}, voronoi_rad_rays_random),
            spinner({Label::rayTwist, "Twist :"}, voronoi_rad_rays_twist),
        }),
    });
}

// The list and its two buttons are known by Ctl ids and are bound to no parameter here, unlike the
// spinners below them. Step size and Limit belong to the voronoi_object_spline_ parameters,
// although their group is titled Shapes.
Block objectSettings() {
    return column({
        group({Group::objects, "Objects"}, {
            space(2),
            listView(Ctl::objectList, 86),
            buttonPair({Ctl::pickObject, "Pick .."}, {Ctl::removeObject, "Remove"}),
        }),
        group({Group::geometry, "Geometry / Particles"}, {
            space(1),
            spinner({Label::percentage, "Percentage :"}, voronoi_object_percentage),
        }),
        group({Group::shapes, "Shapes"}, {
            spinner({Label::stepSize, "Step size :"}, voronoi_object_spline_step),
            spinner({Label::shapeLimit, "Limit :"}, voronoi_object_spline_limit),
        }),
        group({Group::divergence, "Divergence"}, {
            spinner({Label::objectDivergence, "Divergence :"}, voronoi_object_divergence),
        }),
    });
}

// One row is enough here, yet among the alternatives it is given the height of the Random block.
Block uniformSettings() {
    return column({space(6), spinner({Label::uniformPoints, "Points :"}, voronoi_uni_num)});
}

// The template is as tall as the Random cloud needs it; the rollout resizes it for the others.
Block typeSettings() {
    // Kept in a variable because it is used twice: its height sizes the alternatives, and the
    // block itself is the first of them.
    const Block random = randomSettings();
    // The blocks stand in the order Random, Radial, Object, Uniform. The pointClouds images are
    // painted in another order (random, custom, radial, cube), so an index into one is not an
    // index into the other.
    const Block cloud = column({
        toolbar(voronoi_type, smallToolbar),
        alternatives(random.height, {random, radialSettings(), objectSettings(), uniformSettings()}),
    });
    // The height passed on covers the cloud toolbar and the Random block. The lattice block's own
    // height is not consulted, so more rows in latticeSettings do not make the template taller.
    return alternatives(cloud.height, {latticeSettings(), cloud});
}

// The status lines have Ctl ids and no parameters, because they show counts and leave nothing to
// edit. The group with the type settings comes last, so it can change its height without moving
// another group.
Win::DialogTemplate latticeDialog() {
    return rollout(Dialog::lattice, 337, {
        stageButton("Fragment", fragment_go),
        group("Statistics", {
            status("Lattice  :", Ctl::latticeCount),
            status("Mesh :", Ctl::meshCount),
            status("Debris :", Ctl::debrisCount),
        }),
        group({Group::common, "Common"}, {
            spinner({Label::seed, "Seed :"}, fragment_seed),
            spinner({Label::limit, "Limit :"}, max_tet_amount),
            button("Reset", button_reset),
        }),
        group({Group::stretching, "Stretching"}, {
            spinner({Label::stretchingX, "X (%) :"}, fragment_stretching_x),
            spinner({Label::stretchingY, "Y (%) :"}, fragment_stretching_y),
            spinner({Label::stretchingZ, "Z (%) :"}, fragment_stretching_z),
        }),
        group("Type", {toolbar(fragment_type, largeToolbar)}),
        group({Group::typeSettings, "Lattice"}, {space(1), typeSettings()}),
    });
}

// The stage button takes two parameters, damage_go and update_damage, where the Fragment button
// takes one. Captions and parameter names do not always agree: Roughness is damage_noise_gain and
// the noise type is damage_noise_type_ui. Only the four noise spinners have label ids; the other
// captions are plain text.
Win::DialogTemplate damageDialog() {
    return rollout(Dialog::damage, 413, {
        stageButton("Damage", damage_go, update_damage),
        group("Inner Tets", {
            toggle("Remove All :", damage_all_inner),
        }),
        group("Surface Tets", {
            spinner("Random :", damage_random),
            spinner("By Size :", damage_by_size),
        }),
        group("Dents", {
            spinner("Count :", damage_chnk_count),
            spinner("Size :", damage_chnk_size),
            spinner("Variation :", damage_chnk_var),
            toggle("Only Surface :", damage_chnk_only_surf),
        }),
        group("Scratches", {
            spinner("Count :", damage_scr_count),
            spinner("Length :", damage_scr_length),
            spinner("Width :", damage_scr_width),
            spinner("Bend :", damage_scr_bend),
            spinner("Variation :", damage_scr_var),
            toggle("Only Surface :", damage_scr_only_surf),
        }),
        group("Noise", {
            dropDown("Type :", damage_noise_type_ui),
            spinner({Label::damageFrequency, "Frequency :"}, damage_noise_frequence),
            spinner({Label::damageLow, "Low :"}, damage_noise_low),
            spinner({Label::damageHigh, "High :"}, damage_noise_high),
            spinner({Label::damageRoughness, "Roughness :"}, damage_noise_gain),
            toggle("Only Surface :", damage_noise_only_surf),
        }),
        group("Options", {
            toggle("Invert Damage :", damage_opt_inv),
            toggle("Invert Gizmo :", damage_opt_invert_gizmo),
            spinner("Minimum Tets :", damage_opt_min_tets),
            spinner("Seed :", damage_opt_seed),
            button("Snapshot", damage_opt_snapshot),
        }),
    });
}

// Several captions occur more than once, each time with another parameter: Count stands in three
// groups and Scale in both Debris and Preview. Angle is bound to clusters_chaos. The Debris rows
// are split between clusters_single_ and clusters_crumb_ parameters, the latter for the smallest
// and largest size.
Win::DialogTemplate clustersDialog() {
    return rollout(Dialog::clusters, 428, {
        stageButton("Clusters", clusters_go, clusters_update),
        group("By Map", {
            toggle("Enable :", clusters_by_texture_map_enable),
            toggle("Tile map :", clusters_by_texture_map_tile),
            toggle("Black as Debris :", clusters_by_texture_map_black_as_debris),
            spinner("Threshold :", clusters_by_texture_map_threshold),
            button("Pick TextureMap", clusters_by_texture_map),
        }),
        group("Radial", {
            spinner("Count :", clusters_by_radial_count),
        }),
        group("By Half", {
            spinner("Count :", clusters_by_half_count),
            spinner("Angle :", clusters_chaos),
            spinner("Variation :", clusters_var_by_half),
            spinner("Noise str : ", clusters_noise_strength),
            spinner("Noise scale : ", clusters_noise_scale),
        }),
        group("By Point Cloud", {
            spinner("Count :", clusters_by_pcloud_count),
        }),
        group("Options", {
            spinner("Center Bias : ", clusters_bias),
            spinner("Seed :", clusters_seed),
            toggle({Label::useDamage, "Use Damage :"}, clusters_use_damage),
        }),
        group("Debris", {
            spinner("Layers :", clusters_single_layers_count),
            spinner("Amount :", clusters_single_amount),
            spinner("Scale :", clusters_single_scale),
            spinner("Min Size :", clusters_crumb_min),
            spinner("Max Size :", clusters_crumb_max),
            toggle("Tessellate :", clusters_single_tessellate),
            toggle("Remove :", clusters_single_remove),
        }),
        group("Preview", {
            spinner("Scale :", clusters_preview_scale),
            toggle("Color :", clusters_preview_color),
        }),
    });
}

// The Weld group is nested in Advanced, and its one toggledSpinner serves two parameters, the
// switch mesh_pre_weld and the value mesh_pre_weld_threshold. Tessellate and Save Normals are
// bound to tesselate and preserve_normals, which lack the mesh_ prefix that the other parameters
// here share.
Win::DialogTemplate meshDialog() {
    return rollout(Dialog::mesh, 186, {
        group("Inner Faces", {
            toggle("Glue :", mesh_glue),
            spinner({Label::relax, "Relax :"}, mesh_relax),
            toggle({Label::tessellate, "Tessellate :"}, tesselate),
            spinner("Material ID :", mesh_material_id),
            spinner("Map Scale :", mesh_map_scale),
        }),
        group("Advanced", {
            toggle("PreShatter :", mesh_pre_shatter),
            group("Weld", {toggledSpinner(mesh_pre_weld, mesh_pre_weld_threshold)}),
            space(2),
            toggle("Cap :", mesh_pre_cap),
            toggle("Save Normals:", preserve_normals),
            toggle("Delete Collinear :", mesh_delete_collinear),
            toggle("Max. precision :", mesh_max_precision),
        }),
    });
}

// Plain columns take the place of titled groups. The suffix and the four options stand above the
// button, in the order in which a user needs them.
Win::DialogTemplate explodeDialog() {
    return rollout(Dialog::explode, 106, {
        textField("Name Suffix :", explode_suffix),
        column({
            toggle("Delete After :", explode_delete),
            toggle("Random Colors :", explode_assign_rnd_color),
            toggle("Glue Before :", explode_glue),
            toggle("By Elements :", explode_by_elements),
        }),
        column({stageButton("Explode to Objects", explode_go), space(2)}),
    });
}

// Holds nothing but centred text, so no parameter is involved.
Win::DialogTemplate aboutDialog() {
    return rollout(Dialog::about, 107, {
        column({centered("Vitrane Shatter"), centered("Version 1.0"), centered("Closed fragments of any mesh")}),
        column({centered("Made by Vitrane"), centered("Written by the Vitrane team")}),
        column({centered("Noise from the noise kit,"), centered("written for this modifier"), centered("by the Vitrane team"), space(2)}),
    });
}

// clang-format on

}  // namespace

std::span<const Win::DialogTemplate> dialogTemplates() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    // resources() passes this function on without calling it, which puts off the work until the
    // templates are asked for. A new rollout must be added to this array to be handed out.
    static const Win::DialogTemplate dialogs[] = {latticeDialog(),  damageDialog(),
                                                  clustersDialog(), meshDialog(),
                                                  explodeDialog(),  aboutDialog()};
    return dialogs;
}

}  // namespace Vitrane::VNShatter
