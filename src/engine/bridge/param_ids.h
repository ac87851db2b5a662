#pragma once

#include <cstdint>

namespace Vitrane::VNShatter {

/// The modifier's parameters, under the names that scripts use. Scenes store these ids and names,
/// so neither may change, odd spellings included.
enum class Param : std::int16_t {
    // Fragment
    fragment_go = 1001,
    fragment_update = 1002,
    fragment_type = 1188,
    tetra_type = 1244,
    num_cubes_x = 1009,
    num_cubes_y = 1010,
    num_cubes_z = 1011,
    noise_scale = 1016,
    fragment_density_x = 1171,
    fragment_density_y = 1172,
    fragment_density_z = 1173,
    voronoi_type = 1207,
    voronoi_num_x = 1192,
    voronoi_num_y = 1193,
    voronoi_num_z = 1194,
    voronoi_uni_num = 1210,
    voronoi_uni_noise = 1213,
    voronoi_irr_num = 1216,
    voronoi_irr_noise_type = 1218,
    voronoi_irr_noise_frequence = 1221,
    voronoi_irr_noise_low = 1224,
    voronoi_irr_noise_high = 1226,
    voronoi_irr_noise_roughness = 1230,
    voronoi_rad_radius = 1249,
    voronoi_rad_divergence = 1252,
    voronoi_rad_restrict_to_plane = 1254,
    voronoi_rad_rings_count = 1258,
    voronoi_rad_rings_focus = 1261,
    voronoi_rad_rings_streght = 1264,
    voronoi_rad_rings_random = 1267,
    voronoi_rad_rays_count = 1271,
    voronoi_rad_rays_random = 1274,
    voronoi_rad_rays_twist = 1277,
    voronoi_object_obj_list = 1982,
    voronoi_object_percentage = 1288,
    voronoi_object_spline_step = 1292,
    voronoi_object_spline_limit = 1295,
    voronoi_object_divergence = 1298,
    voronoi_custom_points = 1279,
    voronoi_custom_selection = 1280,
    fragment_stretching_x = 1183,
    fragment_stretching_y = 1185,
    fragment_stretching_z = 1187,
    max_tet_amount = 1020,
    lock_spin = 1012,
    offset = 1014,
    button_reset = 1021,
    abs_err = 1161,  ///< Written by the engine: the length tolerance.
    fragment_seed = 1018,

    // Damage
    damage_go = 1076,
    update_damage = 1077,
    damage_all_inner = 1078,
    damage_random = 1080,
    damage_by_size = 1082,
    damage_scr_count = 1091,
    damage_scr_length = 1093,
    damage_scr_width = 1095,
    damage_scr_bend = 1097,
    damage_scr_var = 1099,
    damage_scr_only_surf = 1100,
    damage_chnk_count = 1084,
    damage_chnk_size = 1086,
    damage_chnk_var = 1088,
    damage_chnk_only_surf = 1089,
    damage_noise_octaves = 1162,
    damage_noise_lacunarity = 1163,
    damage_noise_fractal__type = 1164,
    damage_noise_interp_type = 1165,
    damage_noise_distance_type = 1166,
    damage_noise_return_type = 1167,
    damage_noise_type_ui = 1101,
    damage_noise_frequence = 1104,
    damage_noise_low = 1107,
    damage_noise_high = 1109,
    damage_noise_gain = 1113,
    damage_noise_only_surf = 1114,
    damage_opt_inv = 1116,
    damage_opt_invert_gizmo = 1115,
    damage_opt_seed = 1120,
    damage_opt_min_tets = 1117,
    damage_opt_snapshot = 1121,

    // Clusters
    clusters_go = 1022,
    clusters_update = 1023,
    clusters_by_texture_map_enable = 1176,
    clusters_by_texture_map = 1181,
    clusters_by_texture_map_threshold = 1180,
    clusters_by_texture_map_black_as_debris = 1177,
    clusters_by_texture_map_tile = 1178,
    clusters_by_radial_count = 1025,
    clusters_by_half_count = 1027,
    clusters_chaos = 1029,
    clusters_var_by_half = 1031,
    clusters_noise_scale = 1035,
    clusters_noise_strength = 1032,
    clusters_by_pcloud_count = 1037,
    clusters_bias = 1040,
    clusters_seed = 1042,
    clusters_use_damage = 1044,
    clusters_preview_scale = 1057,
    clusters_preview_color = 1058,
    clusters_single_layers_count = 1046,
    clusters_single_amount = 1048,
    clusters_single_scale = 1054,
    clusters_single_tessellate = 1051,
    clusters_single_remove = 1055,
    clusters_crumb_min = 1157,
    clusters_crumb_max = 1159,

    // Mesh
    mesh_glue = 1059,
    mesh_relax = 1062,
    tesselate_amount = 1065,  ///< Published as "tesselate" too; nothing reads it.
    tesselate = 1191,
    mesh_material_id = 1067,
    mesh_map_scale = 1069,
    mesh_pre_shatter = 1155,
    mesh_pre_weld = 1070,
    mesh_pre_weld_threshold = 1072,
    mesh_pre_cap = 1073,
    preserve_normals = 1074,
    mesh_optimize = 1075,
    glue_weld_threshold = 1189,
    relative_error = 1190,
    mesh_delete_collinear = 1198,
    mesh_max_precision = 1199,

    // Explode
    explode_go = 1122,
    explode_suffix = 1123,
    explode_delete = 1125,
    explode_assign_rnd_color = 1126,
    explode_glue = 1124,
    explode_by_elements = 1160,
};

/// The id by which the host knows a parameter.
constexpr std::int16_t idOf(Param param) {
    return static_cast<std::int16_t>(param);
}

/// A gizmo's number is also its reference number, sub-anim number and sub-object level.
enum class GizmoId { Lattice = 1, Mapping, Damage, Clusters, Center, Map };

inline constexpr GizmoId allGizmos[] = {GizmoId::Lattice,  GizmoId::Mapping, GizmoId::Damage,
                                        GizmoId::Clusters, GizmoId::Center,  GizmoId::Map};

// The three type parameters have no range, so a script can store values that have no name here.

/// Values of `fragment_type`.
enum class FragmentType { Lattice = 0, PointCloud = 1 };

/// Values of `tetra_type`: the number of tetrahedra in a cell of the lattice.
enum class TetraType { Five = 0, Twelve = 1 };

/// Values of `voronoi_type`.
enum class VoronoiType { Random = 0, Custom = 1, Radial = 2, Object = 3, Uniform = 4 };

}  // namespace Vitrane::VNShatter
