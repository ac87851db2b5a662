#pragma once

#include <span>
#include <vector>

#include "engine/element.h"

/// Dents and scratches: the kinds of damage that start at a fragment of the surface and grow from
/// neighbour to neighbour. Lengths are scene units, measured between the centres of fragments.
namespace Vitrane::VNShatter {

/// What dents and scratches have in common.
struct MarkParams {
    int count = 0;  ///< Fewer are made when the candidates run out.
    int seed = 0;
    float variation = 0;       ///< How much the sizes of the marks differ, in percent.
    bool onlySurface = false;  ///< Grow through cut fragments only.
};

/// A dent grows breadth first until it meets a fragment farther from its start than its radius.
struct ParallelDamageChunksProc {
    ElementSpan elements;
    MarkParams marks;
    float size = 0;  ///< The mean radius.

    /// Draws the starts among `candidates`. Gives the ids of all dented elements, ascending.
    std::vector<int> run(std::span<const int> candidates) const;
};

/// A scratch walks in a random direction, and is widened like a dent around each of its steps.
struct ParallelDamageScratchesProc {
    ElementSpan elements;
    MarkParams marks;
    float length = 0;
    float width = 0;
    float bend = 0;  ///< From 0, as straight as the fragments allow, to 1, any step will do.

    /// Draws the starts among `candidates`. Gives the ids of all scratched elements, ascending.
    std::vector<int> run(std::span<const int> candidates) const;
};

}  // namespace Vitrane::VNShatter
