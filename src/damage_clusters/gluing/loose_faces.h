#pragma once

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Flags the faces that bound nothing as deleted: those that use a vertex twice, pairs that lie
/// back to back on the same three vertices, and slivers that dangle from an open border. A pair
/// wholly on the input's surface stays unless it is a sliver; a pair with a face made by the
/// fracture goes, such as the cap that closed a lone flap of the surface. A closed mesh stays
/// closed.
void flagLooseFaces(VNMesh& mesh, float sliverArea);

}  // namespace Vitrane::VNShatter
