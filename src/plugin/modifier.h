#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/bridge/engine_owner.h"
#include "platform/host/mesh/mesh.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/viewport/command_modes.h"
#include "plugin/actions/scripting.h"

namespace Win {
class Dialog;
}

namespace Vitrane::VNShatter {

class ParamReader;
class VNShatter;

/// The sub-object level without a gizmo. Every other level has the number of its gizmo.
inline constexpr int objectLevel = 0;

/// One application of the modifier to a node of the scene.
struct Application {
    std::shared_ptr<Host::INode> node;
    std::shared_ptr<Host::ModContext> context;
    VNShatter* engine = nullptr;  ///< Null until the context has been evaluated.
};

/// The engine that a context holds, or null.
VNShatter* engineOf(const Host::ModContext& context);

/// The modifier. It owns the parameter block and the six gizmos, and hands every evaluation to the
/// engine of the context. It reports no validity of its own: the engines do all the caching, and
/// the modifier's part is to tell them what each change makes stale.
class VitraneShatter final : public Host::Modifier, public FPVitraneShatter, public EngineOwner {
public:
    /// A modifier with the default settings, which its first evaluation fits to the object.
    static std::shared_ptr<VitraneShatter> create();

    // Identity, copies and files

    Host::Class_ID ClassID() const override;
    std::string GetClassName() const override;
    Host::FPInterface* GetInterface(Host::Interface_ID id) override;
    std::string SubAnimName(int index) const override;
    int SubNumToRefNum(int index) const override;
    std::shared_ptr<Host::ReferenceTarget> Clone(Host::RemapDir& remap) const override;
    void Load() override;

    // Evaluation

    /// Replaces the object's mesh with the engine's output. When the engine gives up, the object
    /// keeps its mesh and the status line says why.
    void ModifyObject(Host::TimeValue t, Host::ModContext& context, Host::ObjectState& state,
                      Host::INode* node) override;
    Host::Class_ID InputType() const override { return Host::triObjectClassID; }
    Host::PartID ChannelsUsed() const override;
    Host::PartID ChannelsChanged() const override { return ChannelsUsed(); }
    bool HasUVW(int channel) const override;

    /// The applications in the scene, oldest node first.
    std::vector<Application> applications() const;
    /// Runs a procedure on every engine, also those of deleted nodes that an undo may bring back.
    void forEachEngine(const std::function<void(VNShatter&)>& procedure) const;

    // Changes

    void NotifyInputChanged(const Host::Interval& changed, Host::PartID parts,
                            Host::RefMessage message, Host::ModContext& context) override;
    /// Empties the intervals that depend on the changed parameter or gizmo. Answers `REF_DONTCARE`
    /// when the output cannot change yet.
    Host::RefResult NotifyRefChanged(const Host::Interval& changed, Host::ReferenceTarget* target,
                                     Host::PartID parts, Host::RefMessage message) override;
    /// Makes the next evaluation fit the defaults again.
    void requestReset();
    /// For settings that were written without notifications: makes every stage stale, and tells the
    /// dependents.
    void settingsReplaced();

    // Editing

    void BeginEditParams(Host::Interface& host) override;
    void EndEditParams(Host::Interface& host) override;

    // The rollouts. These do nothing unless the modifier is being edited.

    /// The dialog of a `Rollout`, or null.
    Win::Dialog* rolloutWindow(int rollout) const;
    /// Shows the three statistics, summed over the applications.
    void UpdateUI(Host::TimeValue t);
    void SetStatusCount(std::int64_t count, int controlId);
    /// Refills the list of objects, while the Object cloud is chosen.
    void RefreshObjectList(Host::TimeValue t);
    /// Enables those of the Damage rollout's noise controls that a noise type uses.
    void UpdateNoiseControls(int noiseType);
    /// Sets a stage's button and its parameter without invalidating anything or entering undo.
    void ResetGoButton(int rollout, Param button, bool check);

    // Gizmos

    int NumSubObjTypes() const override;
    const Host::GenSubObjType* GetSubObjType(int index) const override;
    void ActivateSubobjSel(int level, Host::XFormModes& modes) override;
    void GetSubObjectCenters(Host::SubObjAxisCallback& callback, Host::TimeValue t,
                             Host::INode* node, Host::ModContext* context) override;
    void GetSubObjectTMs(Host::SubObjAxisCallback& callback, Host::TimeValue t, Host::INode* node,
                         Host::ModContext* context) override;
    void TransformStart(Host::TimeValue t) override;
    void Move(Host::TimeValue t, const Host::Matrix3& parent, const Host::Matrix3& axis,
              Host::Point3 offset, bool localOrigin) override;
    void Rotate(Host::TimeValue t, const Host::Matrix3& parent, const Host::Matrix3& axis,
                Host::Quat rotation, bool localOrigin) override;
    void Scale(Host::TimeValue t, const Host::Matrix3& parent, const Host::Matrix3& axis,
               Host::Point3 factors, bool localOrigin) override;
    void TransformFinish(Host::TimeValue t) override;
    void TransformCancel(Host::TimeValue t) override { TransformFinish(t); }

    /// Draws the active gizmo, or at the object level the box of the seeds. Answers 0, and draws
    /// nothing, unless the modifier is being edited and the context has been evaluated.
    int Display(Host::TimeValue t, Host::INode* node, Host::ViewExp& view,
                Host::ModContext* context) override;

    /// Maps the local points of a gizmo into world space; each of the three may be null. The
    /// Lattice gizmo contributes its translation and scale only.
    Host::Matrix3 CompGizmoMatrix(Host::TimeValue t, const Host::INode* node,
                                  const Host::ModContext* context,
                                  const Host::Control* controller) const;

    // The colour preview

    void SetPreviewColorDisplay(Host::TimeValue t, bool on) override;
    /// The collapsed object shows the node's own vertex-colour display, not the preview.
    void NotifyPreCollapse(Host::INode* node, int index) override;

    // Actions. The two buttons work only while the modifier is being edited, and report their
    // successes and failures in the status line.

    /// Makes a node of every cluster, connected group or cell of each application's result.
    void ExplodeFragments(Host::TimeValue t);
    /// Copies each application's whole result into a node over its source.
    void SnapshotFragments(Host::TimeValue t);

    bool SetPC(std::span<const Host::Point3> points, bool keep, Host::TimeValue t) override;
    std::vector<Host::Point3> GetPC(const Host::INode* node, Host::TimeValue t) override;

    // For the engine

    Host::IParamBlock2* paramBlock() const override;
    Host::Control* gizmoController(GizmoId gizmo) const override;
    void renewGizmoController(GizmoId gizmo) override;
    std::optional<Host::Matrix3> gizmoToWorld(const Host::LocalModData& engine, Host::TimeValue t,
                                              GizmoId gizmo) override;
    void RefreshModContextData() override;
    std::unique_ptr<Host::RestoreObj> BeginResetUndo(Host::TimeValue t) override;

    /// The host while the modifier is being edited, otherwise null.
    Host::Interface* ip = nullptr;
    /// The three lattice counts over the one being changed; `lock_spin` keeps them so.
    std::array<float, 3> lockRatios{1, 1, 1};

private:
    /// The context whose engine is running, and its node.
    struct Evaluation {
        Host::INode* node = nullptr;
        Host::ModContext* context = nullptr;
    };

    struct CommandModes {
        explicit CommandModes(Host::Modifier& modifier)
            : move(modifier),
              rotate(modifier),
              nuscale(modifier),
              uscale(modifier),
              squash(modifier),
              select(modifier) {}

        Host::MoveModBoxCMode move;
        Host::RotateModBoxCMode rotate;
        Host::NUScaleModBoxCMode nuscale;
        Host::UScaleModBoxCMode uscale;
        Host::SquashModBoxCMode squash;
        Host::SelectModBoxCMode select;
    };

    VNShatter& engineFor(Host::TimeValue t, Host::ModContext& context, const Host::Mesh& mesh);
    void runEngine(Host::TimeValue t, VNShatter& engine, Host::Mesh& mesh,
                   Host::Interval objectValidity);

    void openRollouts(Host::TimeValue t);
    void showEvaluation(Host::TimeValue t);
    void showChange(Param param, Host::TimeValue t);

    Host::RefResult parameterChanged(Param param, Host::TimeValue t);
    void keepCompanionsInStep(Param param, Host::TimeValue t);
    void startAction(Param button, Host::TimeValue t);
    void gizmoChanged(GizmoId gizmo, Host::TimeValue t);
    void latticeGizmoChanged(Host::TimeValue t);
    void carryCustomPoints(Host::TimeValue t);

    /// Null at the object level.
    Host::Control* activeGizmo() const;

    Evaluation evaluation_;
    /// The settings came from a file or another modifier, so no new engine fits defaults over them.
    bool settingsGiven_ = false;
    /// The engines' seeds were made from the present custom points.
    bool seedsCurrent_ = false;

    /// The list of objects is being refilled.
    bool listingObjects_ = false;
    int subObjectLevel_ = objectLevel;
    std::optional<CommandModes> commandModes_;  ///< While the modifier is being edited.
};

}  // namespace Vitrane::VNShatter
