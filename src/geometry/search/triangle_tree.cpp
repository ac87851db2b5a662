#include "geometry/search/triangle_tree.h"

#include <algorithm>
#include <tuple>

#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

struct Entry {
    VNPoint3 centre;
    int face = 0;
};

std::vector<Entry> finiteFaces(const VNMesh& mesh) {
    std::vector<Entry> entries(mesh.faces.size());
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        const auto [a, b, c] = mesh.cornerPositions(mesh.face(i));
        entries[i] = {(a + b + c) / 3, i};
    });
    std::erase_if(entries, [](const Entry& entry) { return !entry.centre.isFinite(); });
    return entries;
}

/// Moves the `lowerCount` entries that are lowest along the widest axis to the front.
void halve(std::span<Entry> entries, int lowerCount) {
    VNBBox centres;
    for (const Entry& entry : entries) centres.expand(entry.centre);
    const int axis = centres.size().maxComponentIndex();
    std::ranges::nth_element(entries, entries.begin() + lowerCount, {}, [axis](const Entry& entry) {
        return std::pair(entry.centre[axis], entry.face);
    });
}

}  // namespace

TriangleTree::TriangleTree(const VNMesh& mesh, int leafSize) {
    std::vector<Entry> entries = finiteFaces(mesh);
    const int count = static_cast<int>(entries.size());
    faceIds_.resize(count);
    while ((count - 1) >> depth_ >= leafSize) ++depth_;
    boxes_.resize(std::size_t{2} << depth_);

    // Each node is halved apart from all others, so the order in which they are taken changes
    // nothing. The top levels go level by level, each node one task; below, each task takes a
    // whole subtree, so that the workers wait for one another only once there.
    const int subtreeLevel = std::min(depth_, subtreeTaskLevel);
    const auto halveNode = [&](int level, int place) {
        const int first = start(level, place), end = start(level, place + 1);
        halve(std::span(entries).subspan(first, end - first),
              start(level + 1, 2 * place + 1) - first);
    };
    const auto grainAt = [&](int level) { return std::max(1, lightGrain / (count >> level)); };
    for (int level = 0; level < subtreeLevel; ++level) {
        guardedParallelFor(
            0, 1 << level, [&](int place) { halveNode(level, place); }, grainAt(level));
    }
    const auto buildSubtree = [&](int top) {
        for (int level = subtreeLevel; level < depth_; ++level) {
            const int first = top << (level - subtreeLevel);
            for (int place = first; place < first + (1 << (level - subtreeLevel)); ++place)
                halveNode(level, place);
        }
        const int first = start(subtreeLevel, top), end = start(subtreeLevel, top + 1);
        for (int i = first; i < end; ++i) faceIds_[i] = entries[i].face;
        fitBoxes(mesh, (1 << subtreeLevel) + top);
    };
    guardedParallelFor(0, 1 << subtreeLevel, buildSubtree, grainAt(subtreeLevel));
    for (int node = (1 << subtreeLevel) - 1; node >= root; --node) joinChildBoxes(node);
}

void TriangleTree::fitBoxes(const VNMesh& mesh, int top) {
    // The nodes below `top` at each level are a run of numbers.
    const int firstLeaf = 1 << depth_;
    int first = top, end = top + 1;
    while (first < firstLeaf) {
        first *= 2;
        end *= 2;
    }
    for (int leaf = first; leaf < end; ++leaf) {
        for (int i = start(depth_, leaf - firstLeaf); i < start(depth_, leaf - firstLeaf + 1); ++i)
            boxes_[leaf].expand(mesh.faceBox(mesh.face(faceIds_[i])));
    }
    while (first > top) {
        first /= 2;
        end /= 2;
        for (int node = first; node < end; ++node) joinChildBoxes(node);
    }
}

void TriangleTree::joinChildBoxes(int node) {
    boxes_[node] = boxes_[2 * node];
    boxes_[node].expand(boxes_[2 * node + 1]);
}

}  // namespace Vitrane
