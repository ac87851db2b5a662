#pragma once

#include <vector>

#include "engine/element.h"
#include "engine/progress.h"

/// Both tests need the mesh's triangle tree, and only read the mesh.
namespace Vitrane::VNShatter {

/// How a point is told inside a closed mesh, by the crossings of a ray from it with the surface.
enum class InsideRule {
    OddCrossings,  ///< An odd number: needs no winding of the faces.
    /// A winding number other than zero, each crossing counted by which way the face it passes
    /// faces along the ray: needs faces wound to face out of their solid, and holds the points
    /// where solids overlap.
    Winding,
};

/// Tells points inside the mesh from those outside, keeping its storage from point to point. One
/// object serves one thread.
class InsideTest {
public:
    explicit InsideTest(const VNMesh& mesh, InsideRule rule = InsideRule::OddCrossings)
        : mesh_(mesh), rule_(rule) {}

    /// Whether a ray from `p` finds it inside by the rule, by the vote of three rays. On a closed
    /// mesh this holds even where rays graze edges, and however thin the walls are.
    bool contains(const VNPoint3& p);

private:
    bool isInsideAlong(const VNPoint3& p, int ray);

    const VNMesh& mesh_;
    InsideRule rule_;
    std::vector<int> candidates_;  ///< The faces that a ray may meet.
};

/// Gives every element fresh flags, on all cores: cut when a triangle comes within `tolerance` of
/// it, else outside, or none when it lies wholly inside. Asks `progress` after each element, and
/// gives false when it was cancelled.
bool classifyElements(const VNMesh& mesh, ElementSpan elements, const VNMatrix4& toMesh,
                      float tolerance, InsideRule rule, Progress& progress);

}  // namespace Vitrane::VNShatter
