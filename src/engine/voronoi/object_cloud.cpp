/*
 * Gathers points in world space from scene nodes, choosing the sampling by the kind of object each
 * node evaluates to. Every node appends to one shared list, whose length decides before each node
 * whether to go on. Random strays come last, in a single pass over the finished list, so a cloud
 * cut short by the ceiling is returned without them.
 */
#include "engine/voronoi/object_cloud.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/bridge/host_bridge.h"
#include "geometry/maths/random.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/node.h"

namespace Vitrane::VNShatter {
namespace {

/// Calls `take(i)` for a percentage of the indices below `total`, at even strides from 0.
template <class Take>
void forEvenShare(int total, int percent, const Take& take) {
    // The 64-bit type keeps both products from overflowing. With 10 indices and 25 percent,
    // `count` is 2 and the indices taken are 0 and 5. A count of 0 skips the loop, and with it the
    // division.
    const std::int64_t count = std::int64_t{total} * std::clamp(percent, 0, 100) / 100;
    for (std::int64_t i = 0; i < count; ++i) take(static_cast<int>(i * total / count));
}

/// A node that adds its points to a cloud.
class PointSource {
public:
    PointSource(Host::INode& node, Host::TimeValue t, const ObjectCloudParams& params,
                std::vector<VNPoint3>& points)
        : node_(node), t_(t), params_(params), points_(points) {}

    void addSeeds() {
        const Host::ObjectState state = node_.EvalWorldState(Host::GetCOREInterface()->GetTime());
        // Shapes and particle systems are tested before the conversion to a mesh, so neither is
        // ever sampled by mesh vertices.
        if (const auto* shape = dynamic_cast<const Host::ShapeObject*>(state.obj.get())) {
            addSplineSeeds(shape->MakeBezier());
        } else if (auto* particles = dynamic_cast<Host::SimpleParticle*>(state.obj.get())) {
            addParticleSeeds(*particles);
        } else if (const auto object = Host::asTriObject(state, t_)) {
            addMeshVertexSeeds(object->GetMesh());
        }
    }

private:
    Host::Matrix3 nodeTM() const { return node_.GetObjTMAfterWSM(t_); }
    void add(const Host::Point3& inWorld) { points_.push_back(ToVNPoint3(inWorld)); }

    void addMeshVertexSeeds(const Host::Mesh& mesh) {
        const Host::Matrix3 toWorld = nodeTM();
        forEvenShare(mesh.getNumVerts(), params_.percent,
                     [&](int i) { add(mesh.verts[i] * toWorld); });
    }

    void addParticleSeeds(Host::SimpleParticle& particles) {
        particles.UpdateParticles(t_, node_);
        forEvenShare(particles.Count(), params_.percent, [&](int i) {
            // The percentage is taken of all slots, dead ones included, so fewer points than that
            // may result.
            if (particles.Alive(i)) add(particles.ParticlePosition(t_, i));
        });
    }

    void addSplineSeeds(const Host::BezierShape& shape) {
        float length = 0;
        for (int i = 0; i < shape.SplineCount(); ++i) length += shape.LengthOfCurve(i);
        const bool measurable = length > floatEpsilon && std::isfinite(length);
        // Written as a negated comparison so that a step that is not a number is turned away too.
        if (!measurable || !(params_.splineStep > floatEpsilon)) return;

        // One more than the ceiling is allowed, so that a single long shape can still push the
        // cloud past it and stop the caller's loop.
        const int most = std::min(params_.splineLimit, params_.ceiling + 1);
        const double total = std::min<double>(std::ceil(length / params_.splineStep), most);
        const Host::Matrix3 toWorld = nodeTM();
        for (int i = 0; i < shape.SplineCount(); ++i) {
            // Each spline gets a share of the total by its length, rounded up. Splines 30 and 10
            // long with a step of 4 give a total of 10, then 8 and 3 points.
            const int count = static_cast<int>(std::ceil(shape.LengthOfCurve(i) * total / length));
            // An open spline gets a point at both ends; a closed one does not repeat its start.
            const int gaps = std::max(1, shape.CurveClosed(i) ? count : count - 1);
            for (int k = 0; k < count; ++k) {
                add(shape.InterpCurve3D(i, float(k) / float(gaps)) * toWorld);
            }
        }
    }

    Host::INode& node_;
    Host::TimeValue t_;
    const ObjectCloudParams& params_;
    std::vector<VNPoint3>& points_;
};

}  // namespace

std::vector<VNPoint3> objectCloud(std::span<Host::INode* const> nodes, Host::TimeValue t,
                                  const ObjectCloudParams& params) {
    std::vector<VNPoint3> points;
    for (Host::INode* node : nodes) {
        if (std::ssize(points) > params.ceiling) return points;
        if (node) PointSource(*node, t, params, points).addSeeds();
    }
    if (params.divergence == 0) return points;

    std::mt19937 generator(params.seed);
    // One generator serves the whole list, so a point's stray depends on how many points precede
    // it.
    for (VNPoint3& p : points) {
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] += randomRange(generator, params.divergence, -params.divergence);
        }
    }
    return points;
}

}  // namespace Vitrane::VNShatter
