#include <algorithm>
#include <cmath>
#include <numbers>

#include "damage_clusters/clusters/borders.h"
#include "damage_clusters/cutters/cluster_splitter.h"
#include "damage_clusters/cutters/noise_displacer.h"
#include "damage_clusters/levels/levels.h"
#include "damage_clusters/levels/regions.h"
#include "geometry/maths/affine_parts.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

VNBBox boxAround(const ClusterLevel& level) {
    VNBBox box;
    for (const Cluster& cluster : level.clusters()) box.expand(cluster.bbox());
    return box;
}

/// Stands a surface upright, so that it holds the z axis of the Center gizmo.
VNMatrix4 uprightFrame(const VNMatrix4& centreTM) {
    VNMatrix4 frame = centreTM.decompose().q.toMatrix();
    frame.preRotateX(halfPi);
    frame.translate(centreTM.getRow(3));
    return frame;
}

/// The side of a square about `centre` that covers `box` however it is turned.
float coveringWidth(const VNBBox& box, const VNPoint3& centre) {
    float reach = 0;
    for (int axis = 0; axis < 3; ++axis) {
        reach = std::max({reach, box.max[axis] - centre[axis], centre[axis] - box.min[axis]});
    }
    return std::numbers::sqrt3_v<float> * 1.1f * (2 * reach);
}

NoiseDisplacer displacerFor(const ByRadialParams& params, const VNPoint3& size, VNPoint3 normal) {
    // Noise along an axis that only rounding gave a share of the normal is not worth sampling.
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) < 1e-6f) normal[axis] = 0;
    }
    const float height = (size.x + size.y + size.z) / 3 * params.noiseStrength;
    return {params.seed, bumpSize(params.noiseScale) * size.minComponent(), normal * height};
}

/// The surfaces of one build, in order.
class RadialCutters {
public:
    RadialCutters(const ByRadialParams& params, const VNBBox& box)
        : params_(params),
          frame_(uprightFrame(params.centreTM)),
          toCentre_(params.centreTM.inverse()),
          width_(coveringWidth(box, params.centreTM.getRow(3))),
          displacer_(displacerFor(params, box.size(), frame_.getRow(2))),
          generator_(params.seed) {}

    /// Empty when the box or the Center gizmo has no extent.
    std::optional<PlaneCutter> next() {
        const float spacing = pi / static_cast<float>(params_.count);
        VNMatrix4 turn;
        turn.setAxisAngle({0, 0, 1}, static_cast<float>(made_) * spacing + drawTilt());
        displacer_.setSeed(params_.seed + made_++);

        const auto relief = [displacer = displacer_, frame = frame_](const VNPoint3& flat) {
            const VNPoint3 upright = flat * frame;
            return (displacer.displace(upright) - upright).dot(frame.getRow(2));
        };
        auto cutter = PlaneCutter::buildNoisyGrid(width_, width_, relief);
        if (cutter && !cutter->place(frame_ * toCentre_ * turn * params_.centreTM)) cutter.reset();
        return cutter;
    }

private:
    float drawTilt() {
        if (params_.chaos <= 0) return 0;
        const int degrees = randomIntInRange(generator_, 45, -45);
        return static_cast<float>(std::clamp(degrees, -params_.chaos, params_.chaos)) * oneDegree;
    }

    const ByRadialParams& params_;
    VNMatrix4 frame_;
    VNMatrix4 toCentre_;
    float width_;
    NoiseDisplacer displacer_;
    std::mt19937 generator_;
    int made_ = 0;
};

/// Hands as many clusters to the cutter as the level holds now. New parts get a turn only in place
/// of the clusters that are passed over. Tells `report` the share that is done, from 0 to 1.
template <class Report>
void cutClusters(ClusterLevel& level, ClusterSplitter& splitter, const PlaneCutter& cutter,
                 bool useDamage, const Report& report) {
    ClusterLevel::ClusterList& clusters = level.clusters();
    const int turns = level.clusterCount();
    int taken = 0;
    for (auto next = clusters.begin(); taken < turns && next != clusters.end();) {
        report(static_cast<float>(taken) * (1 / static_cast<float>(turns)));
        const auto cluster = next;
        ClusterRange parts;
        if (isInCutRegion(*cluster, useDamage) && !cluster->isSmall()) {
            parts = splitter.subdivideByCutter(*cluster, cutter);
            ++taken;
        }
        ++next;
        for (Cluster& part : parts) part.parent = nullptr;
        if (!parts.empty()) clusters.erase(cluster);
    }
}

}  // namespace

bool buildRadialLevel(ClusterLevel& level, const ByRadialParams& params,
                      const BuildContext& context) {
    if (level.isBuiltWith(params)) return true;
    level.clearAll();
    splitByGizmoRegion(level, params.gizmoTM, params.useDamage, context);

    RadialCutters cutters(params, boxAround(level));
    ClusterSplitter splitter(level, context.elementCount(), context.lattice);
    for (int cut = 0; cut < params.count; ++cut) {
        if (context.progress.isCancelled()) return false;
        const auto report = [&](float share) {
            context.progress.showCancellable(static_cast<int>((share + cut) * 100 / params.count));
        };
        if (const auto cutter = cutters.next()) {
            cutClusters(level, splitter, *cutter, params.useDamage, report);
        }
    }
    if (context.lattice) smoothBorders(level.clusters());
    level.copyParamsFrom(params);
    return true;
}

}  // namespace Vitrane::VNShatter
