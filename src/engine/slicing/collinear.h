#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/slicing/face_likeness.h"
#include "geometry/cutting/polygon.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Removes vertices that carry no shape, and refills their place with fewer faces.
///
/// The new faces have exactly the border of the old ones, so a closed mesh stays closed. A vertex
/// stays where its removal would fold a face, move the surface by more than the tolerance or change
/// the attributes of any point. What goes is only flagged; compact afterwards. One object serves
/// one thread, and keeps its storage from mesh to mesh.
class CollinearCleaner {
public:
    /// The faces to be cleaned are inner ones, or name their face in `source`.
    CollinearCleaner(const VNMesh& source, const Tolerances& tolerances)
        : source_(source), tolerances_(tolerances) {}

    /// For a mesh just sliced, whose new records begin at `firstVertex` and `firstFace`: removes
    /// the vertices that the cut made on diagonals inside one source face or one cap. Leaves the
    /// visibility of the new faces' edges undefined.
    void straightenBorder(VNMesh& mesh, int firstVertex, int firstFace);

    /// For a finished fragment: removes the vertices inside flat regions and on straight creases.
    /// Visible edges stay straight and visible.
    void removeCollinearVertices(VNMesh& mesh);

private:
    /// A face at a vertex v, as the triangle (v, from, to).
    struct Wedge {
        int from, to;
        VNFaceCorner at;
    };
    using Wedges = std::span<const Wedge>;
    enum class FanShape { Irregular, Open, Closed };

    void listCorners(VNMesh& mesh, int firstVertex, int firstFace);
    std::span<const VNFaceCorner> cornersAt(int vertex) const {
        return corners_[vertex - firstVertex_];
    }
    /// Puts the live faces at a vertex into `fan_`, in order around it.
    FanShape gatherFan(int vertex);
    double distanceToLine(int vertex, int a, int b) const;
    /// Appends copies of face `model` that fill the polygon outside the wedges; they must form a
    /// chain. False, with nothing appended, when the copies would fold and are not `forced`.
    bool refill(Wedges wedges, int model, bool forced);

    void removeRun(int firstVertex);

    bool removeVertex(int vertex);
    /// Turns the fan to start at one end of a straight line through the vertex that runs along all
    /// of its creases, and gives the wedge that starts at the other end.
    std::optional<int> findLine(int vertex, FanShape shape);
    bool isStraight(int vertex, int a, int b) const;
    bool isSpokeVisible(const VNFaceCorner& at) const;
    bool areAlike(int face, int other) const;
    float sourceArea(int face) const;
    /// Whether the source face is no wider than the tolerance.
    bool isOfNeedle(int face) const;
    bool refillSide(Wedges wedges, bool lineVisible);
    /// The face that lies back to back with a new one, or -1.
    int findTwin(int face) const;
    /// Lists the corners of a new face. With a twin it encloses nothing, and both go.
    void registerFace(int face);

    const VNMesh& source_;
    Tolerances tolerances_;

    VNMesh* mesh_ = nullptr;
    int firstVertex_ = 0;
    VNVertexLists<VNFaceCorner> corners_;  ///< Of the vertices from `firstVertex_` on.
    std::vector<Wedge> unordered_;
    std::vector<Wedge> fan_;
    std::vector<VNPolyPoint> polygon_;

    /// A vertex of the border whose faces are all of one source face or cap.
    struct BorderVertex {
        int firstWedge = 0;  ///< In `borderWedges_`.
        int wedgeCount = 0;  ///< Zero for any other vertex.
    };
    std::vector<BorderVertex> border_;
    std::vector<Wedge> borderWedges_;
    std::vector<int> run_;
};

}  // namespace Vitrane::VNShatter
