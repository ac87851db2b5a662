#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "engine/bridge/param_ids.h"
#include "engine/lattice/lattice.h"
#include "engine/lattice/tetrahedron.h"
#include "engine/voronoi/seed_set.h"
#include "engine/voronoi/voro_cell.h"

namespace Vitrane::VNShatter {

/// How far outside the object's box the outermost walls of the elements must stay, so that rounding
/// cannot make one of them shave off a flat side.
float wallMarginOf(const VNBBox& objectBox);

/// What the Fragment stage cuts with: the seeds as last prepared, and the elements made of them.
/// The elements do not refer to the seeds, and a copy refers to nothing of its source.
class FragmentData {
public:
    bool isTetra() const { return type == FragmentType::Lattice; }
    // Each is empty unless the type is its own and the sub-type has a name.
    std::optional<TetraType> tetraType() const;
    std::optional<VoronoiType> voronoiType() const;

    /// Those of the current type.
    ElementSpan elements() const { return isTetra() ? tetrahedra.span() : cells.span(); }
    int elementCount() const { return static_cast<int>(elements().size()); }
    /// How many elements the seeds ask for, as far as an `int` can tell.
    int estimateElementCount() const;
    /// Beyond this many elements of the present type, memory would run out.
    std::int64_t affordableElementCount() const;
    /// Destroys the elements and keeps the seeds. Clear the cluster tree first.
    void clearElements();
    /// Forgets the nodes; tetrahedra made earlier stay usable.
    void clearLattice() { lattice = {}; }

    // Whether the defaults of a type have been fitted to the object, or were loaded. All types that
    // have no name share one mark.

    bool isTypeInitialized() const { return initialized_[markOfType()]; }
    void setTypeInitialized() { initialized_.set(markOfType()); }
    void clearTypeInitialized() { initialized_.reset(markOfType()); }
    void setAllTypesInitialized() { initialized_.set(); }

    FragmentType type = FragmentType::Lattice;
    int subType = 0;      ///< A `TetraType` or a `VoronoiType`; -1 for any other type.
    VNPoint3 stretch{1};  ///< From 0.01 to 1; the smaller, the longer the fragments on that axis.

    Lattice lattice;
    /// Of the lattice last made, whether it was kept or too large to keep.
    VNMatrix4 latticeRotation;
    VoroSeedSet seedSet;
    /// Zero, or the number of elements asked for when that was too large to make any seeds.
    std::int64_t withheldCount = 0;

    ElementList<Tetrahedron> tetrahedra;
    ElementList<VoroCell> cells;

private:
    static constexpr int tetraTypeCount = 2;
    static constexpr int voronoiTypeCount = 5;

    int markOfType() const;

    std::bitset<tetraTypeCount + voronoiTypeCount + 1> initialized_;
};

}  // namespace Vitrane::VNShatter
