#pragma once

#include <array>
#include <deque>
#include <vector>

#include "damage_clusters/levels/levels.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::Testing {

/// Fragments that are plain cubes, in a block centred on the origin, with the root of their cluster
/// tree. The cubes of a single layer have four sides and count as a lattice, like tetrahedra.
class CubeGrid {
public:
    CubeGrid(int countX, int countY, int countZ = 1, float cubeSize = 5)
        : counts_{countX, countY, countZ} {
        const VNPoint3 size = VNPoint3(countX, countY, countZ) * cubeSize;
        gizmoTM.setScale(size);
        for (int id = 0; id < countX * countY * countZ; ++id) {
            const auto [x, y, z] = placeOf(id);
            const VNPoint3 corner = VNPoint3(x, y, z) * cubeSize - size * 0.5f;
            elements.push_back(&cubes_.emplace_back(*this, id, corner, cubeSize));
        }
        root.addCluster().setElements(elements);
    }

    VNShatter::BuildContext context() { return {elements, counts_[2] == 1, progress}; }
    VNShatter::ClusterLevel& level(int kinds) { return root.findOrCreateLevel(kinds); }

    /// Adds the level of `kind` below the root, with two clusters: x < 0 and x > 0.
    VNShatter::ClusterLevel& addLeftAndRight(int kind) {
        VNShatter::ClusterLevel& halves = level(kind);
        const std::array sides{&halves.addCluster(), &halves.addCluster()};
        for (auto* cube : elements) sides[cube->center().x > 0]->addElement(cube);
        return halves;
    }

private:
    using Place = std::array<int, 3>;

    class Cube final : public VNShatter::ShatterElement {
    public:
        Cube(const CubeGrid& grid, int id, const VNPoint3& corner, float size)
            : ShatterElement(id), grid_(grid) {
            VNMesh diagonal(ContentFaces);
            diagonal.addVertex(corner);
            diagonal.addVertex(corner + VNPoint3(size));
            diagonal.faces.emplace_back(0, 1, 1).shatterData() = {.elementId = id,
                                                                  .elementSide = 0};
            setFaces(0, 1, diagonal);
        }

        int neighbourCount() const override { return grid_.counts_[2] == 1 ? 4 : 6; }
        ShatterElement* neighbour(int side) const override {
            Place place = grid_.placeOf(id());
            place[side / 2] += side % 2 ? 1 : -1;
            return grid_.at(place);
        }
        void buildHull(const VNMatrix4&, VNShatter::ElementHull&) const override {}
        VNShatter::MeshExtent meshExtent() const override { return {}; }
        void appendToMesh(VNMesh&, VNShatter::MeshExtent, int, const VNMatrix4&) const override {}

    private:
        const CubeGrid& grid_;
    };

    Place placeOf(int id) const {
        return {id % counts_[0], id / counts_[0] % counts_[1], id / (counts_[0] * counts_[1])};
    }
    VNShatter::ShatterElement* at(const Place& place) const {
        for (int axis = 0; axis < 3; ++axis) {
            if (place[axis] < 0 || place[axis] >= counts_[axis]) return nullptr;
        }
        return elements[place[0] + counts_[0] * (place[1] + counts_[1] * place[2])];
    }

    bool countCancelCheck() {
        ++cancelChecks;
        return false;
    }

    Place counts_;
    std::deque<Cube> cubes_;

public:
    VNShatter::ElementGroup elements;
    VNShatter::ClusterLevel root;  ///< After the cubes, so that it goes before them.
    VNMatrix4 gizmoTM;             ///< Encloses the block.
    int cancelChecks = 0;  ///< How often the builders asked `progress`, which never cancels.
    VNShatter::Progress progress{{}, [this] { return countCancelCheck(); }};
};

}  // namespace Vitrane::Testing
