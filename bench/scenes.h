#pragma once

#include <string>

namespace Vitrane::Testing {

/// Writes OBJ files of scenes of many shells and of shells that nest or touch into `folder`, which
/// must exist, and prints for each its faces and the volume of the material that it means. Throws
/// where a file cannot be written.
void writeScenes(const std::string& folder);

}  // namespace Vitrane::Testing
