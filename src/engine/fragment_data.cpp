/*
 * Derives from the fragment settings the wall margin, the element counts wanted and affordable,
 * and each type's initialisation mark.
 */
#include "engine/fragment_data.h"

#include <algorithm>
#include <limits>

#include "platform/windows/memory.h"

namespace Vitrane::VNShatter {

// The second term grows with distance from the origin, where floats are coarser; a box 100 wide
// centred on the origin gets 0.001.
float wallMarginOf(const VNBBox& objectBox) {
    return 1e-5f * objectBox.size().maxComponent() + 4 * floatEpsilon * objectBox.center().length();
}

std::optional<TetraType> FragmentData::tetraType() const {
    if (!isTetra() || subType < 0 || subType >= tetraTypeCount) return std::nullopt;
    return static_cast<TetraType>(subType);
}

std::optional<VoronoiType> FragmentData::voronoiType() const {
    if (type != FragmentType::PointCloud || subType < 0 || subType >= voronoiTypeCount) {
        return std::nullopt;
    }
    return static_cast<VoronoiType>(subType);
}

int FragmentData::estimateElementCount() const {
    const std::int64_t made = isTetra() ? lattice.tetrahedronCount : seedSet.pointCount();
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    // Clamped while still 64 bits wide: 3,000,000,000 withheld elements give 2,147,483,647 instead
    // of wrapping in the cast.
    return static_cast<int>(std::min(std::max(made, withheldCount), most));
}

std::int64_t FragmentData::affordableElementCount() const {
    // Measured on a solid box: an element, its fragment, and the host's copy of that.
    const int bytesPerElement = isTetra() ? 1'000 : 8'000;
    return static_cast<std::int64_t>(Win::usableMemory() / bytesPerElement);
}

void FragmentData::clearElements() {
    tetrahedra = {};
    cells = {};
}

// Tetrahedron types take marks 0 and 1, Voronoi types 2 to 6, nameless ones 7; Voronoi sub-type 3
// gives 2 + 3 = 5.
int FragmentData::markOfType() const {
    if (tetraType()) return subType;
    if (voronoiType()) return tetraTypeCount + subType;
    return tetraTypeCount + voronoiTypeCount;
}

}  // namespace Vitrane::VNShatter
