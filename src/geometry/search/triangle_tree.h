#pragma once

#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "geometry/maths/bbox.h"
#include "geometry/parallel.h"
#include "geometry/search/box_levels.h"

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
    /// accepts, until it gives true. Says whether it did. A `visit(face, box)` is also given the
    /// face's box, which the leaves keep, so that it need not read the mesh.
    template <class Enters, class Visit>
    bool search(const Enters& enters, const Visit& visit) const {
        if (faceIds_.empty()) return false;
        return searchBoxLevels(depth_, boxes_, enters, [&](int place) {
            for (int i = start(depth_, place); i < start(depth_, place + 1); ++i) {
                if constexpr (std::is_invocable_v<const Visit&, int, const VNBBox&>) {
                    if (visit(faceIds_[i], faceBoxes_[i])) return true;
                } else {
                    if (visit(faceIds_[i])) return true;
                }
            }
            return false;
        });
    }

private:
    static constexpr int root = 1;  ///< The children of node n are 2n and 2n + 1.
    /// From this level down, each node's subtree is built as one task: 64 of them keep a dozen
    /// workers evenly busy.
    static constexpr int subtreeTaskLevel = 6;
    /// A node of more faces than this is halved on all workers, not by one.
    static constexpr int parallelHalvingSize = 4 * lightGrain;
    /// Faces whose halving and fitting, some hundred nanoseconds each, are not worth sharing out.
    static constexpr int halvingGrain = 1024;

    /// Where the faces of a level's `place`-th node begin.
    int start(int level, int place) const {
        return static_cast<int>(faceIds_.size() * place >> level);
    }
    /// Fits the boxes of `top` and of every node below it, from the faces already in place.
    void fitBoxes(const VNMesh& mesh, int top);
    void joinChildBoxes(int node);

    int depth_ = 0;
    std::vector<int> faceIds_;
    std::vector<VNBBox> faceBoxes_;  ///< Of each face in `faceIds_`.
    std::vector<VNBBox> boxes_;
};

}  // namespace Vitrane
