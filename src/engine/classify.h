#pragma once

#include "engine/element.h"
#include "engine/progress.h"

/// Both tests need the mesh's triangle tree, and only read the mesh.
namespace Vitrane::VNShatter {

/// Whether a ray from `p` crosses the surface an odd number of times, by the vote of three rays.
/// On a closed mesh this holds even where rays graze edges, and however thin the walls are.
bool testInside(const VNMesh& mesh, const VNPoint3& p);

/// Gives every element fresh flags, on all cores: cut when a triangle comes within `tolerance` of
/// it, else outside, or none when it lies wholly inside. Asks `progress` after each element, and
/// gives false when it was cancelled.
bool classifyElements(const VNMesh& mesh, ElementSpan elements, const VNMatrix4& toMesh,
                      float tolerance, Progress& progress);

}  // namespace Vitrane::VNShatter
