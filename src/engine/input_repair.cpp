#include "engine/input_repair.h"

#include <algorithm>
#include <limits>

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {
namespace {

/// The ends of the open edges.
VNBitSet borderVertices(VNMesh& mesh) {
    mesh.buildEdges();
    VNBitSet vertices(mesh.numVertices());
    VNBitSet edges(mesh.numEdges());
    mesh.findOpenEdges(vertices, edges);
    return vertices;
}

void dropCollapsedFaces(VNMesh& mesh) {
    mesh.deleteFacesAndOrphans(
        bitsWhere(mesh.numFaces(), [&](int f) { return mesh.face(f).isCollapsed(); }));
}

}  // namespace

bool isUsableInput(const VNMesh& mesh) {
    return mesh.numFaces() > 0 &&
           std::ranges::all_of(mesh.vertices, &VNPoint3::isFinite, &VNVertex::pos);
}

float absoluteTolerance(const VNMesh& mesh, float relativeError) {
    constexpr float none = std::numeric_limits<float>::max();
    float shortest = none;
    for (const VNFace& face : mesh.faces) {
        const auto [a, b, c] = mesh.cornerPositions(face);
        for (const VNPoint3& edge : {b - a, c - b, a - c}) {
            if (const float length = edge.length(); length > 0) {
                shortest = std::min(shortest, length);
            }
        }
    }
    return shortest == none ? std::numeric_limits<float>::min() : shortest * relativeError;
}

bool repairInput(VNMesh& mesh, const RepairParams& params) {
    if (!params.weld && !params.cap) return true;
    const VNBitSet border = borderVertices(mesh);
    if (border.none()) return true;

    const float tolerance = absoluteTolerance(mesh, params.relativeError);
    if (params.weld && mesh.weldByDistance(border, params.weldThreshold)) {
        dropCollapsedFaces(mesh);
        if (mesh.numFaces() == 0) return false;
        if (!params.cap || borderVertices(mesh).none()) return true;
    }
    return params.cap &&
           mesh.capPlanes({.keep = ContentAttributes}, tolerance, params.relativeError);
}

}  // namespace Vitrane::VNShatter
