#pragma once

#include <optional>
#include <span>
#include <stdexcept>

#include "engine/progress.h"
#include "engine/voronoi/voro_cell.h"
#include "geometry/maths/bbox.h"

namespace Vitrane::VNShatter {

/// The cells cannot be computed: voro++ met a fatal error, or its cells never tile the bounds.
class VoronoiError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

/// One cell for each seed, computed on all cores. Together they tile `bounds`, and each is the
/// neighbour of its neighbours. A seed outside the bounds has an empty cell, and so has one that
/// repeats an earlier seed to within a few millionths of the size of the bounds.
///
/// Asks `progress` after each cell, and gives nothing when it was cancelled. Throws `VoronoiError`.
std::optional<ElementList<VoroCell>> computeCells(std::span<const VNPoint3> seeds,
                                                  const VNBBox& bounds, Progress& progress);

}  // namespace Vitrane::VNShatter
