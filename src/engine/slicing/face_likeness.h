#pragma once

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Whether face `small` of the mesh merely continues face `large`: it has the same material,
/// smoothing and selection, and its corners have the positions, map coordinates and normals that
/// `large` would give them if it reached that far. A part of either may then pass for one of
/// `large`.
bool continuesFace(const VNMesh& mesh, int large, int small, const Tolerances& tolerances);

}  // namespace Vitrane::VNShatter
