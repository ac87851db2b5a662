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
/// centred on the origin, with every vertex raised along z. Being a height field, it tells a point's
/// side in constant time. Beyond the grid it goes on at the height of its border.
class PlaneCutter {
public:
    /// The height of the grid vertex at (x, y, 0). Called from many threads at once.
    using Relief = std::function<float(const VNPoint3&)>;

    static constexpr float usualCellSize = 5;
    static constexpr int maxCellsPerSide = 512;

    /// Covers at least `width` by `height` with square cells. They shrink to fit a narrow grid and
    /// widen to keep a large one within `maxCellsPerSide`. Empty when the grid would have no extent.
    static std::optional<PlaneCutter> buildNoisyGrid(float width, float height,
                                                     const Relief& relief);

    /// Puts the surface into the frame of the fragments. False when `transform` is singular.
    bool place(const VNMatrix4& transform);

    /// +1 for a point on or below the surface, -1 for one above it.
    int side(const VNPoint3& point) const;
    /// Whether the box has corners on both sides.
    bool crosses(const VNBBox& box) const;
    /// Of the vertices, in the surface's own frame.
    float meanHeight() const;

    int cellsX() const { return cellsX_; }
    int cellsY() const { return cellsY_; }

private:
    PlaneCutter(float width, float height);
    void raise(const Relief& relief);
    float heightAt(float x, float y) const;

    float cellSize_;
    int cellsX_, cellsY_;
    VNPoint2 firstVertex_;
    std::vector<float> heights_;  ///< Row by row.
    float lowest_ = 0, highest_ = 0;
    VNMatrix4 toOwnFrame_;
};

}  // namespace Vitrane::VNShatter
