#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/maths/bbox.h"
#include "geometry/maths/matrix.h"

namespace Vitrane::VNShatter {

/// In radians.
inline constexpr float oneDegree = 0.017453292f;

/// A rough surface that divides space in two: a grid of triangles in the xy plane of its own frame,
/// centred on the origin, with every vertex raised along z. Being a height field, it tells the side
/// of a point in constant time. Beyond the grid it goes on at the height of its border.
///
/// A large grid has far more vertices than a cut has fragments, so it only surveys a sample of them
/// and works out the others when they are needed.
class PlaneCutter {
public:
    /// The height of the grid vertex at (x, y, 0). Called on many threads, for as long as the
    /// cutter lives.
    using Relief = std::function<float(const VNPoint3&)>;

    static constexpr float usualCellSize = 5;
    static constexpr int maxCellsPerSide = 512;

    /// Covers at least `width` by `height` with square cells. They shrink to fit a narrow grid and
    /// widen to keep a large one within `maxCellsPerSide`. Empty for a grid without extent.
    static std::optional<PlaneCutter> buildNoisyGrid(float width, float height, Relief relief);

    /// Puts the surface into the frame of the fragments. False when `transform` is singular.
    bool place(const VNMatrix4& transform);

    /// +1 for a point on or below the surface, -1 for one above it.
    int side(const VNPoint3& point) const;
    /// Whether the box has corners on both sides.
    bool crosses(const VNBBox& box) const;
    /// Of the surveyed vertices, in the surface's own frame.
    float meanHeight() const;

    int cellsX() const { return cellsX_; }
    int cellsY() const { return cellsY_; }

private:
    PlaneCutter(float width, float height, Relief relief);
    void survey();
    float reliefAt(int column, int row) const;
    float vertexHeight(int column, int row) const;
    float heightAt(float x, float y) const;

    Relief relief_;
    float cellSize_;
    int cellsX_, cellsY_;
    VNPoint2 firstVertex_;
    std::vector<float> surveyed_;  ///< Heights, row by row.
    bool surveyedAll_ = false;
    float lowest_ = 0, highest_ = 0;  ///< A slab that holds the whole surface.
    VNMatrix4 toOwnFrame_;
};

}  // namespace Vitrane::VNShatter
