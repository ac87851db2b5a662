/*
 * Carries values between the engine and the modifier's parameter block and gizmo controllers,
 * converting between host and engine points and matrices on the way. Typed reads meet in one
 * template that hands the caller's validity interval to the block, and ParamReader repeats them
 * with a fixed owner, time and interval. Writes go straight to the block, so a QuietWrites must be
 * alive around those that should not notify. Gizmo writes renew the controller before they set a
 * transform.
 */
#include "engine/bridge/host_bridge.h"

#include <limits>

#include "platform/host/animation/control.h"
#include "platform/host/core/hold.h"
#include "platform/host/params/param_block.h"

namespace Vitrane::VNShatter {
namespace {

// The type of `out` selects the block's GetValue overload, so it has to match the type under which
// the parameter is read.
template <class Value>
bool read(const EngineOwner& owner, Param id, Host::TimeValue t, Value& out, Host::Interval& valid,
          int index) {
    return owner.paramBlock()->GetValue(idOf(id), t, out, valid, index);
}

// Renewing first drops the old keys, so the value set at `t` does not become one key among them.
// The controller is looked up only after the renewal, and a null one leaves nothing to set.
void replaceGizmo(EngineOwner& owner, Host::TimeValue t, GizmoId gizmo, const Host::Matrix3& tm) {
    owner.renewGizmoController(gizmo);
    if (Host::Control* controller = owner.gizmoController(gizmo)) {
        controller->SetValue(t, Host::SetXFormPacket::Set(tm));
    }
}

}  // namespace

int PBGetInt(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Interval& valid,
             int index) {
    // A stored -1 looks the same as a failed read; callers that must tell them apart use
    // PBReadInt.
    int value = -1;
    PBReadInt(owner, id, t, value, valid, index);
    return value;
}

float PBGetFloat(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Interval& valid,
                 int index) {
    float value = -1;
    PBReadFloat(owner, id, t, value, valid, index);
    return value;
}

bool PBReadInt(const EngineOwner& owner, Param id, Host::TimeValue t, int& out,
               Host::Interval& valid, int index) {
    return read(owner, id, t, out, valid, index);
}

bool PBReadFloat(const EngineOwner& owner, Param id, Host::TimeValue t, float& out,
                 Host::Interval& valid, int index) {
    return read(owner, id, t, out, valid, index);
}

bool PBReadPoint3(const EngineOwner& owner, Param id, Host::TimeValue t, VNPoint3& out,
                  Host::Interval& valid, int index) {
    // `out` is overwritten even when the read fails, so a default placed there by the caller does
    // not survive.
    Host::Point3 point;
    const bool found = read(owner, id, t, point, valid, index);
    out = ToVNPoint3(point);
    return found;
}

bool PBReadTexmap(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Texmap*& out,
                  Host::Interval& valid, int index) {
    // Cleared first, so that a failed read cannot leave the caller with a stale pointer.
    out = nullptr;
    return read(owner, id, t, out, valid, index);
}

bool PBReadNode(const EngineOwner& owner, Param id, Host::TimeValue t, Host::INode*& out,
                Host::Interval& valid, int index) {
    out = nullptr;
    return read(owner, id, t, out, valid, index);
}

int PBCount(const EngineOwner& owner, Param id) {
    return owner.paramBlock()->Count(idOf(id));
}

bool PBSetInt(EngineOwner& owner, Param id, Host::TimeValue t, int value, int index) {
    return owner.paramBlock()->SetValue(idOf(id), t, value, index);
}

bool PBSetFloat(EngineOwner& owner, Param id, Host::TimeValue t, float value, int index) {
    return owner.paramBlock()->SetValue(idOf(id), t, value, index);
}

void PBSetCount(EngineOwner& owner, Param id, int count) {
    owner.paramBlock()->SetCount(idOf(id), count);
}

void PBEnableNotifications(EngineOwner& owner, bool on) {
    owner.paramBlock()->EnableNotifications(on);
}

// The previous state is taken before notifications go off. When scopes nest, the inner one records
// "off" and restores "off", and only the outermost turns them on again.
QuietWrites::QuietWrites(EngineOwner& owner)
    : owner_(owner), wasOn_(owner.paramBlock()->IsNotificationEnabled()) {
    PBEnableNotifications(owner_, false);
}

QuietWrites::~QuietWrites() {
    PBEnableNotifications(owner_, wasOn_);
}

void GetGizmoTM(const EngineOwner& owner, Host::TimeValue t, GizmoId gizmo, VNMatrix4& out,
                Host::Interval& valid) {
    const Host::Control* controller = owner.gizmoController(gizmo);
    // Without a controller both `out` and `valid` stay as the caller set them, so `out` needs a
    // usable value beforehand.
    if (!controller) return;
    Host::Matrix3 tm;
    controller->GetValue(t, tm, valid);
    out = ToVNMatrix4(tm);
}

bool GetGizmoTMForModContext(EngineOwner& owner, const Host::LocalModData& engine,
                             Host::TimeValue t, GizmoId gizmo, VNMatrix4& out) {
    const std::optional<Host::Matrix3> tm = owner.gizmoToWorld(engine, t, gizmo);
    if (tm) out = ToVNMatrix4(*tm);
    // `out` is written only when the result is true.
    return tm.has_value();
}

void SetGizmoTM(EngineOwner& owner, Host::TimeValue t, GizmoId gizmo, const VNMatrix4& transform) {
    replaceGizmo(owner, t, gizmo, transform.toMatrix3());
}

void ResetGizmoController(EngineOwner& owner, Host::TimeValue t, GizmoId gizmo,
                          const VNPoint3& position) {
    replaceGizmo(owner, t, gizmo, Host::TransMatrix(ToHostPoint3(position)));
}

VNMatrix4 ToVNMatrix4(const Host::Matrix3& transform) {
    VNMatrix4 result;
    // The first three rows hold the axes and the fourth the translation.
    for (int row = 0; row < 4; ++row) result.setRow(row, ToVNPoint3(transform.GetRow(row)));
    return result;
}

void HoldPutAccept(std::unique_ptr<Host::RestoreObj> record, const std::string& name) {
    // The record must go in while the hold is still open, since accepting closes it.
    Host::theHold.Put(std::move(record));
    Host::theHold.Accept(name);
}

int ParamReader::integer(Param id, int index) const {
    return PBGetInt(owner_, id, t_, valid(), index);
}

float ParamReader::real(Param id) const {
    return PBGetFloat(owner_, id, t_, valid());
}

float ParamReader::tolerance(Param id) const {
    // The smallest positive normal float keeps the tolerance above zero. With the switch on, `id`
    // is not read, so its validity does not narrow the interval.
    return isOn(Param::mesh_max_precision) ? std::numeric_limits<float>::min() : real(id);
}

VNPoint3 ParamReader::point(Param id, int index) const {
    VNPoint3 value;
    PBReadPoint3(owner_, id, t_, value, valid(), index);
    return value;
}

Host::Texmap* ParamReader::texmap(Param id) const {
    Host::Texmap* map = nullptr;
    PBReadTexmap(owner_, id, t_, map, valid());
    return map;
}

Host::INode* ParamReader::node(Param id, int index) const {
    Host::INode* entry = nullptr;
    PBReadNode(owner_, id, t_, entry, valid(), index);
    return entry;
}

VNMatrix4 ParamReader::gizmo(GizmoId gizmo) const {
    VNMatrix4 tm;
    GetGizmoTM(owner_, t_, gizmo, tm, valid());
    return tm;
}

Host::Interval ParamReader::validityOf(std::initializer_list<Param> ids) const {
    // A temporary reader narrows this local interval instead of the one this reader was given.
    // Starting from FOREVER, parameters that hold over 0 to 50 and 30 to 90 leave 30 to 50.
    Host::Interval valid = Host::FOREVER;
    ParamReader(owner_, t_, valid).narrowBy(ids);
    return valid;
}

void ParamReader::narrowBy(std::initializer_list<Param> ids) const {
    // This overload delivers no value; the call is made only for its effect on the interval.
    for (const Param id : ids) owner_.paramBlock()->GetValue(idOf(id), t_, valid());
}

}  // namespace Vitrane::VNShatter
