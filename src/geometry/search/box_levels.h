#pragma once

#include <array>
#include <span>

#include "geometry/maths/bbox.h"

namespace Vitrane {

/// Walks a complete binary tree of boxes, node n having the children 2n and 2n + 1 from the root 1
/// down to the leaves at `depth`, into every node whose box `enters` accepts, and calls
/// `visitLeaf(place)` with the place of each leaf reached, from the left, until it gives true. Says
/// whether it did.
template <class Enters, class VisitLeaf>
bool searchBoxLevels(int depth, std::span<const VNBBox> boxes, const Enters& enters,
                     const VisitLeaf& visitLeaf) {
    constexpr int root = 1;
    const int firstLeaf = 1 << depth;
    std::array<int, 64> pending{root};
    for (int count = 1; count > 0;) {
        const int node = pending[--count];
        if (!enters(boxes[node])) continue;
        if (node < firstLeaf) {
            pending[count++] = 2 * node + 1;
            pending[count++] = 2 * node;
        } else if (visitLeaf(node - firstLeaf)) {
            return true;
        }
    }
    return false;
}

}  // namespace Vitrane
