#pragma once

#include "engine/element.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Smooths the inner faces of glued pieces, which `selectInnerFaces` has selected. The larger a
/// piece's cluster on the level `levelMask`, the more it is smoothed; single fragments and the
/// input's surface stay. Drops the normals. An `amount` of 0, or above 1, changes nothing.
/// False only when there was work to do and the mesh is empty.
bool relaxInnerFaces(VNMesh& mesh, ElementSpan elements, int levelMask, float amount);

}  // namespace Vitrane::VNShatter
