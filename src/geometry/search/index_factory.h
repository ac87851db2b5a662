#pragma once

#include <memory>

#include <flann/algorithms/dist.h>
#include <flann/algorithms/nn_index.h>

/// FLANN is slow to compile, so only the sources of the indices include this.
namespace Vitrane {

using FlannIndex = flann::NNIndex<flann::L2<float>>;

/// An index, not yet built, of the algorithm that `params` name: one of FLANN's own, or the
/// triangle kd-tree. Throws `flann::FLANNException` for any other.
std::unique_ptr<FlannIndex> createIndex(const flann::IndexParams& params);

}  // namespace Vitrane
