/*
 * Creates indexes from their parameters and checks that the triangle index, a library index and an
 * unknown algorithm number are each handled.
 */
#include "geometry/search/index_factory.h"

#include <gtest/gtest.h>

#include "geometry/mesh/mesh.h"
#include "geometry/search/triangle_index.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane {
namespace {

TEST(IndexFactory, AddsTheTriangleIndexToThoseOfTheLibrary) {
    const auto index = createIndex(KDTreeTrianglesIndexParams(4));
    // Building takes a mesh, which the base class does not offer; the reference cast throws if the
    // factory made another type.
    dynamic_cast<KDTreeTrianglesIndex&>(*index).build(Testing::toVNMesh(Testing::makeBox()));
    const std::unique_ptr<FlannIndex> copy(index->clone());
    EXPECT_EQ(copy->getType(), 8);
    EXPECT_EQ(copy->size(), 12);
    EXPECT_GT(copy->usedMemory(), 0);
    EXPECT_THROW(copy->saveIndex(nullptr), flann::FLANNException);

    EXPECT_EQ(createIndex({{"algorithm", flann::FLANN_INDEX_LINEAR}})->getType(),
              flann::FLANN_INDEX_LINEAR);
    EXPECT_THROW(createIndex({{"algorithm", flann::flann_algorithm_t(9)}}), flann::FLANNException);
}

}  // namespace
}  // namespace Vitrane
