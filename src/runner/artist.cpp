#include "runner/artist.h"

#include <numbers>

#include "platform/host/core/hold.h"
#include "platform/host/plugins/publishing.h"
#include "platform/host/scene/interface.h"
#include "platform/host/ui/param_map.h"
#include "platform/host/viewport/gizmo_drag.h"
#include "runner/errors.h"
#include "runner/parameters.h"
#include "runner/terminal/interrupt.h"

namespace Vitrane::Runner {
namespace {

constexpr Host::Interface_ID shatterInterface{0x3012699e, 0x1542316e};

Host::Interface& host() {
    return *Host::GetCOREInterface();
}

/// A modifier has only the status line to tell how it fared. This one leaves it alone when it has
/// nothing to do, reports the stages that are done, or else shows why it gave up.
bool tellsOfSuccess(const std::string& prompt) {
    return prompt.empty() || prompt.ends_with(" is done.");
}

}  // namespace

Artist::Artist(std::shared_ptr<Host::Modifier> modifier)
    : modifier_(std::move(modifier)), block_(*modifier_->GetParamBlock()) {
    host().BeginEditing(*modifier_);
}

Artist::~Artist() {
    host().EndEditing();
}

Host::ParamID Artist::idOf(std::string_view parameter) const {
    return findParameter(block_.GetDesc(), parameter).id;
}

int Artist::getInt(std::string_view parameter) const {
    return block_.GetInt(idOf(parameter), host().GetTime());
}

Host::PB2Value Artist::get(std::string_view parameter) const {
    Host::Interval valid;
    return block_.GetValue(idOf(parameter), host().GetTime(), valid).value();
}

void Artist::set(std::string_view parameter, const Host::PB2Value& value) {
    block_.SetFromScript(idOf(parameter), host().GetTime(), value);
}

void Artist::setCustomPoints(std::vector<Host::Point3> points) {
    constexpr bool keepOldPoints = false;
    modifier_->GetInterface(shatterInterface)->Invoke("SetPC", {std::move(points), keepOldPoints});
}

void Artist::pickSource(Host::INode& node) {
    const Host::ParamID list = idOf("voronoi_object_obj_list");
    block_.SetFromScript(list, host().GetTime(), &node, block_.Count(list));
}

void Artist::editGizmo(const GizmoEdit& edit) {
    const GizmoEdit unchanged;
    host().SetSubObjectLevel(edit.level);
    // A drag of no length would still make the modifier start over.
    if (edit.scale != unchanged.scale) Host::ScaleGizmo(edit.scale);
    if (edit.degrees != unchanged.degrees) {
        Host::RotateGizmo(Host::EulerToQuat(edit.degrees * (std::numbers::pi_v<float> / 180)));
    }
    if (edit.move != unchanged.move) Host::MoveGizmo(edit.move);
    host().SetSubObjectLevel(objectLevel);
}

std::vector<PlacedMesh> Artist::evaluate() {
    std::vector<PlacedMesh> results;
    for (const Host::NodeContext& applied : host().GetModContexts(*modifier_)) {
        throwIfInterrupted();
        host().ReplacePrompt("");
        results.push_back(placedMesh(*applied.node, host().GetTime()));
        throwIfInterrupted();
        if (!tellsOfSuccess(host().prompt())) throw GaveUp{};
    }
    return results;
}

Host::GraphicsWindow Artist::drawing(int level) {
    Host::ViewExp view;
    host().SetSubObjectLevel(level);
    host().DisplayGizmos(view);
    host().SetSubObjectLevel(objectLevel);
    return std::move(*view.getGW());
}

const Host::Interface& Artist::openPanel() {
    // A type that a script chose gets its controls only when the rollouts are made.
    host().EndEditing();
    host().BeginEditing(*modifier_);
    for (const auto& rollout : host().rollouts()) rollout->SetOpen(true);
    return host();
}

std::vector<PlacedMesh> Artist::press(std::string_view button) {
    const std::uint32_t newestOldNode = host().nodes().back()->GetHandle();

    // The open undo hold is what tells a press from a script's assignment.
    Host::theHold.Begin();
    set(button, 1);
    Host::theHold.Accept("Parameter Change");
    set(button, 0);
    throwIfInterrupted();

    std::vector<PlacedMesh> made;
    for (Host::INode* node : host().nodes()) {
        if (node->GetHandle() > newestOldNode) made.push_back(placedMesh(*node, host().GetTime()));
    }
    if (made.empty()) throw GaveUp{};
    return made;
}

}  // namespace Vitrane::Runner
