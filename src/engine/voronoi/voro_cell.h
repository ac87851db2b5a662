#pragma once

#include <span>
#include <vector>

#include "engine/element_list.h"
#include "geometry/maths/precise.h"

namespace Vitrane::VNShatter {

struct CellFace {
    int firstCorner = 0;  ///< Into the cell's corner list.
    int cornerCount = 0;
    /// The seed on the other side, or -1 to -6 for the walls at low x, high x, low y and so on.
    int across = -1;
    /// The cell across has this face too. A face of next to no area may be known to only one.
    bool shared = false;
};

/// A convex polyhedron in the frame of the seeds; empty for a seed that has no cell.
struct CellShape {
    Point3d seed;
    std::vector<VNPoint3> vertices;
    std::vector<int> corners;  ///< Face after face, the vertices around it, winding inwards.
    std::vector<CellFace> faces;

    std::span<const int> cornersOf(const CellFace& face) const {
        return std::span(corners).subspan(face.firstCorner, face.cornerCount);
    }
};

/// The part of the bounds that is nearer to one seed point than to any other.
class VoroCell final : public ShatterElement {
public:
    /// `id` is the index of the seed.
    VoroCell(int id, CellShape shape) : ShatterElement(id), shape_(std::move(shape)) {}

    const CellShape& shape() const { return shape_; }

    int neighbourCount() const override { return static_cast<int>(shape_.faces.size()); }
    ShatterElement* neighbour(int side) const override;
    void buildHull(const VNMatrix4& toMesh, ElementHull& hull) const override;
    MeshExtent meshExtent() const override;
    void appendToMesh(VNMesh& mesh, MeshExtent at, int materialId,
                      const VNMatrix4& toMesh) const override;

private:
    friend class ElementList<VoroCell>;

    CellShape shape_;
    VoroCell* siblings_ = nullptr;
};

}  // namespace Vitrane::VNShatter
