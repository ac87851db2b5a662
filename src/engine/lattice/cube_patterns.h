#pragma once

#include <array>
#include <span>

#include "engine/bridge/param_ids.h"

/// The two ways to fill space with cubes of tetrahedra. Positions are whole numbers of steps, so
/// that every cube which holds a point gives it the same coordinates.
namespace Vitrane::VNShatter {

using GridPoint = std::array<int, 3>;
/// The slots of a cube that are the corners 0 to 3 of a tetrahedron, whose determinant is negative.
using TetraSlots = std::array<int, 4>;

/// An odd cube is an even one after a quarter turn, so that the diagonals of their faces match.
inline constexpr GridPoint evenCubeSlots[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                              {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
inline constexpr GridPoint oddCubeSlots[] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                             {1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
inline constexpr TetraSlots TetraPattern5[] = {
    {0, 5, 7, 4}, {7, 5, 2, 6}, {0, 7, 2, 3}, {0, 2, 5, 1}, {2, 5, 7, 0}};

inline constexpr GridPoint shearedCubeSlots[] = {{0, 1, 3}, {1, 3, 2}, {0, 5, 3}, {0, 4, 7},
                                                 {1, 2, 6}, {0, 0, 7}, {4, 0, 1}, {5, 2, 0},
                                                 {4, 4, 1}, {5, 5, 4}, {4, 3, 5}, {5, 1, 4}};
inline constexpr TetraSlots TetraPattern12[] = {
    {0, 4, 11, 5}, {0, 11, 7, 6}, {4, 11, 10, 1}, {0, 4, 1, 11}, {1, 4, 3, 10}, {7, 8, 10, 1},
    {10, 9, 3, 2}, {8, 9, 10, 2}, {1, 3, 2, 10},  {1, 2, 8, 10}, {0, 1, 7, 11}, {7, 10, 11, 1}};

constexpr bool isOddCube(const GridPoint& cube) {
    return (cube[0] + cube[1] + cube[2]) % 2 != 0;
}

struct CubePattern {
    GridPoint stepsPerCell;
    std::array<GridPoint, 3> strides;  ///< From a cube to the next along x, y and z.
    std::span<const GridPoint> evenSlots, oddSlots;
    std::span<const TetraSlots> tetrahedra;
    float jitter;  ///< How far full noise moves a node, in cells.

    constexpr std::span<const GridPoint> slots(const GridPoint& cube) const {
        return isOddCube(cube) ? oddSlots : evenSlots;
    }

    /// The point `local` of a cube; by default the corner from which its slots are measured.
    constexpr GridPoint latticeCorner(const GridPoint& cube, GridPoint local = {}) const {
        for (int axis = 0; axis < 3; ++axis) {
            for (int i = 0; i < 3; ++i) local[i] += cube[axis] * strides[axis][i];
        }
        return local;
    }
};

constexpr CubePattern patternOf(TetraType type) {
    if (type == TetraType::Twelve) {
        return {.stepsPerCell = {5, 5, 7},
                .strides = {{{4, -1, -2}, {0, 4, 0}, {0, -1, 4}}},
                .evenSlots = shearedCubeSlots,
                .oddSlots = shearedCubeSlots,
                .tetrahedra = TetraPattern12,
                .jitter = 0.2f};
    }
    return {.stepsPerCell = {1, 1, 1},
            .strides = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
            .evenSlots = evenCubeSlots,
            .oddSlots = oddCubeSlots,
            .tetrahedra = TetraPattern5,
            .jitter = 0.25f};
}

}  // namespace Vitrane::VNShatter
