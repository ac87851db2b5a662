#pragma once

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Flags the faces that bound nothing as deleted: those that use a vertex twice, pairs that lie
/// back to back on the same three vertices, and slivers that dangle from an open border. A pair
/// goes where one of its faces was made by the fracture, such as the cap that closed a lone flap
/// of the surface, or where it has a corner on a selected vertex, where closing a seam laid the
/// surface of a strip thinner than the seam's gap back to back. Elsewhere a pair wholly on the
/// input's surface is what the input holds, and stays unless it is a sliver. A closed mesh stays
/// closed.
void flagLooseFaces(VNMesh& mesh, float sliverArea);

}  // namespace Vitrane::VNShatter
