#pragma once

#include <span>

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Closes the open borders along the selected vertices, each within its own group.
///
/// Neighbouring fragments are cut independently, so the two sides of a seam agree only roughly, and
/// each may have vertices that the other lacks. Gaps up to `threshold` are drawn shut, the
/// narrowest first, and no vertex moves once its seam is closed. A weld joins what lies across a
/// seam, never a piece's own two sides, however thin the piece. What is still open then is capped
/// with faces like `innerFace`, each cap within one group and named after one of its fragments, so
/// that every group stays closed on its own. Merged vertices are flagged as deleted, and collapsed
/// faces stay.
void closeSeams(VNMesh& mesh, std::span<const int> groupOfVertex, float threshold,
                const VNFace& innerFace);

}  // namespace Vitrane::VNShatter
