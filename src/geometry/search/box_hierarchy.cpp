#include "geometry/search/box_hierarchy.h"

#include <algorithm>
#include <span>
#include <utility>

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
    if (count == 0) return;
    while ((count - 1) >> depth_ >= leafSize) ++depth_;
    boxes_.resize(std::size_t{2} << depth_);

    for (int level = 0; level < depth_; ++level) {
        for (int place = 0; place < 1 << level; ++place) {
            const std::span<Entry> node(entries.begin() + start(level, place),
                                        entries.begin() + start(level, place + 1));
            VNBBox centres;
            for (const Entry& entry : node) centres.expand(entry.centre);
            const int axis = centres.size().maxComponentIndex();
            const int lower = start(level + 1, 2 * place + 1) - start(level, place);
            std::ranges::nth_element(node, node.begin() + lower, {}, [axis](const Entry& entry) {
                return std::pair(entry.centre[axis], entry.item);
            });
        }
    }
    itemBoxes_.resize(count);
    for (int i = 0; i < count; ++i) {
        items_[i] = entries[i].item;
        itemBoxes_[i] = boxes[entries[i].item];
    }
    const int firstLeaf = 1 << depth_;
    for (int place = 0; place < firstLeaf; ++place) {
        for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
            boxes_[firstLeaf + place].expand(itemBoxes_[i]);
        }
    }
    for (int node = firstLeaf - 1; node >= root; --node) {
        boxes_[node] = boxes_[2 * node];
        boxes_[node].expand(boxes_[2 * node + 1]);
    }
}

}  // namespace Vitrane
