/*
 * Compares CloudIndex with a plain scan of 300 points, for 1000 random boxes and targets. Both
 * must give the same index, so the scan also sets the rules for ties and for boxes without points.
 */
#include "damage_clusters/levels/cloud_index.h"

#include <gtest/gtest.h>

#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

TEST(CloudIndex, AgreesWithASearchOfEveryPoint) {
    std::mt19937 generator(1);
    // Whole numbers, so that points coincide, tie, and lie on the region's faces.
    const auto draw = [&] {
        VNPoint3 p;
        for (int axis = 0; axis < 3; ++axis) p[axis] = randomIntInRange(generator, 10, 0);
        return p;
    };
    std::vector<CloudPoint> points(300);
    for (CloudPoint& point : points) point.object = draw();
    const CloudIndex index(points);

    for (int query = 0; query < 1000; ++query) {
        VNBBox region;
        region.expand(draw());
        region.expand(draw());
        const VNPoint3 target = draw();
        const auto distance = [&](int i) { return (points[i].object - target).lengthSquared(); };
        // Stays -1 when the region holds no point, and the index must say so too.
        int nearest = -1;
        for (int i = 0; i < std::ssize(points); ++i) {
            if (!region.contains(points[i].object)) continue;
            // Strictly less, so the lowest index wins a tie.
            if (nearest < 0 || distance(i) < distance(nearest)) nearest = i;
        }
        ASSERT_EQ(index.nearestPoint(target, region), nearest);
    }
}

}  // namespace
}  // namespace Vitrane::VNShatter
