/*
 * Runs the shatter engine as a modifier in the host's stack and carries its settings through
 * creation, copying, loading and editing. For each evaluation the object becomes a triangle mesh,
 * the context supplies its engine or gets a new one, and the pipeline's output is written back
 * over the mesh. Engines live in the contexts, so one modifier may have several, which share its
 * parameter block and gizmos. While an engine runs, `evaluation_` names its context and node,
 * which `gizmoToWorld` and `RefreshModContextData` depend on.
 */
#include "plugin/modifier.h"

#include <cmath>
#include <utility>

#include "engine/bridge/exceptions.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "pipeline/shatter.h"
#include "platform/host/animation/control.h"
#include "platform/host/core/scoped_value.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/params/param_block.h"
#include "plugin/changes/invalidation.h"
#include "plugin/library.h"
#include "plugin/parameters.h"
#include "resources/string_ids.h"

namespace Vitrane::VNShatter {
namespace {

/// As long as the Fragment stage shows why it aborted.
constexpr int reasonPromptMilliseconds = 5000;

VNBBox toVNBBox(const Host::Box3& box) {
    return {ToVNPoint3(box.pmin), ToVNPoint3(box.pmax)};
}

/// An empty box counts: it stands for an empty selection. An endless one is of no use.
bool hasBox(const Host::ModContext& context) {
    return context.box && (context.box->IsEmpty() || std::isfinite(Length(context.box->Width())));
}

/// Null when the object has no triangles to give. Otherwise the result is the state's object.
std::shared_ptr<Host::TriObject> ConvertToTriObject(Host::ObjectState& state, Host::TimeValue t) {
    std::shared_ptr<Host::TriObject> object = Host::asTriObject(state, t);
    if (object) state.obj = object;
    return object;
}

void adoptContext(VNShatter& engine, const Host::ModContext& context) {
    // Without a usable box the engine keeps the one it has; `engineFor` then takes it from the
    // mesh. A missing matrix counts as identity.
    if (hasBox(context)) engine.modContextBox = toVNBBox(*context.box);
    engine.modContextTM = ToVNMatrix4(context.tm.value_or(Host::Matrix3{}));
}

}  // namespace

VNShatter* engineOf(const Host::ModContext& context) {
    return dynamic_cast<VNShatter*>(context.localData.get());
}

std::shared_ptr<VitraneShatter> VitraneShatter::create() {
    auto modifier = std::make_shared<VitraneShatter>();
    for (const GizmoId gizmo : allGizmos) {
        modifier->ReplaceReference(static_cast<int>(gizmo), Host::NewDefaultMatrix3Controller());
    }
    GetVitraneShatterDesc().MakeAutoParamBlocks(*modifier);
    return modifier;
}

Host::Class_ID VitraneShatter::ClassID() const {
    return shatterClassId;
}

std::string VitraneShatter::GetClassName() const {
    return GetString(Text::className);
}

Host::FPInterface* VitraneShatter::GetInterface(Host::Interface_ID id) {
    return id == GetDesc().id ? this : Modifier::GetInterface(id);
}

std::string VitraneShatter::SubAnimName(int index) const {
    if (index == paramBlockReference) return GetString(Text::latticeTitle);
    // Sub-animations and references share their numbers: the gizmos start at 1 and the type table
    // at 0, so index 1 reads entry 0 and gives "Lattice Gizmo".
    const Host::GenSubObjType* gizmo = GetSubObjType(index - 1);
    return gizmo ? gizmo->name + " Gizmo" : "";
}

int VitraneShatter::SubNumToRefNum(int index) const {
    return GetSubObjType(index - 1) ? index : -1;
}

std::shared_ptr<Host::ReferenceTarget> VitraneShatter::Clone(Host::RemapDir& remap) const {
    auto copy = std::make_shared<VitraneShatter>();
    copy->SetResetPending(false);
    // If the source still waits for its reset, the copy's new engines stay free to fit the
    // defaults; otherwise `engineFor` marks their types as initialized, which protects the copied
    // settings.
    copy->settingsGiven_ = !GetResetPending();
    for (int index = 0; index < NumRefs(); ++index) {
        copy->ReplaceReference(index, remap.CloneRef(GetReference(index)));
    }
    BaseClone(*this, *copy);
    return copy;
}

void VitraneShatter::Load() {
    SetJustLoaded(true);
    SetResetPending(false);
    settingsGiven_ = true;
    forEachEngine(InvalidateFrVertices);
}

void VitraneShatter::ModifyObject(Host::TimeValue t, Host::ModContext& context,
                                  Host::ObjectState& state, Host::INode* node) {
    const std::shared_ptr<Host::TriObject> object = ConvertToTriObject(state, t);
    if (!object) {
        ReplacePrompt("The object is not geometric!");
        return;
    }
    VNShatter& engine = engineFor(t, context, object->GetMesh());

    {
        // Evaluations nest when a source of the Object cloud carries this modifier too.
        const Host::ScopedValue running(evaluation_, Evaluation{node, &context});
        runEngine(t, engine, object->GetMesh(), object->ObjectValidity());
    }
    seedsCurrent_ = true;
    showEvaluation(t);

    // The output holds no longer than the engine's result: an object valid from 0 to 100 and an
    // engine valid from 20 to 40 leave each channel valid from 20 to 40 at most.
    for (int channel = 0; channel < Host::Object::channelCount; ++channel) {
        object->UpdateValidity(channel, engine.validity);
    }
}

VNShatter& VitraneShatter::engineFor(Host::TimeValue t, Host::ModContext& context,
                                     const Host::Mesh& mesh) {
    VNShatter* engine = engineOf(context);
    if (!engine) {
        context.localData = std::make_unique<VNShatter>(VNBBox(), VNMatrix4(), this);
        engine = engineOf(context);
        adoptContext(*engine, context);
        if (settingsGiven_) engine->fragmentData.setAllTypesInitialized();
    }
    // Renewed on each evaluation, not just for a new engine, so that the engine turns to the
    // modifier that is running it.
    engine->owner = this;
    // Without a box of its own, a context follows the mesh; a new input renews every stage anyway.
    if (!hasBox(context) && !engine->input.validity.contains(t)) {
        engine->modContextBox = toVNBBox(mesh.getBoundingBox());
    }
    return *engine;
}

void VitraneShatter::runEngine(Host::TimeValue t, VNShatter& engine, Host::Mesh& mesh,
                               Host::Interval objectValidity) {
    engine.extData.setMesh(&mesh);
    try {
        engine.runPipeline(t, objectValidity);
        // Reached only when the whole pipeline succeeded; an exception from it skips this line,
        // and the object keeps the mesh it came with.
        engine.output()->toMaxMesh(mesh);
    } catch (const InputMeshException& error) {
        ReplacePrompt(error.message);
        // The message stands on the line, and for a while the reason beside it.
        if (!error.reason.empty()) {
            DisplayTempPrompt(error.message + ": " + error.reason, reasonPromptMilliseconds);
        }
    } catch (const ModBoxException& error) {
        ReplacePrompt(error.message);
    } catch (const MaxTetRestrictException& error) {
        // The button is released, or it would still show a stage as switched on that has given up.
        // `ResetGoButton` does this without invalidating anything, as an evaluation is still under
        // way.
        ResetGoButton(Rollout::lattice, Param::fragment_go, false);
        ReplacePrompt(error.message);
    } catch (const CancelFragmentException& error) {
        ResetGoButton(Rollout::lattice, Param::fragment_go, false);
        ReplacePrompt(error.message);
    } catch (const CancelClusteringException& error) {
        ResetGoButton(Rollout::clusters, Param::clusters_go, false);
        ReplacePrompt(error.message);
    }
}

Host::PartID VitraneShatter::ChannelsUsed() const {
    using namespace Host;
    return PART_TOPO | PART_GEOM | PART_TEXMAP | PART_MTL | PART_SELECT | PART_SUBSEL_TYPE |
           PART_DISPLAY | PART_VERTCOLOR | PART_GFX_DATA | PART_DISP_APPROX | PART_EXTENSION;
}

bool VitraneShatter::HasUVW(int channel) const {
    return channel == Host::textureChannel;
}

std::vector<Application> VitraneShatter::applications() const {
    std::vector<Application> all;
    for (const auto& [node, context] : Host::GetCOREInterface()->GetModContexts(*this)) {
        // The raw engine pointer stays good as long as the shared context beside it keeps its
        // local data.
        all.push_back({node, context, engineOf(*context)});
    }
    return all;
}

void VitraneShatter::forEachEngine(const std::function<void(VNShatter&)>& procedure) const {
    EnumModContexts([&](Host::ModContext& context) {
        if (VNShatter* engine = engineOf(context)) procedure(*engine);
        return true;
    });
}

void VitraneShatter::BeginEditParams(Host::Interface& host) {
    ip = &host;
    const Host::TimeValue t = host.GetTime();
    NotifyDependents({t, t}, Host::PART_ALL, Host::REFMSG_BEGIN_EDIT);
    NotifyDependents({t, t}, Host::PART_ALL, Host::REFMSG_MOD_DISPLAY_ON);
    SetAFlag(Host::A_MOD_BEING_EDITED);

    openRollouts(t);
    commandModes_.emplace(*this);
    SetPreviewColorDisplay(t, ParamReader(*this, t).isOn(Param::clusters_preview_color));
}

void VitraneShatter::EndEditParams(Host::Interface& host) {
    // Cleared first, so that the rollout methods, which do nothing without it, stay idle while the
    // panels are taken down.
    ip = nullptr;
    GetVitraneShatterDesc().EndEditParams(host);
    const Host::TimeValue t = host.GetTime();
    ClearAFlag(Host::A_MOD_BEING_EDITED);
    NotifyDependents({t, t}, Host::PART_ALL, Host::REFMSG_END_EDIT);
    NotifyDependents({t, t}, Host::PART_ALL, Host::REFMSG_MOD_DISPLAY_OFF);

    if (commandModes_) {
        const auto& [move, rotate, nuscale, uscale, squash, select] = *commandModes_;
        for (const Host::CommandMode* mode : std::initializer_list<const Host::CommandMode*>{
                 &move, &rotate, &nuscale, &uscale, &squash, &select}) {
            // The host may still hold pointers to these modes, so it has to drop them before
            // `reset` destroys them.
            host.DeleteMode(mode);
        }
        commandModes_.reset();
    }
    SetPreviewColorDisplay(t, false);
}

Host::IParamBlock2* VitraneShatter::paramBlock() const {
    return static_cast<Host::IParamBlock2*>(GetReference(paramBlockReference));
}

void VitraneShatter::RefreshModContextData() {
    EnumModContexts([this](Host::ModContext& context) {
        if (VNShatter* engine = engineOf(context)) {
            adoptContext(*engine, context);
            InvalidateMapping(*engine);
            // The running engine is spared, since its own pipeline is at work; the others have to
            // redo theirs. Outside an evaluation `evaluation_.context` is null, and every engine
            // is invalidated.
            if (&context != evaluation_.context) InvalidateFrVertices(*engine);
        }
        return true;
    });
}

}  // namespace Vitrane::VNShatter
