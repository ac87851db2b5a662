#pragma once

#include <span>
#include <vector>

#include "engine/element.h"
#include "engine/slicing/collinear.h"
#include "geometry/cutting/workspaces.h"

namespace Vitrane::VNShatter {

/// Cuts closed pieces of the input down to convex shapes. One object serves one thread.
class Carver {
public:
    /// The faces of every piece are inner ones, or name their face in `source`.
    Carver(const VNMesh& source, const Tolerances& tolerances)
        : source_(source), tolerances_(tolerances), cleaner_(source, tolerances) {}

    /// Makes `piece` the part of `whole` on the inner side of the plane; both may be one mesh. The
    /// cut is closed with inner faces that carry the plane's side, which must differ from plane to
    /// plane. A negative side belongs to no element, so its cap never follows the rim of a hole
    /// away from the plane.
    void cutAndCap(const VNMesh& whole, const SidePlane& plane, VNMesh& piece);

    /// The part of `piece` within all planes, valid until the next call. Its visible edges are the
    /// creases that the cuts made and the visible edges of the input. Reorders `planes`.
    VNMesh& carve(const VNMesh& piece, std::span<SidePlane> planes, bool deleteCollinear);

private:
    /// Leaves out the faces that the plane is sure to remove whole.
    void copyNearSide(const VNMesh& whole, const SidePlane& plane, VNMesh& piece);
    void setEdgeVisibility();
    bool isVisibleBetween(const VNFace& face, const VNFace& other) const;

    const VNMesh& source_;
    Tolerances tolerances_;
    CollinearCleaner cleaner_;
    SliceWorkspace slicing_;
    CapWorkspace capping_;
    VNMesh fragment_{ContentFaces};
    std::vector<char> isBehind_;
    std::vector<int> newIndex_;
};

/// Gives every face the element's id and every inner face the material. Says whether a face of the
/// input's surface is among them.
bool tagElementFaces(VNMesh& fragment, int elementId, int materialId);

}  // namespace Vitrane::VNShatter
