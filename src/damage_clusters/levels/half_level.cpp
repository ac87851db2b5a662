#include <algorithm>
#include <cmath>

#include "damage_clusters/cutters/cluster_splitter.h"
#include "damage_clusters/cutters/noise_displacer.h"
#include "damage_clusters/levels/half_picker.h"
#include "damage_clusters/levels/levels.h"
#include "damage_clusters/levels/regions.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

constexpr int tiltSeedOffset = 100;
constexpr float surfaceMargin = 1.1f;

/// The two angles, in radians, by which a step's surface leans.
struct Tilt {
    float first = 0;
    float second = 0;
};

/// Either angle is at least half of `chaos` degrees, one way or the other.
Tilt drawTilt(std::mt19937& generator, int chaos) {
    if (chaos <= 0) return {};
    const auto drawAngle = [&] {
        const int degrees = randomIntInRange(generator, chaos, 0);
        const int half = chaos / 2;
        return static_cast<float>(degrees < half ? -degrees - half : degrees) * oneDegree;
    };
    const float first = drawAngle();
    return {first, drawAngle()};
}

/// The last of equally long ones.
int longestAxis(const VNPoint3& size) {
    if (size.x > size.y && size.x > size.z) return 0;
    return size.y > size.z ? 1 : 2;
}

/// Turns a surface's normal from z onto an axis, and tilts it.
VNMatrix4 rotationAcross(int axis, const Tilt& tilt) {
    VNMatrix4 rotation;
    if (axis == 0) {
        rotation.setRotateY(tilt.first + halfPi);
        rotation.postRotateZ(tilt.second);
    } else if (axis == 1) {
        rotation.setRotateX(tilt.first + halfPi);
        rotation.postRotateZ(tilt.second);
    } else {
        rotation.setRotateX(tilt.first);
        rotation.postRotateY(tilt.second);
    }
    return rotation;
}

/// Turns a surface's normal from z onto the line of the unit vector `direction`.
VNMatrix4 rotationFacing(const VNPoint3& direction) {
    VNMatrix4 rotation;
    VNPoint3 axis = VNPoint3(0, 0, 1).cross(direction);
    if (axis.normalize(floatEpsilon)) {
        rotation.setAxisAngle(axis, -std::acos(std::clamp(direction.z, -1.0f, 1.0f)));
    }
    return rotation;
}

/// Runs the steps of one build, and notes each cut in `params.cuts`.
class Halving {
public:
    Halving(ClusterLevel& level, ByHalfParams& params, const BuildContext& context)
        : level_(level),
          params_(params),
          context_(context),
          picker_(level, params),
          splitter_(level, context.elementCount(), context.lattice) {}

    /// Gives false when cancelled.
    bool continueAfter(int stepsDone) {
        std::mt19937 generator(params_.seed + tiltSeedOffset);
        generator.discard(2ULL * stepsDone);
        for (int step = stepsDone + 1; step <= params_.count; ++step) {
            context_.progress.showCancellable(100 * (step - 1) / params_.count);
            if (context_.progress.isCancelled()) return false;
            const Tilt tilt = drawTilt(generator, params_.chaos);
            picker_.pick(step, [&](Cluster& cluster) { return tryCut(cluster, step, tilt); });
        }
        return true;
    }

private:
    bool tryCut(Cluster& cluster, int step, const Tilt& tilt) {
        const std::optional<PlaneCutter> cutter = cutterThrough(cluster.bbox(), step, tilt);
        if (!cutter) return false;

        HalfCut cut{.step = step};
        cut.memberIds.reserve(cluster.elementCount());
        for (const ShatterElement* member : cluster.elements()) {
            cut.memberIds.push_back(member->id());
        }
        const ClusterRange parts = splitter_.splitByCutter(cluster, *cutter, step);
        if (parts.empty()) return false;

        picker_.update(cluster);
        for (Cluster& part : parts) picker_.update(part);
        // Smoothing may have handed members to the clusters around.
        for (const int id : cut.memberIds) {
            Cluster& holder = *context_.elements[id]->cluster(level_.pathMask());
            if (&holder != &cluster && holder.splitStep != step) picker_.update(holder);
        }
        params_.cuts.push_back(std::move(cut));
        return true;
    }

    /// A surface whose mean height passes through the middle of the box. It lies across the longest
    /// side or, below a radial level, faces the centre, so that wedges are cut into rings.
    std::optional<PlaneCutter> cutterThrough(const VNBBox& box, int step, const Tilt& tilt) const {
        const int axis = longestAxis(box.size());
        VNMatrix4 frame = level_.inPath(ClusterKind::Radial)
                              ? rotationFacing((box.center() - params_.centre).normalized())
                              : rotationAcross(axis, tilt);

        const float length = box.size()[axis];
        NoiseDisplacer displacer(params_.seed, 1, {0, 0, params_.noiseStrength * length});
        displacer.setSize(bumpSize(params_.noiseScale) * length);
        displacer.setSeed(params_.seed + step - 1);

        const VNPoint3 extent = box.transformed(frame.inverse()).size() * surfaceMargin;
        const auto relief = [displacer](const VNPoint3& flat) {
            return displacer.displace(flat).z;
        };
        auto cutter = PlaneCutter::buildNoisyGrid(extent.x, extent.y, relief);
        if (!cutter) return std::nullopt;
        frame.translate(box.center() - frame.getRow(2) * cutter->meanHeight());
        if (!cutter->place(frame)) return std::nullopt;
        return cutter;
    }

    ClusterLevel& level_;
    ByHalfParams& params_;
    const BuildContext& context_;
    HalfPicker picker_;
    ClusterSplitter splitter_;
};

/// Takes back the cuts of the steps beyond `params.count`, last first.
void undoSurplusCuts(ClusterLevel& level, ByHalfParams& params, ElementSpan elements) {
    ClusterLevel::ClusterList& clusters = level.clusters();
    for (; !params.cuts.empty() && params.cuts.back().step > params.count; params.cuts.pop_back()) {
        const HalfCut& cut = params.cuts.back();
        Cluster& whole = *clusters.back().parent;
        while (clusters.back().splitStep == cut.step) clusters.pop_back();

        ElementGroup members;
        members.reserve(cut.memberIds.size());
        for (const int id : cut.memberIds) members.push_back(elements[id]);
        whole.setElements(std::move(members));
        whole.clearFlags(ClusterUnsplittable);
    }
    // The clusters around still list what smoothing had handed to them.
    for (Cluster& cluster : clusters) cluster.dropDeparted();
}

}  // namespace

bool buildHalfLevel(ClusterLevel& level, ByHalfParams params, const BuildContext& context) {
    if (level.isBuiltWith(params)) return true;

    int stepsDone = 0;
    if (const auto* last = level.params<ByHalfParams>();
        last && !params.differsIgnoringCount(*last)) {
        stepsDone = last->count;
        params.cuts = std::get<ByHalfParams>(level.takeParams()).cuts;
        level.clearChildren();
    } else {
        level.clearAll();
        splitByGizmoRegion(level, params.gizmoTM, params.useDamage, context);
    }

    if (params.count < stepsDone) {
        undoSurplusCuts(level, params, context.elements);
    } else if (!Halving(level, params, context).continueAfter(stepsDone)) {
        return false;
    }
    level.copyParamsFrom(std::move(params));
    return true;
}

}  // namespace Vitrane::VNShatter
