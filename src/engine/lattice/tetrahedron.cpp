/*
 * Turns the cubes of a lattice into tetrahedra that hold node numbers only; positions, and the
 * lists of tetrahedra at each node, sit in one `TetraNodes` that they share. The build first makes
 * the tetrahedra and counts them at each node, then fills the lists, and last searches these for
 * neighbours. Neighbours are stored as ids, which serve as indices into the siblings, so an id
 * must equal its tetrahedron's place in the list.
 */
#include "engine/lattice/tetrahedron.h"

#include <algorithm>
#include <random>

#include "engine/element_shape.h"
#include "engine/lattice/lattice.h"
#include "geometry/maths/random.h"
#include "geometry/mesh/mesh.h"
#include "geometry/mesh/vertex_lists.h"
#include "geometry/parallel.h"
#include "platform/runtime_random.h"

namespace Vitrane::VNShatter {

struct TetraNodes {
    std::vector<VNPoint3> positions;
    VNVertexLists<int> tetrahedra;  ///< Those at each node, in order of id.
};

namespace {

constexpr std::pair<int, int> edgeCorners[] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

bool holds(const std::array<int, 4>& nodes, int node) {
    return nodes[0] == node || nodes[1] == node || nodes[2] == node || nodes[3] == node;
}

}  // namespace

const VNPoint3& Tetrahedron::nodePosition(int corner) const {
    return shared_->positions[nodes_[corner]];
}

std::array<int, 3> Tetrahedron::sideNodes(int side) const {
    const auto [a, b, c] = sideCorners[side];
    return {nodes_[a], nodes_[b], nodes_[c]};
}

ShatterElement* Tetrahedron::neighbour(int side) const {
    return across_[side] < 0 ? nullptr : &siblings_[across_[side]];
}

// Whoever shares an edge holds both its ends, so the list at one end is enough to search. Repeats
// stay in: this tetrahedron comes up six times, and one that shares a whole side three times.
void Tetrahedron::listAdjacent(std::vector<ShatterElement*>& adjacent) const {
    adjacent.clear();
    for (const auto& [a, b] : edgeCorners) {
        for (const int other : shared_->tetrahedra[nodes_[a]]) {
            if (holds(siblings_[other].nodes_, nodes_[b])) adjacent.push_back(&siblings_[other]);
        }
    }
}

void Tetrahedron::buildHull(const VNMatrix4& toMesh, ElementHull& hull) const {
    const MeshFrame frame(toMesh);
    const std::vector<VNPoint3>& positions = shared_->positions;
    hull.corners.clear();
    for (int i = 0; i < 4; ++i) hull.corners.push_back(frame.point(nodePosition(i)));

    hull.planes.clear();
    for (int side = 0; side < 4; ++side) {
        // Taken in order of id, the nodes give both owners of the side the same numbers.
        std::array<int, 3> ids = sideNodes(side);
        // Rotating keeps the winding, and a swap reverses it. Nodes {7, 2, 5} become {2, 5, 7} and
        // wind outwards; the neighbour's {7, 5, 2} become {2, 7, 5}, are swapped to {2, 5, 7} as
        // well, and the flag tells the two owners apart.
        std::ranges::rotate(ids, std::ranges::min_element(ids));
        const bool windsOutwards = ids[1] < ids[2];
        if (!windsOutwards) std::swap(ids[1], ids[2]);
        const Point3d a = positions[ids[0]], b = positions[ids[1]], c = positions[ids[2]];
        hull.planes.push_back(frame.plane(areaVector(a, b, c), a, windsOutwards, side));
    }
}

void Tetrahedron::appendToMesh(VNMesh& mesh, MeshExtent at, int materialId,
                               const VNMatrix4& toMesh) const {
    const MeshFrame frame(toMesh);
    for (int i = 0; i < 4; ++i) {
        mesh.vertex(at.vertices + i) = VNVertex(frame.point(nodePosition(i)));
    }
    for (int side = 0; side < 4; ++side) {
        const auto [a, b, c] = sideCorners[side];
        // `cornerNodes` follows the order of the face's own corners, not the sorted one of
        // `buildHull`.
        mesh.face(at.faces + side) = frame.innerFace(
            {at.vertices + a, at.vertices + b, at.vertices + c}, {true, true, true}, materialId,
            {.elementId = id(), .elementSide = side, .cornerNodes = sideNodes(side)});
    }
}

std::optional<ElementList<Tetrahedron>> buildLatticeTetrahedra(const Lattice& lattice, int seed,
                                                               Progress& progress) {
    // Whoever draws from the runtime's generator unseeded gets the same draws after every build.
    Runtime::srand(0);

    const auto shared = std::make_shared<TetraNodes>();
    shared->positions = lattice.nodes;
    shared->tetrahedra.reset(static_cast<int>(lattice.nodes.size()));

    const std::span<const TetraSlots> pattern = patternOf(lattice.type).tetrahedra;
    std::vector<Tetrahedron> tetrahedra;
    tetrahedra.reserve(lattice.cubes.size() * pattern.size());
    // One draw per tetrahedron, in the order of the loops, so changing that order gives other
    // group ids for the same seed.
    std::mt19937 generator(seed);
    for (const LatticeCube& cube : lattice.cubes) {
        for (const TetraSlots& slots : pattern) {
            Tetrahedron& made = tetrahedra.emplace_back();
            made.setId(static_cast<int>(tetrahedra.size()) - 1);
            made.setGroupId(nextRandom(generator));
            made.shared_ = shared;
            for (int i = 0; i < 4; ++i) {
                made.nodes_[i] = cube.nodes[slots[i]];
                // Only counts; the lists get their room from `allocate` and are filled after it,
                // with the same nodes once more.
                shared->tetrahedra.expect(made.nodes_[i]);
            }
        }
        if (progress.isCancelled()) return std::nullopt;
    }

    shared->tetrahedra.allocate();
    // Going by id leaves each node's list sorted, which `listAdjacent` relies on for its order.
    for (const Tetrahedron& tetrahedron : tetrahedra) {
        for (const int node : tetrahedron.nodes_) shared->tetrahedra.add(node, tetrahedron.id());
    }
    // A neighbour holds all three nodes of the side, so the list of the first one must contain it.
    // Each call writes only to its own tetrahedron's `across_` and reads what no longer changes,
    // so the calls may run in parallel.
    const auto findNeighbours = [&](int id) {
        for (int side = 0; side < 4; ++side) {
            const std::array<int, 3> nodes = tetrahedra[id].sideNodes(side);
            const std::span<const int> around = shared->tetrahedra[nodes[0]];
            const auto found = std::ranges::find_if(around, [&](int other) {
                return other != id && holds(tetrahedra[other].nodes_, nodes[1]) &&
                       holds(tetrahedra[other].nodes_, nodes[2]);
            });
            tetrahedra[id].across_[side] = found == around.end() ? -1 : *found;
        }
    };
    guardedParallelFor(0, static_cast<int>(tetrahedra.size()), findNeighbours, mediumGrain);
    return ElementList(std::move(tetrahedra));
}

}  // namespace Vitrane::VNShatter
