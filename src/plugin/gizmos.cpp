// The modifier's six gizmos: sub-object levels on which the host's tools work.

#include "platform/host/animation/control.h"
#include "platform/host/scene/node.h"
#include "plugin/modifier.h"
#include "resources/bitmap_ids.h"

namespace Vitrane::VNShatter {
namespace {

constexpr std::string_view iconPrefix = Images::subObjects.prefix;

/// In the order of `GizmoId`.
const Host::GenSubObjType subObjectTypes[] = {
    {"Lattice", iconPrefix, 1},  {"Mapping", iconPrefix, 2}, {"Damage", iconPrefix, 3},
    {"Clusters", iconPrefix, 4}, {"Center", iconPrefix, 5},  {"Map", iconPrefix, 6},
};

constexpr int centerLevel = static_cast<int>(GizmoId::Center);

}  // namespace

int VitraneShatter::NumSubObjTypes() const {
    return std::ssize(subObjectTypes);
}

// The index starts at zero, one below the gizmo's own number: `SubAnimName` and `SubNumToRefNum`
// pass `index - 1`. An index out of range, such as the -1 that follows from 0, gives null, and
// both rely on that.
const Host::GenSubObjType* VitraneShatter::GetSubObjType(int index) const {
    return index >= 0 && index < NumSubObjTypes() ? &subObjectTypes[index] : nullptr;
}

// A gizmo's number is also the index of its reference, as `create` filled them. The range check
// comes before the cast because callers may pass a bare level: `activeGizmo` casts 0 at the object
// level, and has to get null.
Host::Control* VitraneShatter::gizmoController(GizmoId gizmo) const {
    if (gizmo < GizmoId::Lattice || gizmo > GizmoId::Map) return nullptr;
    return static_cast<Host::Control*>(GetReference(static_cast<int>(gizmo)));
}

void VitraneShatter::renewGizmoController(GizmoId gizmo) {
    // The controller itself stays, since undo entries of earlier and later drags point at it.
    if (Host::Control* controller = gizmoController(gizmo)) controller->setTrack({});
}

Host::Control* VitraneShatter::activeGizmo() const {
    return gizmoController(static_cast<GizmoId>(subObjectLevel_));
}

void VitraneShatter::ActivateSubobjSel(int level, Host::XFormModes& modes) {
    subObjectLevel_ = level;
    if (level == objectLevel) {
        Host::GetCOREInterface()->SetStdCommandMode();
    } else if (activeGizmo() && commandModes_) {
        // The host receives pointers into `commandModes_`, so this storage has to stay in place
        // for as long as the host can use the modes.
        auto& [move, rotate, nuscale, uscale, squash, select] = *commandModes_;
        // Center can be moved and turned but not sized, which `Scale` enforces as well.
        modes = level == centerLevel
                    ? Host::XFormModes{&move, &rotate}
                    : Host::XFormModes{&move, &rotate, &nuscale, &uscale, &squash, &select};
    }
    NotifyDependents(Host::FOREVER, Host::PART_SUBSEL_TYPE | Host::PART_DISPLAY,
                     Host::REFMSG_CHANGE);
    if (ip) ip->PipeSelLevelChanged();
}

Host::Matrix3 VitraneShatter::CompGizmoMatrix(Host::TimeValue t, const Host::INode* node,
                                              const Host::ModContext* context,
                                              const Host::Control* controller) const {
    // Matrices apply from left to right. With translations only, a gizmo at x = 2, a context
    // matrix of x = 10 and a node matrix of x = 100 send the gizmo's origin to 2, then to 2 - 10 =
    // -8, then to 92.
    Host::Matrix3 toWorld = node ? node->GetObjTMBeforeWSM(t) : Host::Matrix3{};
    if (context && context->tm) toWorld = Host::Inverse(*context->tm) * toWorld;
    if (!controller) return toWorld;

    Host::Matrix3 gizmo = controller->GetValue(t);
    if (controller == gizmoController(GizmoId::Lattice)) {
        // The factors are read before `NoRot` alters the matrix, and put back afterwards, so that
        // the lattice stays aligned with the context's axes however its gizmo is turned.
        const Host::Point3 factors = Host::decomp_affine(gizmo).k;
        gizmo.NoRot();
        gizmo.Scale(factors);
    }
    return gizmo * toWorld;
}

std::optional<Host::Matrix3> VitraneShatter::gizmoToWorld(const Host::LocalModData& engine,
                                                          Host::TimeValue t, GizmoId gizmo) {
    // `evaluation_` is filled only while `ModifyObject` runs an engine. The address check refuses
    // an engine other than the running one, since node and context would belong to a different
    // application.
    const auto [node, context] = evaluation_;
    if (!context || context->localData.get() != &engine) return std::nullopt;
    return CompGizmoMatrix(t, node, context, gizmoController(gizmo));
}

void VitraneShatter::GetSubObjectCenters(Host::SubObjAxisCallback& callback, Host::TimeValue t,
                                         Host::INode* node, Host::ModContext* context) {
    callback.Center(CompGizmoMatrix(t, node, context, activeGizmo()).GetTrans(), 0);
}

void VitraneShatter::GetSubObjectTMs(Host::SubObjAxisCallback& callback, Host::TimeValue t,
                                     Host::INode* node, Host::ModContext* context) {
    callback.TM(CompGizmoMatrix(t, node, context, activeGizmo()), 0);
}

// Raises a flag that stays up until `TransformFinish`; a cancelled drag gets there too, through
// `TransformCancel`.
void VitraneShatter::TransformStart(Host::TimeValue) {
    SetIgnoreGizmoNotify(true);
}

void VitraneShatter::Move(Host::TimeValue t, const Host::Matrix3& parent, const Host::Matrix3& axis,
                          Host::Point3 offset, bool) {
    if (Host::Control* gizmo = activeGizmo()) {
        gizmo->SetValue(t, Host::SetXFormPacket::Move(offset, parent, axis));
    }
}

void VitraneShatter::Rotate(Host::TimeValue t, const Host::Matrix3& parent,
                            const Host::Matrix3& axis, Host::Quat rotation, bool localOrigin) {
    if (Host::Control* gizmo = activeGizmo()) {
        gizmo->SetValue(t, Host::SetXFormPacket::Rotate(rotation, localOrigin, parent, axis));
    }
}

void VitraneShatter::Scale(Host::TimeValue t, const Host::Matrix3& parent,
                           const Host::Matrix3& axis, Host::Point3 factors, bool localOrigin) {
    if (Host::Control* gizmo = activeGizmo(); gizmo && subObjectLevel_ != centerLevel) {
        gizmo->SetValue(t, Host::SetXFormPacket::Scale(factors, localOrigin, parent, axis));
    }
}

void VitraneShatter::TransformFinish(Host::TimeValue) {
    // The flag goes down before the message goes out, so whoever handles the message no longer
    // finds it set.
    SetIgnoreGizmoNotify(false);
    // The stages that are not interactive sat out the drag, and catch up now.
    if (Host::Control* gizmo = activeGizmo()) {
        gizmo->NotifyDependents(Host::FOREVER, Host::PART_TOPO | Host::PART_GEOM,
                                Host::REFMSG_CHANGE);
    }
}

}  // namespace Vitrane::VNShatter
