#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/element_list.h"
#include "engine/progress.h"

namespace Vitrane::VNShatter {

struct Lattice;

/// The nodes of a set of tetrahedra. They never change, so copies of the set share them.
struct TetraNodes;

/// An element of the lattice.
class Tetrahedron final : public ShatterElement {
public:
    /// The corners of each side, winding outwards.
    static constexpr std::array<std::array<int, 3>, 4> sideCorners{
        {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}}};

    /// In the frame of the seeds.
    const VNPoint3& nodePosition(int corner) const;

    int neighbourCount() const override { return 4; }
    ShatterElement* neighbour(int side) const override;
    /// Edge by edge, every tetrahedron around it in order of id, this one included.
    void listAdjacent(std::vector<ShatterElement*>& adjacent) const override;
    void buildHull(const VNMatrix4& toMesh, ElementHull& hull) const override;
    MeshExtent meshExtent() const override { return {.vertices = 4, .faces = 4}; }
    void appendToMesh(VNMesh& mesh, MeshExtent at, int materialId,
                      const VNMatrix4& toMesh) const override;

private:
    friend class ElementList<Tetrahedron>;
    friend std::optional<ElementList<Tetrahedron>> buildLatticeTetrahedra(const Lattice&, int,
                                                                          Progress&);

    std::array<int, 3> sideNodes(int side) const;

    std::array<int, 4> nodes_{};
    std::array<int, 4> across_{};  ///< The neighbour on each side, or -1.
    std::shared_ptr<const TetraNodes> shared_;
    Tetrahedron* siblings_ = nullptr;
};

/// The tetrahedra of every cube, cube by cube, each with a group id drawn from `seed`. They do not
/// refer to the lattice afterwards. Asks `progress` after each cube, and gives nothing when it was
/// cancelled.
std::optional<ElementList<Tetrahedron>> buildLatticeTetrahedra(const Lattice& lattice, int seed,
                                                               Progress& progress);

}  // namespace Vitrane::VNShatter
