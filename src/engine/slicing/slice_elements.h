#pragma once

#include <optional>

#include "engine/element.h"
#include "engine/progress.h"
#include "geometry/maths/matrix.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

struct SliceParams {
    VNMatrix4 toMesh{true};  ///< From the frame of the seeds to the frame of the mesh.
    Tolerances tolerances;
    int materialId = 0;  ///< Of the inner faces, counted from 0.
    bool deleteCollinear = true;
    /// Wholly inside elements follow all others in the mesh (the lattice's order) instead of
    /// keeping their place among them (the point cloud's).
    bool insideLast = false;
};

struct SliceResult {
    VNMesh mesh{ContentFaces};  ///< One closed run of faces for each fragment.
    ShatterIndexLists lists;
    int fragmentCount = 0;
};

/// Carves the fragment of every element out of `source`, on all cores.
///
/// Needs every element flagged outside, cut or neither (wholly inside), and corrects those flags
/// where the cut shows otherwise. Shows a hundred steps on the calling thread, asks `progress`
/// before each element, and gives nothing when it was cancelled or there are no elements.
std::optional<SliceResult> sliceElements(const VNMesh& source, ElementSpan elements,
                                         const SliceParams& params, Progress& progress);

}  // namespace Vitrane::VNShatter
