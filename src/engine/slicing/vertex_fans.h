#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/slicing/collinear.h"
#include "geometry/cutting/polygon.h"
#include "geometry/cutting/workspaces.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// A face at a vertex v, as the triangle (v, from, to).
struct Wedge {
    int from, to;
    VNFaceCorner at;
};
using Wedges = std::span<const Wedge>;

enum class FanShape { Irregular, Open, Closed };

/// The faces around the vertices of a mesh, gathered one vertex at a time into a fan in order
/// around it, and the refill of a fan's place with fewer faces. Keeps its storage from mesh to
/// mesh.
class VertexFans {
public:
    VertexFans(const VNMesh& source, const Tolerances& tolerances)
        : source_(source), tolerances_(tolerances) {}

    const VNMesh& source() const { return source_; }
    const Tolerances& tolerances() const { return tolerances_; }
    VNMesh& mesh() const { return *mesh_; }
    int firstVertex() const { return firstVertex_; }

    /// Lists, for the vertices from `firstVertex` on, their corners in the live faces from
    /// `firstFace` on.
    void listCorners(VNMesh& mesh, int firstVertex, int firstFace);
    std::span<const VNFaceCorner> cornersAt(int vertex) const {
        return corners_[vertex - firstVertex_];
    }
    void addCorner(int vertex, const VNFaceCorner& at) { corners_.add(vertex - firstVertex_, at); }
    void dropDeletedCorners(int vertex);

    /// Puts the live faces at a vertex into `fan()`, in order around it. An open fan starts at
    /// the wedge that follows no other; a closed one at the first corner listed.
    FanShape gather(int vertex);
    std::vector<Wedge>& fan() { return fan_; }

    double distanceToLine(int vertex, int a, int b) const;
    /// Appends copies of face `model` that fill the polygon outside the wedges; they must form a
    /// chain. False, with nothing appended, when the copies would fold and are not `forced`.
    bool refill(Wedges wedges, int model, bool forced);

private:
    /// The index of the wedge that starts at `vertex`, or -1.
    int startingAt(int vertex) const;

    const VNMesh& source_;
    Tolerances tolerances_;

    VNMesh* mesh_ = nullptr;
    int firstVertex_ = 0;
    VNVertexLists<VNFaceCorner> corners_;  ///< Of the vertices from `firstVertex_` on.
    std::vector<Wedge> unordered_;
    /// The wedges of `unordered_` as (from, index), sorted by `from`.
    std::vector<std::pair<int, int>> starts_;
    std::vector<char> followed_;  ///< Whether a wedge of `unordered_` follows another.
    std::vector<Wedge> fan_;
    std::vector<VNPolyPoint> polygon_;
    TriangulationWorkspace triangulation_;
};

/// The storage that the cleaning keeps from mesh to mesh.
struct CollinearCleaner::Workspace {
    /// A vertex of a cut's border whose faces are all of one source face or cap.
    struct BorderVertex {
        int firstWedge = 0;  ///< In `borderWedges`.
        int wedgeCount = 0;  ///< Zero for any other vertex.
    };

    VertexFans fans;
    std::vector<BorderVertex> border;  ///< Of the vertices from the first new one on.
    std::vector<Wedge> borderWedges;
    std::vector<Wedge> runWedges;
    std::vector<int> run;
};

}  // namespace Vitrane::VNShatter
