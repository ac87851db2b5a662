#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/bridge/engine_owner.h"
#include "engine/bridge/param_ids.h"
#include "geometry/maths/host_points.h"
#include "geometry/maths/matrix.h"
#include "platform/host/core/hold.h"

namespace Host {
class INode;
class Texmap;
}  // namespace Host

/// The engine's access to the modifier's parameters and gizmos. Host thread only.
namespace Vitrane::VNShatter {

// Reads. Each narrows `valid` to the times at which the value holds. `index` selects the entry of
// a list. The `PBRead` forms report whether the block has such a value.

/// Reads integers and switches; -1 when the read fails.
int PBGetInt(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Interval& valid,
             int index = 0);
/// -1 when the read fails.
float PBGetFloat(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Interval& valid,
                 int index = 0);
bool PBReadInt(const EngineOwner& owner, Param id, Host::TimeValue t, int& out,
               Host::Interval& valid, int index = 0);
bool PBReadFloat(const EngineOwner& owner, Param id, Host::TimeValue t, float& out,
                 Host::Interval& valid, int index = 0);
/// A failed read gives the origin.
bool PBReadPoint3(const EngineOwner& owner, Param id, Host::TimeValue t, VNPoint3& out,
                  Host::Interval& valid, int index = 0);
/// A failed read gives null.
bool PBReadTexmap(const EngineOwner& owner, Param id, Host::TimeValue t, Host::Texmap*& out,
                  Host::Interval& valid, int index = 0);
/// A failed read gives null, and so does an entry whose node was deleted.
bool PBReadNode(const EngineOwner& owner, Param id, Host::TimeValue t, Host::INode*& out,
                Host::Interval& valid, int index = 0);
/// The length of a list.
int PBCount(const EngineOwner& owner, Param id);

// Writes. Make them inside a `QuietWrites` or an `OwnWrites`, or they invalidate like an artist's
// change.

bool PBSetInt(EngineOwner& owner, Param id, Host::TimeValue t, int value, int index = 0);
bool PBSetFloat(EngineOwner& owner, Param id, Host::TimeValue t, float value, int index = 0);
void PBSetCount(EngineOwner& owner, Param id, int count);
void PBEnableNotifications(EngineOwner& owner, bool on);

/// Keeps the parameter block's notifications off until the scope is left. Scopes may nest.
class QuietWrites {
public:
    explicit QuietWrites(EngineOwner& owner);
    ~QuietWrites();
    QuietWrites(const QuietWrites&) = delete;
    QuietWrites& operator=(const QuietWrites&) = delete;

private:
    EngineOwner& owner_;
    bool wasOn_;
};

/// For the values that an evaluation writes itself: they invalidate nothing and enter no undo
/// hold, not even one that an artist's drag keeps open. A cancel or an undo that put them back
/// would leave the result that was made from them in place.
class OwnWrites {
public:
    explicit OwnWrites(EngineOwner& owner) : quiet_(owner) {}

private:
    QuietWrites quiet_;
    Host::HoldSuspend unrecorded_;
};

// Gizmos. A number that names no gizmo reads and writes nothing.

/// The gizmo's own transform, in the space of the modifier context.
void GetGizmoTM(const EngineOwner& owner, Host::TimeValue t, GizmoId gizmo, VNMatrix4& out,
                Host::Interval& valid);
/// The gizmo's transform into world space for the node whose context holds `engine`, whether or
/// not the modifier is open in the panel. False unless that engine is being evaluated.
bool GetGizmoTMForModContext(EngineOwner& owner, const Host::LocalModData& engine,
                             Host::TimeValue t, GizmoId gizmo, VNMatrix4& out);
/// Sets the gizmo to `transform` at all times.
void SetGizmoTM(EngineOwner& owner, Host::TimeValue t, GizmoId gizmo, const VNMatrix4& transform);
/// Sets the gizmo to a translation to `position` at all times.
void ResetGizmoController(EngineOwner& owner, Host::TimeValue t, GizmoId gizmo,
                          const VNPoint3& position);

VNMatrix4 ToVNMatrix4(const Host::Matrix3& transform);

/// Puts a record on the open undo hold and accepts the hold under `name`.
void HoldPutAccept(std::unique_ptr<Host::RestoreObj> record, const std::string& name);

/// Reads a stage's settings at one time.
class ParamReader {
public:
    /// For reads whose validity does not matter.
    ParamReader(const EngineOwner& owner, Host::TimeValue t) : owner_(owner), t_(t) {}
    /// Every read narrows `valid`, which must outlive the reader.
    ParamReader(const EngineOwner& owner, Host::TimeValue t, Host::Interval& valid)
        : owner_(owner), t_(t), narrowed_(&valid) {}

    int integer(Param id, int index = 0) const;
    float real(Param id) const;
    bool isOn(Param id) const { return integer(id) > 0; }
    /// An integer as one of its named values: `choice<FragmentType>(Param::fragment_type)`.
    template <class Enum>
    Enum choice(Param id) const {
        return static_cast<Enum>(integer(id));
    }
    /// A tolerance, or the least normal float when `mesh_max_precision` is on.
    float tolerance(Param id) const;
    /// The material of the inner faces as meshes count it, from 0; the parameter is at least 1.
    int innerMaterialId() const { return integer(Param::mesh_material_id) - 1; }
    VNPoint3 point(Param id, int index) const;
    /// Null when no map is set.
    Host::Texmap* texmap(Param id) const;
    /// Null when the node was deleted.
    Host::INode* node(Param id, int index) const;
    int count(Param id) const { return PBCount(owner_, id); }
    VNMatrix4 gizmo(GizmoId gizmo) const;

    /// Narrows by parameters of any type without using their values; a list by its first entry.
    void narrowBy(std::initializer_list<Param> ids) const;
    /// The times at which all these parameters keep their values. Narrows nothing.
    Host::Interval validityOf(std::initializer_list<Param> ids) const;

private:
    Host::Interval& valid() const { return narrowed_ ? *narrowed_ : throwaway_; }

    const EngineOwner& owner_;
    Host::TimeValue t_;
    Host::Interval* narrowed_ = nullptr;
    mutable Host::Interval throwaway_;
};

}  // namespace Vitrane::VNShatter
