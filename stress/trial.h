#pragma once

#include <string>

namespace Vitrane::Testing {

struct Verdict {
    std::string input;     ///< The kind of mesh.
    std::string fracture;  ///< The kind of lattice or seeds.
    std::string faults;    ///< Empty when the case passed.
};

/// Runs a case through the loaded plug-in, on one thread and on several, and judges the results.
Verdict tryCase(int number);

/// The case as a scene file, ready to be evaluated, for the runner's `--load`.
std::string sceneOfCase(int number);

}  // namespace Vitrane::Testing
