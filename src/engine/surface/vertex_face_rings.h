#pragma once

#include <span>

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// The vertices that smoothing may move, each with the neighbours that pull on it. A vertex may
/// move when it is selected and its faces close round it; it is pulled along its visible edges.
class VertexFaceRings {
public:
    explicit VertexFaceRings(const VNMesh& mesh);

    /// Moves every such vertex by the share `weights[vertex]` of the way to the mean of those
    /// neighbours, as they stood before the pass. The mesh's faces must not have changed since the
    /// rings were built.
    void relax(VNMesh& mesh, std::span<const float> weights) const;

private:
    VNVertexLists<int> neighbours_;  ///< Empty for a vertex that stays.
};

}  // namespace Vitrane::VNShatter
