#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/lattice/cube_patterns.h"
#include "engine/progress.h"
#include "geometry/maths/matrix.h"

namespace Vitrane::VNShatter {

struct LatticeCube {
    GridPoint at{};
    std::array<int, 12> nodes{};  ///< By slot; a cube of five tetrahedra has eight slots.
};

/// A face of a cube beyond which there is no other.
struct LatticeBoundaryFace {
    GridPoint direction{};  ///< One component is 1 or -1, the others are 0.
    int cube = 0;           ///< An index into the cubes.
};

/// The cubes that cover a box around the origin, and the nodes that they share.
struct Lattice {
    TetraType type = TetraType::Five;
    std::vector<LatticeCube> cubes;  ///< From the origin outwards.
    std::vector<VNPoint3> nodes;     ///< Their positions in the frame of the seeds.
    std::vector<LatticeBoundaryFace> boundaryFaces;
    /// How many tetrahedra the box needs. Above the ceiling it is rough, and the lists are empty.
    std::int64_t tetrahedronCount = 0;
};

struct LatticeParams {
    TetraType type = TetraType::Five;
    VNPoint3 size{1};           ///< Of the box to cover.
    GridPoint counts{1, 1, 1};  ///< Cells along the box.
    VNMatrix4 rotation;         ///< Of the lattice within the box.
    int noisePercent = 0;
    int seed = 0;
    /// The part of the box that the object takes. Neither noise nor rounding uncovers any of it.
    VNPoint3 objectSize;
    float wallMargin = 0;              ///< How far rounding may move the object's sides.
    std::int64_t ceiling = 1'000'000;  ///< The most tetrahedra for which nodes are made.
};

/// Grows the lattice from the cube at the origin. Noise never turns a tetrahedron inside out.
/// Asks `progress` after each cube that it finds and each that it gives nodes, and gives nothing
/// when it was cancelled.
std::optional<Lattice> buildLattice(const LatticeParams& params, Progress& progress);

}  // namespace Vitrane::VNShatter
