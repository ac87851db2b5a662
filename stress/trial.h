#pragma once

#include <string>

#include "recipe.h"

namespace Vitrane::Testing {

/// The case of that number. Loads the plug-in.
Recipe recipeOf(int number);

/// Runs a case through the loaded plug-in, on one thread and on several, and judges the results.
/// Empty when it passes.
std::string faultsOf(const Recipe& recipe);

/// The case as a scene file, ready to be evaluated, for the runner's `--load`.
std::string sceneOf(const Recipe& recipe);

}  // namespace Vitrane::Testing
