#include "geometry/search/triangle_tree.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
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

/// The order along `axis`, ties broken by face.
auto alongAxis(int axis) {
    return [axis](const Entry& entry) { return std::pair(entry.centre[axis], entry.face); };
}

/// Moves the `lowerCount` entries that are lowest along the widest axis to the front.
void halve(std::span<Entry> entries, int lowerCount) {
    VNBBox centres;
    for (const Entry& entry : entries) centres.expand(entry.centre);
    const int axis = centres.size().maxComponentIndex();
    std::ranges::nth_element(entries, entries.begin() + lowerCount, {}, alongAxis(axis));
}

/// Does what `halve` does, on all workers, for a node too large for one. The widest axis is cut
/// into buckets of equal width and each block of entries counts its own; the entries of the
/// buckets below and above the one that holds the median then move in order, and only that
/// bucket's are searched. So `halves` holds the same entries as `halve` leaves in each half, in an
/// order that no number of workers changes.
void halveOnAllWorkers(std::span<const Entry> entries, int lowerCount, std::span<Entry> halves) {
    constexpr int bucketCount = 1024, blockSize = lightGrain / 2;
    const int count = static_cast<int>(entries.size());
    const int blockCount = (count - 1) / blockSize + 1;
    const auto blockEnd = [&](int block) { return std::min(count, (block + 1) * blockSize); };

    const VNBBox centres = guardedReduce(
        0, count, VNBBox(), [&](VNBBox& box, int i) { box.expand(entries[i].centre); },
        [](VNBBox& box, const VNBBox& part) { box.expand(part); }, blockSize);
    const int axis = centres.size().maxComponentIndex();
    // In double precision, where no difference of two floats overflows. The bucket rises with the
    // coordinate, so every entry of a lower bucket is lower.
    const double low = centres.min[axis], width = centres.max[axis] - low;
    const double scale = width > 0 ? bucketCount / width : 0;
    const auto bucketOf = [&](const Entry& entry) {
        return std::min(bucketCount - 1, static_cast<int>((entry.centre[axis] - low) * scale));
    };

    std::vector<int> counts(std::size_t{bucketCount} * blockCount);
    const auto countsOf = [&](int block) {
        return std::span(counts).subspan(std::size_t{bucketCount} * block, bucketCount);
    };
    const auto countBlock = [&](int block) {
        const std::span<int> own = countsOf(block);
        for (int i = block * blockSize; i < blockEnd(block); ++i) ++own[bucketOf(entries[i])];
    };
    guardedParallelFor(0, blockCount, countBlock, heavyGrain);

    // The bucket of the median, and where each block's entries below, in and above it begin.
    std::vector<int> totals(bucketCount);
    for (int block = 0; block < blockCount; ++block)
        std::ranges::transform(totals, countsOf(block), totals.begin(), std::plus());
    int median = 0, below = 0;
    for (; below + totals[median] <= lowerCount; ++median) below += totals[median];
    std::vector<std::array<int, 3>> blockStarts(blockCount);
    std::array<int, 3> next = {0, below, below + totals[median]};
    for (int block = 0; block < blockCount; ++block) {
        blockStarts[block] = next;
        const std::span<const int> own = countsOf(block);
        const int lower = std::reduce(own.begin(), own.begin() + median);
        next[0] += lower;
        next[1] += own[median];
        next[2] += blockEnd(block) - block * blockSize - lower - own[median];
    }

    const auto moveBlock = [&](int block) {
        std::array<int, 3> to = blockStarts[block];
        for (int i = block * blockSize; i < blockEnd(block); ++i) {
            const int bucket = bucketOf(entries[i]);
            halves[to[bucket < median ? 0 : bucket == median ? 1 : 2]++] = entries[i];
        }
    };
    guardedParallelFor(0, blockCount, moveBlock, heavyGrain);
    const auto inMedian = halves.subspan(below, totals[median]);
    std::ranges::nth_element(inMedian, inMedian.begin() + (lowerCount - below), {},
                             alongAxis(axis));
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
    std::vector<Entry> halves;
    for (int level = 0; level < subtreeLevel; ++level) {
        if (count >> level <= parallelHalvingSize) {
            guardedParallelFor(
                0, 1 << level, [&](int place) { halveNode(level, place); }, grainAt(level));
            continue;
        }
        halves.resize(count);
        for (int place = 0; place < 1 << level; ++place) {
            const int first = start(level, place), end = start(level, place + 1);
            halveOnAllWorkers(std::span(entries).subspan(first, end - first),
                              start(level + 1, 2 * place + 1) - first,
                              std::span(halves).subspan(first, end - first));
        }
        entries.swap(halves);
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
