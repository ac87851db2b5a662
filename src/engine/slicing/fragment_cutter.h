#pragma once

#include <vector>

#include "engine/slicing/slice_elements.h"

namespace Vitrane::VNShatter {

/// A closed mesh that numbers its vertices from zero; empty when the element holds nothing.
struct Fragment {
    std::vector<VNVertex> vertices;
    std::vector<VNFace> faces;
    bool onSurface = false;  ///< Some face is a part of the input's surface.
};

/// Carves the fragments of `elements` out of `source` on all cores, and gives them in that order.
///
/// The elements are halved in space again and again, and each half clips its own closed piece of
/// the input to a box around it. An element thus starts from the few faces near it, and the work
/// grows with faces plus elements instead of their product. The boxes lie clear of their elements,
/// so they leave nothing in the fragments.
///
/// `progress` is asked before each element, on any thread. Once it is cancelled, the rest stays
/// empty.
std::vector<Fragment> cutFragments(const VNMesh& source, ElementSpan elements,
                                   const SliceParams& params, Progress& progress);

}  // namespace Vitrane::VNShatter
