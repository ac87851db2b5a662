/*
 * Finds out which values a user can choose for a modifier's parameters, and under which labels.
 * Drop-down items are read from the parameter descriptors, but toolbar buttons do not tell what
 * they set, so they are clicked on a modifier made for the purpose and the whole-number parameters
 * are compared before and after. Both kinds end up in one list, sorted by parameter and value.
 */
#include "runner/choices.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/interface.h"
#include "platform/host/ui/custom_controls.h"
#include "platform/host/ui/param_map.h"
#include "platform/windows/module.h"
#include "runner/artist.h"

namespace Vitrane::Runner {
namespace {

/// Where a toolbar button sits: its rollout and its own id. The rollouts may be made anew after a
/// press, so a button is found again each time.
struct ButtonPlace {
    std::size_t rollout;
    int id;
};

// Goes through the whole window tree, since toolbars may be nested at any depth, and visits only
// buttons that are direct children of a toolbar.
void forEachButton(const Win::Window& parent,
                   const std::function<void(Host::ICustButton&)>& visit) {
    for (const auto& child : parent.children()) {
        if (dynamic_cast<const Host::ICustToolbar*>(child.get())) {
            for (const auto& button : child->children()) {
                if (auto* found = dynamic_cast<Host::ICustButton*>(button.get())) visit(*found);
            }
        }
        forEachButton(*child, visit);
    }
}

std::vector<ButtonPlace> toolbarButtons(const Host::Interface& host) {
    std::vector<ButtonPlace> places;
    for (std::size_t rollout = 0; rollout < host.rollouts().size(); ++rollout) {
        forEachButton(host.rollouts()[rollout]->GetHWnd(), [&](const Host::ICustButton& button) {
            places.push_back({rollout, button.id()});
        });
    }
    return places;
}

// Gives null when the rollout or the button no longer exists, which the caller must expect after a
// click.
Host::ICustButton* findButton(const Host::Interface& host, const ButtonPlace& place) {
    Host::ICustButton* found = nullptr;
    if (place.rollout < host.rollouts().size()) {
        forEachButton(host.rollouts()[place.rollout]->GetHWnd(), [&](Host::ICustButton& button) {
            if (button.id() == place.id) found = &button;
        });
    }
    return found;
}

/// The whole numbers of the block, which are what a button can choose.
std::map<std::string, int> integers(const Artist& artist, const Host::ParamBlockDesc2& desc) {
    std::map<std::string, int> values;
    for (const Host::ParamDef& parameter : desc.params()) {
        if (parameter.type == Host::ParamType::Int) {
            values[std::string(parameter.name)] = artist.getInt(parameter.name);
        }
    }
    return values;
}

void addListItems(const Host::ParamBlockDesc2& desc, std::vector<Choice>& choices) {
    for (const Host::ParamDef& parameter : desc.params()) {
        if (parameter.control.kind != Host::ControlKind::List) continue;
        for (int item = 0; item < std::ssize(parameter.control.itemIds); ++item) {
            const int id = parameter.control.itemIds[item];
            // An item's value is its position in the list. A string that cannot be loaded leaves
            // an empty label, and the choice is still listed.
            choices.push_back({std::string(parameter.name), item,
                               Win::LoadString(desc.classDesc().HInstance(), id).value_or("")});
        }
    }
}

/// Presses each button twice over, since the one that is chosen already changes nothing at first.
void addToolbarChoices(Artist& artist, const Host::ParamBlockDesc2& desc,
                       std::vector<Choice>& choices) {
    const Host::Interface& host = artist.openPanel();
    const std::vector<ButtonPlace> places = toolbarButtons(host);
    std::vector<bool> known(places.size());
    // Say the parameter is 0 and the buttons set 0 and 1. In the first round only the second
    // button changes something; in the next round the first one turns 1 back into 0 and is
    // recorded too.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t index = 0; index < places.size(); ++index) {
            Host::ICustButton* button = findButton(host, places[index]);
            if (known[index] || !button) continue;
            // Copied before the click, because the click may remake the rollouts and destroy the
            // button.
            const std::string label = button->tooltip();
            const std::map<std::string, int> before = integers(artist, desc);
            button->click();
            for (const auto& [name, value] : integers(artist, desc)) {
                // A button that changes several parameters gives a choice for each. at() finds
                // every name, as both maps are filled from the same descriptor.
                if (value == before.at(name)) continue;
                choices.push_back({name, value, label});
                known[index] = true;
            }
        }
    }
}

}  // namespace

std::vector<Choice> rolloutChoices(Host::ClassDesc2& modifierClass) {
    const Host::ParamBlockDesc2& desc = *modifierClass.paramBlockDescs().front();
    std::vector<Choice> choices;
    addListItems(desc, choices);

    const std::shared_ptr<Host::Modifier> modifier = modifierClass.Create();
    Host::INode& node = *Host::GetCOREInterface()->CreateObjectNode(Host::CreateNewTriObject());
    node.AddModifier(modifier);
    {
        // The block ends the artist's life, and with it the editing of the modifier, before the
        // choices are sorted.
        Artist artist(modifier);
        addToolbarChoices(artist, desc, choices);
    }
    std::ranges::sort(
        choices, {}, [](const Choice& choice) { return std::tie(choice.parameter, choice.value); });
    return choices;
}

}  // namespace Vitrane::Runner
