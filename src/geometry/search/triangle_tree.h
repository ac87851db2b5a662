#pragma once

#include <array>
#include <span>
#include <vector>

#include "geometry/maths/bbox.h"

namespace Vitrane {

class VNMesh;

/// A balanced kd-tree over the faces of a mesh. Each level halves the faces of the one above at the
/// median of their widest axis, and each node knows the box of its faces. The tree holds face
/// indices and boxes only, so it serves every copy of the mesh.
class TriangleTree {
public:
    TriangleTree() = default;
    /// Leaves out faces with a corner that is not finite.
    TriangleTree(const VNMesh& mesh, int leafSize);

    std::size_t faceCount() const { return faceIds_.size(); }
    std::size_t usedBytes() const {
        return faceIds_.size() * sizeof(int) + (boxes_.size() + faceBoxes_.size()) * sizeof(VNBBox);
    }

    /// Calls `visit(face)` for the faces of every leaf that is reached through boxes which `enters`
    /// accepts, until it gives true. Says whether it did.
    template <class Enters, class Visit>
    bool search(const Enters& enters, const Visit& visit) const {
        return walk(enters, [&](int slot) { return visit(faceIds_[slot]); });
    }

    /// As `search` with `overlaps(box)` for `enters`, and only for the faces whose own box
    /// overlaps: the leaves keep those boxes, so the mesh is not read.
    template <class Visit>
    bool searchOverlapping(const VNBBox& box, const Visit& visit) const {
        const auto overlaps = [&](const VNBBox& node) { return box.overlaps(node); };
        return walk(overlaps, [&](int slot) {
            return box.overlaps(faceBoxes_[slot]) && visit(faceIds_[slot]);
        });
    }

private:
    static constexpr int root = 1;  ///< The children of node n are 2n and 2n + 1.

    /// Calls `visitSlot(i)` for the places of the faces of every leaf reached, as `search` does.
    template <class Enters, class VisitSlot>
    bool walk(const Enters& enters, const VisitSlot& visitSlot) const {
        if (faceIds_.empty()) return false;
        const int firstLeaf = 1 << depth_;
        std::array<int, 32> pending{root};
        for (int count = 1; count > 0;) {
            const int node = pending[--count];
            if (!enters(boxes_[node])) continue;
            if (node < firstLeaf) {
                pending[count++] = 2 * node + 1;
                pending[count++] = 2 * node;
                continue;
            }
            const int end = start(depth_, node - firstLeaf + 1);
            for (int i = start(depth_, node - firstLeaf); i < end; ++i) {
                if (visitSlot(i)) return true;
            }
        }
        return false;
    }

    /// Where the faces of a level's `place`-th node begin.
    int start(int level, int place) const {
        return static_cast<int>(faceIds_.size() * place >> level);
    }
    void sortFaces(const VNMesh& mesh, int leafSize);
    void fitBoxes(const VNMesh& mesh);

    int depth_ = 0;
    std::vector<int> faceIds_;
    std::vector<VNBBox> faceBoxes_;  ///< Of each face in `faceIds_`.
    std::vector<VNBBox> boxes_;
};

}  // namespace Vitrane
