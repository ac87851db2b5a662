/*
 * Sorts the centres of the non-empty boxes into leaf order, one level at a time, then fits boxes
 * from the leaves up to the root. A node stores no offsets: building and searching both derive its
 * items from `start`. Each level partitions only within the ranges left by the one above, so
 * levels run strictly in turn.
 */
#include "geometry/search/box_hierarchy.h"

#include <algorithm>
#include <span>
#include <utility>

#include "geometry/parallel.h"

namespace Vitrane {

BoxHierarchy::BoxHierarchy(const std::vector<VNBBox>& boxes, int leafSize) {
    struct Entry {
        VNPoint3 centre;
        int item = 0;
    };
    std::vector<Entry> entries;
    entries.reserve(boxes.size());
    for (int i = 0; i < std::ssize(boxes); ++i) {
        if (!boxes[i].isEmpty()) entries.push_back({boxes[i].center(), i});
    }
    items_.resize(entries.size());
    const int count = static_cast<int>(entries.size());
    // `search` tests for empty `items_` first, so it never reads the missing root box.
    if (count == 0) return;
    while ((count - 1) >> depth_ >= leafSize) ++depth_;
    boxes_.resize(std::size_t{2} << depth_);

    // The nodes of a level are halved apart from one another, so the order in which they are taken
    // changes nothing; a level's nodes are shared out once they hold more than a grain together.
    constexpr int halvingGrain = 1024;
    for (int level = 0; level < depth_; ++level) {
        const auto halve = [&](int place) {
            const std::span<Entry> node(entries.begin() + start(level, place),
                                        entries.begin() + start(level, place + 1));
            VNBBox centres;
            for (const Entry& entry : node) centres.expand(entry.centre);
            const int axis = centres.size().maxComponentIndex();
            const int lower = start(level + 1, 2 * place + 1) - start(level, place);
            std::ranges::nth_element(node, node.begin() + lower, {}, [axis](const Entry& entry) {
                return std::pair(entry.centre[axis], entry.item);
            });
        };
        // With 1000 items, level 3 has 8 nodes of 125 and a grain of 8, so it stays in the caller.
        guardedParallelFor(0, 1 << level, halve,
                           std::max(1, halvingGrain / std::max(1, count >> level)));
    }
    itemBoxes_.resize(count);
    const int firstLeaf = 1 << depth_;
    const auto fitLeaf = [&](int place) {
        for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
            items_[i] = entries[i].item;
            itemBoxes_[i] = boxes[entries[i].item];
            boxes_[firstLeaf + place].expand(itemBoxes_[i]);
        }
    };
    guardedParallelFor(0, firstLeaf, fitLeaf, std::max(1, halvingGrain / leafSize));
    // Children have higher numbers than their parent, so counting down finds both already fitted.
    for (int node = firstLeaf - 1; node >= root; --node) {
        boxes_[node] = boxes_[2 * node];
        boxes_[node].expand(boxes_[2 * node + 1]);
    }
}

}  // namespace Vitrane
