#pragma once

#include <string>
#include <vector>

#include "platform/host/plugins/class_desc.h"

namespace Vitrane::Runner {

/// One value of a parameter that picks one of several, with the label that the rollout shows for
/// it; a button that shows only a picture has none.
struct Choice {
    std::string parameter;
    int value = 0;
    std::string label;
};

/// Every choice that the modifier's rollouts offer, by parameter and then by value: the items of
/// each drop-down list, and what each toolbar button chooses. The buttons say that only when they
/// are pressed, so a modifier of the class is made in the scene and its buttons pressed one by one.
std::vector<Choice> rolloutChoices(Host::ClassDesc2& modifierClass);

}  // namespace Vitrane::Runner
