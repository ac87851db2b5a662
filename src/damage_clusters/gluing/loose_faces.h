#pragma once

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Flags the faces that bound nothing as deleted: those that use a vertex twice, pairs that lie
/// back to back on the same three vertices, and slivers that dangle from an open border. A pair on
/// the input's surface stays unless it is a sliver. A closed mesh stays closed.
void flagLooseFaces(VNMesh& mesh, float sliverArea);

}  // namespace Vitrane::VNShatter
