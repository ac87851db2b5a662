/*
 * Finds the version by opening the panel of a newly made modifier and searching the windows of its
 * rollouts for a labelled text.
 */
#include "runner/version.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/interface.h"
#include "platform/host/ui/param_map.h"
#include "runner/artist.h"

namespace Vitrane::Runner {
namespace {

constexpr std::string_view versionLabel = "Version ";

// Searches depth first, a window's own text before its children. "Version 1.0" gives "1.0"; the
// bare label gives an empty string, which still counts as found.
std::optional<std::string> versionIn(const Win::Window& window) {
    if (window.GetText().starts_with(versionLabel)) {
        return window.GetText().substr(versionLabel.size());
    }
    for (const auto& child : window.children()) {
        if (std::optional<std::string> found = versionIn(*child)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::string panelVersion(Host::ClassDesc2& modifierClass) {
    const std::shared_ptr<Host::Modifier> modifier = modifierClass.Create();
    // The modifier sits on a node before the panel opens. The node stays in the scene afterwards.
    Host::GetCOREInterface()->CreateObjectNode(Host::CreateNewTriObject())->AddModifier(modifier);
    Artist artist(modifier);
    for (const auto& rollout : artist.openPanel().rollouts()) {
        if (std::optional<std::string> version = versionIn(rollout->GetHWnd())) return *version;
    }
    throw std::runtime_error("the panel shows no version");
}

}  // namespace Vitrane::Runner
