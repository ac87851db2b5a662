/*
 * Keeps a mesh together with optional vertex positions keyed by time. The setters pass the old
 * state to `hold` before they change it, and notify dependents last. `Eval` returns the object
 * itself while there are no keys, and otherwise a new object with the vertices of that moment,
 * which leaves the stored mesh untouched.
 */
#include "platform/host/objects/tri_object.h"

#include <stdexcept>

#include "platform/host/core/hold.h"

namespace Host {
namespace {

std::vector<Point3> blendPositions(std::vector<Point3> from, const std::vector<Point3>& to,
                                   double share) {
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = blend(from[i], to[i], share);
    return from;
}

}  // namespace

void TriObject::SetMesh(Mesh mesh, PartID parts) {
    hold(parts);
    // Each key has one position per vertex, so the keys cannot outlive a change of count. With the
    // same count they stay, and `Eval` takes positions from them rather than from the new mesh.
    if (mesh.verts.size() != state_.mesh.verts.size()) state_.vertexTrack = {};
    state_.mesh = std::move(mesh);
    NotifyDependents(FOREVER, parts, REFMSG_CHANGE);
}

void TriObject::SetVertexKey(TimeValue t, std::vector<Point3> positions) {
    if (positions.size() != state_.mesh.verts.size())
        throw std::invalid_argument("a key needs one position for each vertex");
    hold(PART_GEOM);
    state_.vertexTrack.keys[t] = std::move(positions);
    NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
}

std::shared_ptr<Object> TriObject::Eval(TimeValue t) {
    if (state_.vertexTrack.keys.empty()) return share(*this);
    Interval valid = FOREVER;
    const auto moment = CreateNewTriObject(state_.mesh);
    moment->GetMesh().verts = state_.vertexTrack.at(t, valid, blendPositions);
    // The copied mesh may carry normals computed for the stored positions.
    moment->GetMesh().InvalidateGeomCache();
    moment->UpdateValidity(geometryChannel, valid);
    return moment;
}

std::shared_ptr<ReferenceTarget> TriObject::Clone(RemapDir&) const {
    const auto clone = CreateNewTriObject();
    clone->state_ = state_;
    return clone;
}

void TriObject::hold(PartID parts) {
    // The callback owns a share of the object, which therefore lives at least as long as the
    // callback does.
    holdState(state_, [self = share(*this), parts](const State& state) {
        self->state_ = state;
        self->NotifyDependents(FOREVER, parts, REFMSG_CHANGE);
    });
}

std::shared_ptr<TriObject> asTriObject(const ObjectState& state, TimeValue t) {
    if (!state.obj || !state.obj->CanConvertToType(triObjectClassID)) return nullptr;
    return std::dynamic_pointer_cast<TriObject>(state.obj->ConvertToType(t, triObjectClassID));
}

}  // namespace Host
