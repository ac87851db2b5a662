#pragma once

#include <vector>

#include "geometry/maths/bbox.h"
#include "geometry/search/box_levels.h"

namespace Vitrane {

/// A balanced hierarchy of boxes over numbered items. Each level halves the items of the one above
/// at the median of their centres along the widest axis of those centres, ties broken by number, so
/// the tree depends on the boxes alone. Built on one thread; searched from any.
class BoxHierarchy {
public:
    BoxHierarchy() = default;
    /// Item i has the box `boxes[i]`; empty boxes are left out.
    explicit BoxHierarchy(const std::vector<VNBBox>& boxes, int leafSize = 4);

    /// Calls `visit(item)` for the items of every leaf reached through boxes that `enters` accepts,
    /// until it gives true, and says whether it did. `enters` must accept every box around one
    /// that it accepts.
    template <class Enters, class Visit>
    bool search(const Enters& enters, const Visit& visit) const {
        if (items_.empty()) return false;
        return searchBoxLevels(depth_, boxes_, enters, [&](int place) {
            for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
                if (enters(itemBoxes_[i]) && visit(items_[i])) return true;
            }
            return false;
        });
    }

private:
    static constexpr int root = 1;  ///< The children of node n are 2n and 2n + 1.

    /// Where the items of a level's `place`-th node begin.
    int start(int level, int place) const {
        return static_cast<int>(static_cast<long long>(items_.size()) * place >> level);
    }

    int depth_ = 0;
    std::vector<int> items_;
    std::vector<VNBBox> itemBoxes_;  ///< Of each item in `items_`.
    std::vector<VNBBox> boxes_;      ///< Of each node.
};

}  // namespace Vitrane
