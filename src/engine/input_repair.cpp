#include "engine/input_repair.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/progress.h"
#include "geometry/cutting/workspaces.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/mesh/orientation.h"
#include "geometry/parallel.h"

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

/// Keeps the first of the faces that have the same corners in the same winding. Their cuts cannot
/// be told apart and tidied, so each plane would double the faces that the last one left.
void dropRepeatedFaces(VNMesh& mesh) {
    mesh.buildEdges();
    const bool twoFacesPerEdge = 3 * mesh.faces.size() == 2 * mesh.edges.size();
    if (twoFacesPerEdge) return;

    std::vector<std::pair<std::array<int, 3>, int>> cornersAndFace;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        std::array<int, 3>& corners = cornersAndFace.emplace_back(mesh.face(f).v, f).first;
        std::ranges::rotate(corners, std::ranges::min_element(corners));
    }
    guardedSort(cornersAndFace, std::less());
    VNBitSet repeated(mesh.numFaces());
    for (std::size_t i = 1; i < cornersAndFace.size(); ++i) {
        const auto& [corners, face] = cornersAndFace[i];
        repeated[face] = corners == cornersAndFace[i - 1].first;
    }
    if (repeated.any()) mesh.deleteFacesAndOrphans(repeated);
}

/// The signed volume that faces bound, and their area.
struct VolumeAndArea {
    double volume = 0;
    double area = 0;
};

}  // namespace

bool isUsableInput(const VNMesh& mesh) {
    return mesh.numFaces() > 0 &&
           std::ranges::all_of(mesh.vertices, &VNPoint3::isFinite, &VNVertex::pos);
}

float absoluteTolerance(const VNMesh& mesh, float relativeError) {
    constexpr float none = std::numeric_limits<float>::max();
    // The least of lengths is the same in any order, so the faces may be shared out.
    const auto addFace = [&](float& shortest, int f) {
        const auto [a, b, c] = mesh.cornerPositions(mesh.face(f));
        for (const VNPoint3& edge : {b - a, c - b, a - c}) {
            if (const float length = edge.length(); length > 0) {
                shortest = std::min(shortest, length);
            }
        }
    };
    const auto join = [](float& shortest, float other) { shortest = std::min(shortest, other); };
    const float shortest = guardedReduce(0, mesh.numFaces(), none, addFace, join);
    return shortest == none ? std::numeric_limits<float>::min() : shortest * relativeError;
}

Repair repairInput(VNMesh& mesh, const RepairParams& params, Progress& progress) {
    if (!params.orient) return Repair::Closed;
    const std::function<bool()> cancelled = [&] { return progress.isCancelled(); };
    if (params.weld) {
        dropRepeatedFaces(mesh);
        const VNBitSet border = borderVertices(mesh);
        if (cancelled()) return Repair::Cancelled;
        if (border.any() && mesh.weldByDistance(border, params.weldThreshold)) {
            dropCollapsedFaces(mesh);
            dropRepeatedFaces(mesh);
            if (mesh.numFaces() == 0) return Repair::Failed;
        }
        if (cancelled()) return Repair::Cancelled;
    }
    const VNOrientation orientation = orientShells(mesh, {.cancelled = cancelled});
    if (orientation.cancelled) return Repair::Cancelled;
    if (orientation.ambiguous) return Repair::Failed;
    if (orientation.closed) return Repair::Closed;
    if (!params.cap) return Repair::Failed;
    // The caps wind as their rims do, so a shell that only they close may still face inward. Each
    // sheet parted at a crowded edge is capped on its own: a cap across two that lie within the
    // tolerance of one plane would close the sliver between them and drop their inner sides.
    const Tolerances tolerances{.length = absoluteTolerance(mesh, params.relativeError),
                                .angle = params.relativeError};
    mesh.buildEdges();
    CapWorkspace workspace;
    const bool capped = mesh.capPlanes({.keep = ContentAttributes,
                                        .partOfVertex = orientation.partOfVertex,
                                        .cancelled = cancelled},
                                       tolerances, workspace);
    if (cancelled()) return Repair::Cancelled;
    if (!capped) return Repair::Failed;
    const VNOrientation reoriented =
        orientShells(mesh, {.partSheets = false, .cancelled = cancelled});
    if (reoriented.cancelled) return Repair::Cancelled;
    return reoriented.closed ? Repair::Closed : Repair::Failed;
}

bool boundsVolume(const VNMesh& mesh, float tolerance) {
    if (mesh.numVertices() == 0) return false;
    // Measured from a point of the mesh, in double precision: far from the origin, the volumes of
    // the cones to it would hide a thin solid in their rounding.
    const Point3d origin = mesh.position(0);
    const auto addFace = [&](VolumeAndArea& sum, int f) {
        const VNFace& face = mesh.face(f);
        if (face.isDeleted()) return;
        const Point3d a = Point3d(mesh.position(face.v[0])) - origin;
        const Point3d b = Point3d(mesh.position(face.v[1])) - origin;
        const Point3d c = Point3d(mesh.position(face.v[2])) - origin;
        sum.volume += a.dot(b.cross(c)) / 6;
        sum.area += areaVector(a, b, c).length() / 2;
    };
    const auto join = [](VolumeAndArea& sum, VolumeAndArea&& other) {
        sum.volume += other.volume;
        sum.area += other.area;
    };
    const VolumeAndArea total = guardedReduce(0, mesh.numFaces(), VolumeAndArea{}, addFace, join);
    return total.volume > total.area * tolerance;
}

}  // namespace Vitrane::VNShatter
