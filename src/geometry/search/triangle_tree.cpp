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
    sortFaces(mesh, leafSize);
    fitBoxes(mesh);
}

void TriangleTree::sortFaces(const VNMesh& mesh, int leafSize) {
    std::vector<Entry> entries = finiteFaces(mesh);
    const int count = static_cast<int>(entries.size());
    faceIds_.resize(count);
    for (; (count - 1) >> depth_ >= leafSize; ++depth_) {
        const auto halveNode = [&](int place) {
            const int first = start(depth_, place), end = start(depth_, place + 1);
            halve(std::span(entries).subspan(first, end - first),
                  start(depth_ + 1, 2 * place + 1) - first);
        };
        guardedParallelFor(0, 1 << depth_, halveNode, std::max(1, lightGrain / (count >> depth_)));
    }
    std::ranges::transform(entries, faceIds_.begin(), &Entry::face);
}

void TriangleTree::fitBoxes(const VNMesh& mesh) {
    const int leafCount = 1 << depth_;
    boxes_.resize(2 * leafCount);
    faceBoxes_.resize(faceIds_.size());
    const auto fitLeaf = [&](int place) {
        for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
            faceBoxes_[i] = mesh.faceBox(mesh.face(faceIds_[i]));
            boxes_[leafCount + place].expand(faceBoxes_[i]);
        }
    };
    guardedParallelFor(0, leafCount, fitLeaf, lightGrain / 8);
    for (int node = leafCount - 1; node >= root; --node) {
        boxes_[node] = boxes_[2 * node];
        boxes_[node].expand(boxes_[2 * node + 1]);
    }
}

}  // namespace Vitrane
