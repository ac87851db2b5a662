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

/// A node's entries [first, end), of which the `lowerCount` lowest go to its first child.
struct NodeSpan {
    int first = 0, end = 0, lowerCount = 0;
};

/// Does what `halve` does to every node of a level, on all workers, for nodes too large for one.
/// Each node's widest axis is cut into buckets of equal width and each block of entries counts
/// its own; the entries of the buckets below and above the one that holds the median then move in
/// order, and only that bucket's are searched. So `halves` holds the same entries as `halve`
/// leaves in each half, in an order that no number of workers changes.
void halveOnAllWorkers(std::span<const Entry> entries, std::span<const NodeSpan> nodes,
                       std::span<Entry> halves) {
    constexpr int bucketCount = 1024, blockSize = lightGrain / 2;
    struct Block {
        int node, first, end;
    };
    std::vector<Block> blocks;
    for (int node = 0; node < std::ssize(nodes); ++node) {
        for (int first = nodes[node].first; first < nodes[node].end; first += blockSize)
            blocks.push_back({node, first, std::min(nodes[node].end, first + blockSize)});
    }
    const int blockCount = static_cast<int>(blocks.size());
    const auto forEachBlock = [&](const auto& body) {
        guardedParallelFor(0, blockCount, body, heavyGrain);
    };

    std::vector<VNBBox> centres(nodes.size()), blockCentres(blockCount);
    forEachBlock([&](int b) {
        for (int i = blocks[b].first; i < blocks[b].end; ++i)
            blockCentres[b].expand(entries[i].centre);
    });
    for (int b = 0; b < blockCount; ++b) centres[blocks[b].node].expand(blockCentres[b]);
    // In double precision, where no difference of two floats overflows. The bucket rises with the
    // coordinate, so every entry of a lower bucket is lower.
    struct Buckets {
        int axis = 0;
        double low = 0, scale = 0;
        int median = 0;    ///< The bucket that holds the median,
        int below = 0;     ///< the entries in the buckets below it
        int inMedian = 0;  ///< and those in it.
    };
    std::vector<Buckets> buckets(nodes.size());
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        Buckets& own = buckets[node];
        own.axis = centres[node].size().maxComponentIndex();
        own.low = centres[node].min[own.axis];
        const double width = centres[node].max[own.axis] - own.low;
        own.scale = width > 0 ? bucketCount / width : 0;
    }
    const auto bucketOf = [&](const Buckets& own, const Entry& entry) {
        return std::min(bucketCount - 1,
                        static_cast<int>((entry.centre[own.axis] - own.low) * own.scale));
    };

    std::vector<int> counts(std::size_t{bucketCount} * blockCount);
    const auto countsOf = [&](int b) {
        return std::span(counts).subspan(std::size_t{bucketCount} * b, bucketCount);
    };
    forEachBlock([&](int b) {
        const std::span<int> own = countsOf(b);
        for (int i = blocks[b].first; i < blocks[b].end; ++i)
            ++own[bucketOf(buckets[blocks[b].node], entries[i])];
    });

    // Each node's median bucket, and where each block's entries below, in and above it go.
    std::vector<std::array<int, 3>> blockStarts(blockCount);
    std::vector<int> totals(bucketCount);
    for (int b = 0, node = 0; node < std::ssize(nodes); ++node) {
        const int firstBlock = b;
        std::ranges::fill(totals, 0);
        for (; b < blockCount && blocks[b].node == node; ++b)
            std::ranges::transform(totals, countsOf(b), totals.begin(), std::plus());
        Buckets& own = buckets[node];
        while (own.below + totals[own.median] <= nodes[node].lowerCount)
            own.below += totals[own.median++];
        own.inMedian = totals[own.median];
        std::array<int, 3> next = {nodes[node].first, nodes[node].first + own.below,
                                   nodes[node].first + own.below + own.inMedian};
        for (int c = firstBlock; c < b; ++c) {
            blockStarts[c] = next;
            const std::span<const int> part = countsOf(c);
            const int lower = std::reduce(part.begin(), part.begin() + own.median);
            next[0] += lower;
            next[1] += part[own.median];
            next[2] += blocks[c].end - blocks[c].first - lower - part[own.median];
        }
    }

    forEachBlock([&](int b) {
        const Buckets& own = buckets[blocks[b].node];
        std::array<int, 3> to = blockStarts[b];
        for (int i = blocks[b].first; i < blocks[b].end; ++i) {
            const int bucket = bucketOf(own, entries[i]);
            halves[to[bucket < own.median ? 0 : bucket == own.median ? 1 : 2]++] = entries[i];
        }
    });
    const auto searchMedian = [&](int node) {
        const Buckets& own = buckets[node];
        const auto inMedian = halves.subspan(nodes[node].first + own.below, own.inMedian);
        std::ranges::nth_element(inMedian, inMedian.begin() + (nodes[node].lowerCount - own.below),
                                 {}, alongAxis(own.axis));
    };
    guardedParallelFor(0, static_cast<int>(nodes.size()), searchMedian, heavyGrain);
}

}  // namespace

TriangleTree::TriangleTree(const VNMesh& mesh, int leafSize) {
    std::vector<Entry> entries = finiteFaces(mesh);
    const int count = static_cast<int>(entries.size());
    faceIds_.resize(count);
    faceBoxes_.resize(count);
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
    // Shares out a level's nodes only when they hold more faces together than a halving grain.
    const auto grainAt = [&](int level) {
        return std::max(1, halvingGrain / std::max(1, count >> level));
    };
    std::vector<Entry> halves;
    for (int level = 0; level < subtreeLevel; ++level) {
        if (count >> level <= parallelHalvingSize) {
            guardedParallelFor(
                0, 1 << level, [&](int place) { halveNode(level, place); }, grainAt(level));
            continue;
        }
        std::vector<NodeSpan> nodes(1 << level);
        for (int place = 0; place < 1 << level; ++place) {
            const int first = start(level, place);
            nodes[place] = {first, start(level, place + 1),
                            start(level + 1, 2 * place + 1) - first};
        }
        halves.resize(count);
        halveOnAllWorkers(entries, nodes, halves);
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
        const int place = leaf - firstLeaf;
        for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
            faceBoxes_[i] = mesh.faceBox(mesh.face(faceIds_[i]));
            boxes_[leaf].expand(faceBoxes_[i]);
        }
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
