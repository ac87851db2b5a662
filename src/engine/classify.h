#pragma once

#include <vector>

#include "engine/element.h"
#include "engine/progress.h"

/// Both tests need the mesh's triangle tree, and only read the mesh.
namespace Vitrane::VNShatter {

/// Tells points inside the mesh from those outside, keeping its storage from point to point. One
/// object serves one thread.
class InsideTest {
public:
    explicit InsideTest(const VNMesh& mesh) : mesh_(mesh) {}

    /// Whether a ray from `p` crosses the surface an odd number of times, by the vote of three
    /// rays. On a closed mesh this holds even where rays graze edges, and however thin the walls
    /// are.
    bool contains(const VNPoint3& p);

private:
    const VNMesh& mesh_;
    std::vector<int> candidates_;  ///< The faces that a ray may meet.
};

/// Gives every element fresh flags, on all cores: cut when a triangle comes within `tolerance` of
/// it, else outside, or none when it lies wholly inside. Asks `progress` after each element, and
/// gives false when it was cancelled.
bool classifyElements(const VNMesh& mesh, ElementSpan elements, const VNMatrix4& toMesh,
                      float tolerance, Progress& progress);

}  // namespace Vitrane::VNShatter
