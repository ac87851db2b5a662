#include "geometry/mesh/orientation.h"

#include <optional>
#include <utility>
#include <vector>

#include "geometry/mesh/mesh.h"
#include "geometry/mesh/shells.h"
#include "geometry/parallel.h"

// Shells are found by breadth-first search over the edges of two faces, then joined where sheets
// close one another at crowded edges; their nesting decides which way each faces; the crowded edges
// are then parted between the faces that hold solid between them.

namespace Vitrane {
namespace {

using namespace Orienting;

/// Reverses the face's winding, with its sides' flags and its corners in the attributes.
void turnFace(VNMesh& mesh, int f) {
    VNFace& face = mesh.face(f);
    std::swap(face.v[1], face.v[2]);
    std::swap(face.e[0], face.e[2]);
    // Side 0 now runs along the old side 2 and side 2 along the old side 0; side 1 stays.
    for (const std::uint32_t bit : {FaceEdgeVisible, FaceEdgeSelected}) {
        const bool first = face.flags & bit, last = face.flags & (bit << 2);
        setFlags(face.flags, bit, last);
        setFlags(face.flags, bit << 2, first);
    }
    const auto turnCorners = [f](std::vector<VNTVFace>& faces) {
        if (f < std::ssize(faces)) std::swap(faces[f][1], faces[f][2]);
    };
    for (auto& [channel, map] : mesh.mapChannels) turnCorners(map.faces);
    turnCorners(mesh.normals.faces);
}

}  // namespace

VNOrientation orientShells(VNMesh& mesh, const VNOrientOptions& options) {
    // The edges of a closed mesh whose faces agree tell so at once; others need the sides gathered.
    std::optional<std::vector<Neighbour>> neighbours = neighboursAcrossClosedEdges(mesh);
    const EdgeRuns edges = neighbours ? EdgeRuns() : gatherEdges(mesh);
    if (!neighbours && isConsistentlyClosed(edges)) {
        neighbours = neighboursBySide(mesh.numFaces(), edges);
    }
    Shells shells;
    VNOrientation result;
    const auto faceOut = [&](std::span<const char> open) {
        result.cancelled = !faceOutOfSolid(mesh, shells, open, options.cancelled);
        return !result.cancelled;
    };
    if (neighbours) {
        // Every shell is closed and its faces agree already: no sheets to join, none to part.
        shells = joinFaces(mesh, *neighbours);
        if (!faceOut(std::vector<char>(shells.count(), 0))) return result;
        result.closed = true;
    } else {
        const AngleOrders orders = orderAboutCrowdedEdges(mesh, edges);
        shells = findShells(mesh, edges, orders);
        const std::vector<char> open =
            openGroups(edges, shells, shells.count(), [](int shell) { return shell; });
        if (!faceOut(open)) return result;
        result.closed = isBalanced(edges, [&](const Side& side) { return shells.rises(side); });
        if (!result.closed && isBalanced(edges, [](const Side& side) { return side.rising; })) {
            // Solids that touch along an edge bound their volume as they stand; the sheets told
            // apart at such edges were turned against one another. Each solid keeps its faces as
            // they run, and only a whole one turns, to face out of its material.
            shells = joinTouchingFaces(mesh, edges);
            if (!faceOut(std::vector<char>(shells.count(), 0))) return result;
            result.closed = true;
        } else if (options.partSheets) {
            // The sides name corners as they were before the turns.
            const Parting parting = splitCrowdedEdges(mesh, edges, orders, shells, open);
            result.splitEdges = parting.crowdedEdges;
            result.ambiguous = parting.ambiguous;
            if (parting.crowdedEdges > 0) result.partOfVertex = partsOfPartedSheets(mesh, edges);
        }
    }
    // Each turn touches its own face's records alone.
    const auto turn = [&](int& turned, int f) {
        if (!shells.turned[f]) return;
        turnFace(mesh, f);
        ++turned;
    };
    const auto add = [](int& total, int block) { total += block; };
    result.turnedFaces = guardedReduce(0, mesh.numFaces(), 0, turn, add);
    if (result.changed()) mesh.invalidate(ContentTopology | ContentSpatial);
    return result;
}

}  // namespace Vitrane
