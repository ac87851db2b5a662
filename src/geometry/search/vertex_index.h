#pragma once

#include <memory>
#include <span>
#include <vector>

#include "geometry/maths/point.h"

namespace Vitrane {

/// An immutable kd-tree over a copy of some points, for searches by radius.
class VNVertexIndex {
public:
    /// Leaves out points that are not finite, or so far out that their distances would not be.
    explicit VNVertexIndex(std::span<const VNPoint3> points);
    ~VNVertexIndex();

    /// Replaces `found` by the indices of the points nearer than `radius`, in ascending order.
    void findWithin(const VNPoint3& centre, float radius, std::vector<int>& found) const;

private:
    struct Tree;

    std::vector<int> ids_;  ///< Of the points in the tree.
    std::unique_ptr<Tree> tree_;
};

}  // namespace Vitrane
