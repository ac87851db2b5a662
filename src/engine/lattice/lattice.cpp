#include "engine/lattice/lattice.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "geometry/bit_set.h"
#include "geometry/maths/precise.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

using Triple = std::array<double, 3>;

struct GridHash {
    std::size_t operator()(const GridPoint& p) const noexcept {
        std::size_t hash = 0;
        for (const int c : p) hash = hash * 1'000'003 + static_cast<std::size_t>(c);
        return hash;
    }
};

/// A node while the lattice is built.
struct LatticeNode {
    Point3d regular;    ///< Its place without noise.
    Point3d direction;  ///< Of the noise; up to 1 on each axis.
    double amplitude = 0;

    Point3d position() const { return regular + direction * amplitude; }
};

class LatticeBuilder {
public:
    LatticeBuilder(const LatticeParams& params, Progress& progress)
        : params_(params),
          progress_(progress),
          pattern_(patternOf(params.type)),
          lattice_{.type = params.type} {
        for (int axis = 0; axis < 3; ++axis) {
            cellSize_[axis] = double{params.size[axis]} / std::max(1, params.counts[axis]);
        }
        for (int axis = 0; axis < 3; ++axis) {
            for (int row = 0; row < 3; ++row) {
                cubeReach_[axis] += std::abs(params.rotation[row][axis]) * cellSize_[row] / 2;
            }
        }
    }

    std::optional<Lattice> build() {
        lattice_.tetrahedronCount = countByVolume();
        if (lattice_.tetrahedronCount <= params_.ceiling && !findCubes()) return std::nullopt;
        if (lattice_.tetrahedronCount > params_.ceiling) {
            return Lattice{.type = params_.type, .tetrahedronCount = lattice_.tetrahedronCount};
        }
        if (!makeNodes()) return std::nullopt;
        keepObjectCovered();
        untangle();
        lattice_.nodes.reserve(nodes_.size());
        for (const LatticeNode& node : nodes_) lattice_.nodes.push_back(node.position().rounded());
        return std::move(lattice_);
    }

private:
    /// No lattice has fewer tetrahedra than those that fill the box's volume.
    std::int64_t countByVolume() const {
        double count = static_cast<double>(pattern_.tetrahedra.size());
        for (int axis = 0; axis < 3; ++axis) {
            // The strides form a triangular matrix, so its diagonal gives a cube's volume.
            count *= std::max(1, params_.counts[axis]);
            count *= double(pattern_.stepsPerCell[axis]) / pattern_.strides[axis][axis];
        }
        return static_cast<std::int64_t>(std::min(count, 1e18));
    }

    /// The point that lies `cells` cells beyond a grid point on every axis.
    Triple positionOf(const GridPoint& p, double cells = 0) const {
        Triple position{};
        for (int row = 0; row < 3; ++row) {
            const double along =
                (double(p[row]) / pattern_.stepsPerCell[row] + cells) * cellSize_[row];
            for (int axis = 0; axis < 3; ++axis) {
                position[axis] += along * params_.rotation[row][axis];
            }
        }
        return position;
    }

    /// How far the box around a cube stays from a centred box; negative when they overlap.
    double gapBetween(const GridPoint& cube, const VNPoint3& boxSize) const {
        const Triple middle = positionOf(pattern_.latticeCorner(cube), 0.5);
        double gap = -std::numeric_limits<double>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const double reach = cubeReach_[axis] + boxSize[axis] / 2.0;
            gap = std::max(std::abs(middle[axis]) - reach, gap);
        }
        return gap;
    }

    /// Breadth first, so that a turned lattice gets just the cubes that reach into the box.
    bool findCubes() {
        const VNPoint3 box = params_.size * (1 - 2 * floatEpsilon);  // touching is not enough
        std::vector<LatticeCube>& cubes = lattice_.cubes;
        std::unordered_set<GridPoint, GridHash> known{GridPoint{}};
        cubes.push_back({});
        for (int index = 0; index < std::ssize(cubes); ++index) {
            for (int i = 0; i < 27; ++i) {
                const GridPoint step{i % 3 - 1, i / 3 % 3 - 1, i / 9 - 1};
                const GridPoint& at = cubes[index].at;
                const GridPoint next{at[0] + step[0], at[1] + step[1], at[2] + step[2]};
                if (known.contains(next)) continue;
                if (gapBetween(next, box) < 0) {
                    known.insert(next);
                    cubes.push_back({.at = next});
                    continue;
                }
                missingCubes_.insert(next);
                if (std::ranges::count(step, 0) == 2)
                    lattice_.boundaryFaces.push_back({step, index});
            }
            lattice_.tetrahedronCount = std::ssize(cubes) * std::ssize(pattern_.tetrahedra);
            if (lattice_.tetrahedronCount > params_.ceiling) break;
            if (progress_.isCancelled()) return false;
        }
        return true;
    }

    bool makeNodes() {
        const double amplitude =
            params_.noisePercent * 0.01 * pattern_.jitter * std::ranges::min(cellSize_);
        std::mt19937 generator(params_.seed);
        for (LatticeCube& cube : lattice_.cubes) {
            const std::span<const GridPoint> slots = pattern_.slots(cube.at);
            for (int slot = 0; slot < std::ssize(slots); ++slot) {
                const GridPoint p = pattern_.latticeCorner(cube.at, slots[slot]);
                const auto [entry, isNew] = nodeAt_.try_emplace(p, std::ssize(nodes_));
                cube.nodes[slot] = entry->second;
                if (!isNew) continue;
                const auto [x, y, z] = positionOf(p);
                LatticeNode& node = nodes_.emplace_back(LatticeNode{.regular = {x, y, z}});
                if (amplitude <= 0) continue;
                node.amplitude = amplitude;
                node.direction.z = randomRange(generator, 1, -1);
                node.direction.y = randomRange(generator, 1, -1);
                node.direction.x = randomRange(generator, 1, -1);
            }
            if (progress_.isCancelled()) return false;
        }
        return true;
    }

    /// What lies in a cube that was left out belongs to no fragment. So the nodes of such a cube
    /// may move only as far as it is from the object, and step back where it touches the object.
    void keepObjectCovered() {
        for (const GridPoint& cube : missingCubes_) {
            const double room = gapBetween(cube, params_.objectSize) - params_.wallMargin;
            for (const GridPoint& slot : pattern_.slots(cube)) {
                const auto entry = nodeAt_.find(pattern_.latticeCorner(cube, slot));
                if (entry == nodeAt_.end()) continue;
                LatticeNode& node = nodes_[entry->second];
                node.amplitude = std::min(node.amplitude, std::max(room, 0.0));
                if (room >= 0) continue;
                node.regular = {offWall(node.regular.x, 0), offWall(node.regular.y, 1),
                                offWall(node.regular.z, 2)};
            }
        }
    }

    double offWall(double coordinate, int axis) const {
        const double wall = params_.objectSize[axis] / 2.0;
        const double margin = std::min<double>(params_.wallMargin, cubeReach_[axis] / 16);
        if (!(std::abs(std::abs(coordinate) - wall) < margin)) return coordinate;
        return std::copysign(wall + margin, coordinate);
    }

    /// Full noise now and then flattens a tetrahedron or turns it inside out, and its neighbours
    /// then overlap. The nodes of such a one lose half of their noise, until none is left.
    void untangle() {
        constexpr int enoughPasses = 64;
        for (int pass = 0; pass < enoughPasses; ++pass) {
            VNBitSet tangled(nodes_.size());
            for (const LatticeCube& cube : lattice_.cubes) {
                for (const TetraSlots& slots : pattern_.tetrahedra) {
                    if (!isCrushed(cube, slots)) continue;
                    for (const int slot : slots) tangled.set(cube.nodes[slot]);
                }
            }
            if (tangled.none()) return;
            forEachBit(tangled, [this](int node) { nodes_[node].amplitude /= 2; });
        }
    }

    bool isCrushed(const LatticeCube& cube, const TetraSlots& slots) const {
        constexpr double leastShareOfVolume = 0.01;
        const auto volume = [&](auto place) {
            const auto corner = [&](int i) {
                return std::invoke(place, nodes_[cube.nodes[slots[i]]]);
            };
            return areaVector(corner(0), corner(1), corner(2)).dot(corner(3) - corner(0));
        };
        return volume(&LatticeNode::position) / volume(&LatticeNode::regular) < leastShareOfVolume;
    }

    const LatticeParams& params_;
    Progress& progress_;
    CubePattern pattern_;
    Triple cellSize_{};
    Triple cubeReach_{};  ///< Half the size of the axis-aligned box around a turned cell.
    Lattice lattice_;
    std::unordered_set<GridPoint, GridHash> missingCubes_;  ///< Those next to the lattice.
    std::unordered_map<GridPoint, int, GridHash> nodeAt_;
    std::vector<LatticeNode> nodes_;
};

}  // namespace

std::optional<Lattice> buildLattice(const LatticeParams& params, Progress& progress) {
    return LatticeBuilder(params, progress).build();
}

}  // namespace Vitrane::VNShatter
