#pragma once

#include <span>
#include <vector>

#include "engine/slicing/slice_elements.h"
#include "geometry/mapped_blocks.h"

namespace Vitrane::VNShatter {

/// A closed mesh that numbers its vertices from zero; empty when the element holds nothing.
struct Fragment {
    std::span<const VNVertex> vertices;
    std::span<const VNFace> faces;
    bool onSurface = false;  ///< Some face is a part of the input's surface.
};

/// The fragments, in the order of their elements, and the blocks that hold their records.
struct CutFragments {
    std::vector<Fragment> fragments;
    std::vector<MappedBlocks> storage;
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
CutFragments cutFragments(const VNMesh& source, ElementSpan elements, const SliceParams& params,
                          Progress& progress);

}  // namespace Vitrane::VNShatter
