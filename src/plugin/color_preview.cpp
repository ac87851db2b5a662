// The preview of the clusters borrows each node's vertex-colour display, and gives it back.

#include "engine/bridge/host_bridge.h"
#include "pipeline/shatter.h"
#include "plugin/modifier.h"
#include "plugin/vertex_color_display.h"

namespace Vitrane::VNShatter {
namespace {

bool hasSavedDisplay(const VNShatterExtData& data) {
    // A negative value means that nothing was saved, and a single one makes the whole set
    // unusable.
    return data.savedCVertMode >= 0 && data.savedShadeCVerts >= 0 && data.savedVertexColorType >= 0;
}

void saveDisplayOnce(VNShatterExtData& data, const Host::INode& node) {
    // A second save during the preview would record the preview's own display and lose the node's.
    if (hasSavedDisplay(data)) return;
    data.savedCVertMode = node.GetCVertMode();
    data.savedShadeCVerts = node.GetShadeCVerts();
    data.savedVertexColorType = node.GetVertexColorType();
}

VertexColorDisplay savedDisplay(const VNShatterExtData& data) {
    if (!hasSavedDisplay(data)) return {};
    return {data.savedCVertMode, data.savedShadeCVerts, data.savedVertexColorType};
}

}  // namespace

void VitraneShatter::SetPreviewColorDisplay(Host::TimeValue t, bool on) {
    const ParamReader read(*this, t);
    const bool wanted =
        on && IsEnabled() && read.isOn(Param::fragment_go) && read.isOn(Param::clusters_go);
    for (const auto& [node, context, engine] : applications()) {
        if (!engine) continue;
        // Done even when the preview is not wanted: a node met for the first time is then given
        // the very values just read from it.
        saveDisplayOnce(engine->extData, *node);
        (wanted ? VertexColorDisplay{.cVertMode = 1} : savedDisplay(engine->extData))
            .applyTo(*node);
    }
    // One redraw after the loop covers all the nodes.
    Host::GetCOREInterface()->RedrawViews();
}

void VitraneShatter::NotifyPreCollapse(Host::INode* node, int) {
    if (!node || !ip) return;
    for (const Application& application : applications()) {
        if (application.node.get() == node && application.engine) {
            return savedDisplay(application.engine->extData).applyTo(*node);
        }
    }
    // Reached when the node belongs to no application with an engine. There is no saved display to
    // return, so it gets the default one.
    VertexColorDisplay{}.applyTo(*node);
}

}  // namespace Vitrane::VNShatter
