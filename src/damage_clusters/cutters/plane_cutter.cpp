/*
 * Tells on which side of a bumpy height field a point lies. The constructor chooses the grid and
 * surveys its heights, which gives a slab around the surface; `place` then stores the way from the
 * fragments' frame into the surface's own. Queries go through that transform, are settled by the
 * slab where possible, and otherwise interpolate the height within one triangle.
 */
#include "damage_clusters/cutters/plane_cutter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "geometry/maths/random.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

constexpr int surveyedCellsPerSide = 48;

// The limit on the cell count wins over the other two sizes. For 5120 by 20, the usual size of 5
// would need 1024 cells, so the cells become 5120 / 512 = 10 wide and the grid has 512 by 2 of
// them.
float cellSizeFor(float width, float height) {
    const auto [narrow, wide] = std::minmax(width, height);
    return std::max(std::min(PlaneCutter::usualCellSize, narrow),
                    wide / PlaneCutter::maxCellsPerSide);
}

int cellsAlong(float length, float cellSize) {
    const int cells = static_cast<int>(std::ceil(length / cellSize));
    // Rounding in the division can push the count just past the limit, hence the upper bound.
    return std::clamp(cells, 1, PlaneCutter::maxCellsPerSide);
}

/// A place along one side of the grid.
struct GridPlace {
    int cell;
    float fraction;
};

GridPlace locate(float position, int cells) {
    clampFloat(position, 0, static_cast<float>(cells));
    // The far border belongs to the last cell: with 10 cells, position 10 gives cell 9 and
    // fraction 1, so no corner beyond the grid is read.
    const int cell = std::min(static_cast<int>(position), cells - 1);
    return {cell, position - static_cast<float>(cell)};
}

}  // namespace

std::optional<PlaneCutter> PlaneCutter::buildNoisyGrid(float width, float height, Relief relief) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(width > 0 && height > 0 && std::isfinite(width + height))) return std::nullopt;
    return PlaneCutter(width, height, std::move(relief));
}

// Members are initialised in the order of their declaration, and each step needs the one before:
// the cell size, then the counts, then the first vertex.
PlaneCutter::PlaneCutter(float width, float height, Relief relief)
    : relief_(std::move(relief)),
      cellSize_(cellSizeFor(width, height)),
      cellsX_(cellsAlong(width, cellSize_)),
      cellsY_(cellsAlong(height, cellSize_)),
      firstVertex_(-0.5f * cellSize_ * static_cast<float>(cellsX_),
                   -0.5f * cellSize_ * static_cast<float>(cellsY_)) {
    survey();
}

void PlaneCutter::survey() {
    const int stepsX = std::min(cellsX_, surveyedCellsPerSide);
    const int stepsY = std::min(cellsY_, surveyedCellsPerSide);
    surveyedAll_ = stepsX == cellsX_ && stepsY == cellsY_;
    surveyed_.resize((stepsX + 1) * (stepsY + 1));
    const auto surveyVertex = [&](int i) {
        // Spreads the samples from border to border. With 100 cells and 48 steps, the columns are
        // 0, 2, 4 and so on up to 48 * 100 / 48 = 100. With 48 cells or fewer each way, every
        // vertex is sampled, in the layout that `vertexHeight` reads.
        surveyed_[i] =
            reliefAt(i % (stepsX + 1) * cellsX_ / stepsX, i / (stepsX + 1) * cellsY_ / stepsY);
    };
    guardedParallelFor(0, std::ssize(surveyed_), surveyVertex, mediumGrain);

    // A sample misses the highest bumps, but not by as much as its whole range.
    const auto [lowest, highest] = std::ranges::minmax(surveyed_);
    const float margin = surveyedAll_ ? 0 : highest - lowest;
    lowest_ = lowest - margin;
    highest_ = highest + margin;
}

float PlaneCutter::reliefAt(int column, int row) const {
    return relief_({firstVertex_.x + static_cast<float>(column) * cellSize_,
                    firstVertex_.y + static_cast<float>(row) * cellSize_, 0});
}

float PlaneCutter::vertexHeight(int column, int row) const {
    return surveyedAll_ ? surveyed_[row * (cellsX_ + 1) + column] : reliefAt(column, row);
}

bool PlaneCutter::place(const VNMatrix4& transform) {
    toOwnFrame_ = transform;
    // The determinant is tested first, so a transform that is flat, nearly so or not finite is
    // refused before the inversion.
    return std::isnormal(transform.determinant()) && toOwnFrame_.invert();
}

float PlaneCutter::heightAt(float x, float y) const {
    const auto [column, fractionX] = locate((x - firstVertex_.x) / cellSize_, cellsX_);
    const auto [row, v] = locate((y - firstVertex_.y) / cellSize_, cellsY_);

    // The cells' diagonals alternate like a chessboard. Mirroring every other cell makes all of
    // them run from (0, 0) to (1, 1).
    const int mirrored = (column + row) % 2;
    const float u = mirrored ? 1 - fractionX : fractionX;
    const auto corner = [&](int du, int dv) {
        return vertexHeight(column + (du ^ mirrored), row + dv);
    };
    // Walks from (0, 0) along the longer offset and then across to (1, 1), staying in the triangle
    // that holds the point. With heights 0, 2 and 4 on the way, u = 0.75 and v = 0.25 give 0 +
    // 0.75 * 2 + 0.25 * 2 = 2.
    const float start = corner(0, 0);
    const float between = u > v ? corner(1, 0) : corner(0, 1);
    return start + std::max(u, v) * (between - start) + std::min(u, v) * (corner(1, 1) - between);
}

int PlaneCutter::side(const VNPoint3& point) const {
    const VNPoint3 own = toOwnFrame_.transformPoint(point);
    if (own.z < lowest_) return 1;
    if (own.z > highest_) return -1;
    return own.z <= heightAt(own.x, own.y) ? 1 : -1;
}

bool PlaneCutter::crosses(const VNBBox& box) const {
    // Most boxes lie clear of the slab.
    const VNPoint3 halfSize = box.size() * 0.5f;
    // `reach` is half the box's extent along the surface's z axis, however the box is turned.
    const float middle = toOwnFrame_.transformPoint(box.center()).z;
    float reach = 0;
    for (int axis = 0; axis < 3; ++axis) reach += halfSize[axis] * std::abs(toOwnFrame_[axis][2]);
    if (middle + reach < lowest_ || middle - reach > highest_) return false;

    const int firstSide = side(box.min);
    for (int corner = 1; corner < 8; ++corner) {
        const VNPoint3 point(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                             corner & 4 ? box.max.z : box.min.z);
        if (side(point) != firstSide) return true;
    }
    return false;
}

float PlaneCutter::meanHeight() const {
    const double sum = std::accumulate(surveyed_.begin(), surveyed_.end(), 0.0);
    return static_cast<float>(sum / static_cast<double>(surveyed_.size()));
}

}  // namespace Vitrane::VNShatter
