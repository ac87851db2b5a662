/*
 * Chooses the index class by the "algorithm" parameter and returns it without data, so the caller
 * must build it before searching.
 */
#include "geometry/search/index_factory.h"

#include <flann/algorithms/all_indices.h>

#include "geometry/search/triangle_index.h"

namespace Vitrane {

std::unique_ptr<FlannIndex> createIndex(const flann::IndexParams& params) {
    const auto algorithm = flann::get_param<flann::flann_algorithm_t>(params, "algorithm");
    // Tested first, because FLANN's own factory does not know this algorithm.
    if (algorithm == KDTreeTrianglesIndexParams::algorithm) {
        return std::make_unique<KDTreeTrianglesIndex>(params);
    }
    return std::unique_ptr<FlannIndex>(
        flann::create_index_by_type(algorithm, {}, params, flann::L2<float>()));
}

}  // namespace Vitrane
