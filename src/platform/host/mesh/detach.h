#pragma once

#include <span>
#include <vector>

#include "platform/host/mesh/mesh.h"

namespace Host {

/// A new mesh of the listed faces, in the list's order, with their selection and the vertices, map
/// vertices and normals that they use, each in its old order. The time taken follows the length of
/// the list, not the size of `source`; any number of threads may detach from one mesh.
Mesh Detach(const Mesh& source, std::span<const int> faces);

/// The faces of each element, that is each set of faces joined by edges. Faces ascend within an
/// element, and elements by their first face.
std::vector<std::vector<int>> ElementFaces(const Mesh& mesh);

}  // namespace Host
