#pragma once

#include "engine/bridge/param_ids.h"

namespace Vitrane::VNShatter {

/// Ids of the dialog templates.
namespace Dialog {
enum : int { lattice = 950, damage = 951, clusters = 952, mesh = 953, about = 954, explode = 958 };
}

/// The spinner, button, list, toolbar or text field of a parameter. It has the parameter's own id,
/// so that a released spinner names the parameter that it drove.
constexpr int controlOf(Param param) {
    return idOf(param == Param::tesselate ? Param::tesselate_amount : param);
}

/// The edit field beside a parameter's spinner.
constexpr int editOf(Param param) {
    switch (param) {
        case Param::num_cubes_x:
        case Param::num_cubes_y:
        case Param::num_cubes_z:
        case Param::fragment_density_x:
        case Param::fragment_density_y:
        case Param::fragment_density_z: return idOf(param) - 3;
        case Param::voronoi_irr_noise_high:
        case Param::damage_noise_high:
        case Param::damage_opt_min_tets:
        case Param::clusters_noise_strength: return idOf(param) + 1;
        default: return idOf(param) - 1;
    }
}

/// Ids of the controls that belong to no parameter.
namespace Ctl {
enum : int {
    latticeCount = 1003,
    meshCount = 1004,
    debrisCount = 1005,

    // Toolbar buttons, in the order of the values that they choose
    tetrahedronType = 1174,
    pointCloudType = 1175,
    fiveTetrahedra = 1245,
    twelveTetrahedra = 1246,
    randomCloud = 1202,
    customCloud = 1203,
    radialCloud = 1204,
    objectCloud = 1205,

    objectList = 1282,
    pickObject = 1283,
    removeObject = 1284,
};
}  // namespace Ctl

/// Ids of the Lattice rollout's group boxes.
namespace Group {
enum : int {
    common = 1243,
    stretching = 1236,
    typeSettings = 1235,  ///< Holds the controls of whichever type is chosen.
    radialOptions = 1278,
    rings = 1255,
    rays = 1268,
    objects = 1281,
    geometry = 1285,
    shapes = 1289,
    divergence = 1296,
};
}  // namespace Group

/// Ids of the labels that have one.
namespace Label {
enum : int {
    seed = 1238,
    limit = 1239,
    stretchingX = 1240,
    stretchingY = 1241,
    stretchingZ = 1242,

    countX = 1231,
    countY = 1232,
    countZ = 1233,
    latticeNoise = 1234,
    latticeOffset = 1237,

    uniformPoints = 1208,
    randomPoints = 1214,
    randomNoise = 1217,
    randomScale = 1219,
    randomLow = 1222,
    randomHigh = 1225,
    randomRoughness = 1228,

    radius = 1247,
    radialDivergence = 1250,
    restrictToPlane = 1253,
    ringCount = 1256,
    ringFocus = 1259,
    ringStrength = 1262,
    ringRandom = 1265,
    rayCount = 1269,
    rayRandom = 1272,
    rayTwist = 1275,

    percentage = 1286,
    stepSize = 1290,
    shapeLimit = 1293,
    objectDivergence = 1299,

    damageFrequency = 1102,
    damageLow = 1105,
    damageHigh = 1108,
    damageRoughness = 1111,
    useDamage = 1043,
    relax = 1060,
    tessellate = 1063,
};
}  // namespace Label

}  // namespace Vitrane::VNShatter
