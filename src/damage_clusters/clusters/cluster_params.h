#pragma once

#include <variant>
#include <vector>

#include "geometry/maths/bbox.h"
#include "geometry/maths/matrix.h"
#include "geometry/maths/point.h"

/// What each kind of cluster level is built from. A level keeps the record it was last built with,
/// and is rebuilt only when a new one `differs`. The members after "Left by the build" are no
/// settings and are not compared. They name elements by id and clusters by list position, so a
/// plain copy serves a copied tree.
///
/// Points and transforms are in the frame of the fragments. With `useDamage` a level divides the
/// fragments that the Damage stage removed and keeps the others as they are; without it, it divides
/// the others and drops the removed ones.
namespace Vitrane::VNShatter {

/// The Damage and Clusters gizmos, each in its own frame.
inline constexpr VNBBox unitBox{VNPoint3(-0.5f), VNPoint3(0.5f)};

struct ByTxtMapParams {
    /// The map's verdict on each element. It stands for the map, its placement and the threshold,
    /// so that an edited or animated map counts as a change.
    std::vector<bool> white;
    bool blackAsDebris = false;
    bool useDamage = false;

    bool differs(const ByTxtMapParams& other) const;

    // Left by the build
    int debrisCount = 0;
};

struct ByRadialParams {
    int count = 0;  ///< Of surfaces.
    int seed = 1;
    int chaos = 0;            ///< The largest random turn of a surface, in degrees.
    float noiseStrength = 0;  ///< The height of the bumps, relative to the object's size.
    float noiseScale = 0;     ///< Their width, from 0 (fine) to 1 (broad).
    VNMatrix4 centreTM;       ///< The surfaces turn about its z axis.
    VNMatrix4 gizmoTM;        ///< Places `unitBox`, outside which nothing is cut.
    bool useDamage = false;

    bool differs(const ByRadialParams& other) const;
};

/// What is needed to take one by-half cut back.
struct HalfCut {
    int step = 0;
    std::vector<int> memberIds;  ///< Of the cluster before it was cut, in order.
};

struct ByHalfParams {
    int count = 0;  ///< Of steps; a step cuts at most one cluster.
    int seed = 1;
    int chaos = 0;            ///< The range of a surface's random tilt, in degrees.
    int variation = 0;        ///< The percentage of steps that pick a cluster at random.
    float bias = 0;           ///< The share of the rest that pick near `centre`; far if negative.
    float noiseStrength = 0;  ///< The height of the bumps, relative to the cluster's length.
    float noiseScale = 0;     ///< Their width, from 0 (fine) to 1 (broad).
    VNPoint3 centre;
    VNMatrix4 gizmoTM;  ///< Places `unitBox`, outside which nothing is cut.
    bool useDamage = false;

    /// How many of the first `steps` steps pick a cluster at random.
    int randomHalves(int steps) const;
    /// How many of the first `steps` steps pick the largest cluster.
    int sizeHalves(int steps) const;

    bool differs(const ByHalfParams& other) const;
    bool differsIgnoringCount(const ByHalfParams& other) const;

    // Left by the build
    std::vector<HalfCut> cuts;
};

struct CloudPoint {
    VNPoint3 local;   ///< In `unitBox`.
    VNPoint3 object;  ///< In the frame of the fragments.
};

struct ByPCloudParams {
    int count = 0;  ///< Of points.
    int seed = 1;
    float bias = 0;  ///< The share of its way to `centre` that each point moves; away if negative.
    VNPoint3 centre;
    VNMatrix4 gizmoTM;  ///< Places `unitBox`, which the points fill.
    bool useDamage = false;

    bool differs(const ByPCloudParams& other) const;

    // Left by the build
    std::vector<CloudPoint> points;
};

/// The order in which one cluster's fragments become debris, from its border inwards.
struct DebrisLayers {
    std::vector<int> elementIds;
    std::vector<int> layerEnds;  ///< Where each layer ends in `elementIds`.
};

struct ByDebrisParams {
    int layers = 0;  ///< All but the last are peeled whole.
    int amount = 0;  ///< The percentage of the last layer.

    bool differs(const ByDebrisParams& other) const;

    // Left by the build
    int debrisCount = 0;
    std::vector<DebrisLayers> layerMap;  ///< For each cluster of the level above.
};

struct ByCrumbParams {
    int seed = 1;
    int minSize = 1;  ///< In fragments.
    int maxSize = 1;  ///< Counts as `minSize` when it is less.

    bool differs(const ByCrumbParams& other) const;

    // Left by the build
    int crumbCount = 0;
};

/// Empty for the root, the damage level, and a level whose build is not complete.
using ClusterParams = std::variant<std::monostate, ByTxtMapParams, ByRadialParams, ByHalfParams,
                                   ByPCloudParams, ByDebrisParams, ByCrumbParams>;

}  // namespace Vitrane::VNShatter
