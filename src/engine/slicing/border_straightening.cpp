#include <algorithm>

#include "engine/slicing/collinear.h"
#include "engine/slicing/vertex_fans.h"

namespace Vitrane::VNShatter {
namespace {

/// Removes the runs of vertices that a cut made inside one source face or one cap.
class BorderStraightener {
public:
    explicit BorderStraightener(CollinearCleaner::Workspace& workspace)
        : fans_(workspace.fans),
          border_(workspace.border),
          borderWedges_(workspace.borderWedges),
          runWedges_(workspace.runWedges),
          run_(workspace.run) {}

    void straighten(VNMesh& mesh, int firstVertex, int firstFace);

private:
    using BorderVertex = CollinearCleaner::Workspace::BorderVertex;

    void removeRun(int firstVertex);
    /// Whether the source face is no wider than the tolerance.
    bool isOfNeedle(int face) const;

    VertexFans& fans_;
    std::vector<BorderVertex>& border_;
    std::vector<Wedge>& borderWedges_;
    std::vector<Wedge>& runWedges_;
    std::vector<int>& run_;
};

void BorderStraightener::straighten(VNMesh& mesh, int firstVertex, int firstFace) {
    fans_.listCorners(mesh, firstVertex, firstFace);
    border_.assign(mesh.numVertices() - firstVertex, {});
    borderWedges_.clear();
    for (int v = firstVertex; v < mesh.numVertices(); ++v) {
        const auto corners = fans_.cornersAt(v);
        const auto hasOtherData = [&](const VNFaceCorner& at) {
            return mesh.face(at.face).shatterData() != mesh.face(corners[0].face).shatterData();
        };
        if (std::ranges::any_of(corners, hasOtherData) || fans_.gather(v) != FanShape::Open) {
            continue;
        }
        const std::vector<Wedge>& fan = fans_.fan();
        border_[v - firstVertex] = {static_cast<int>(borderWedges_.size()),
                                    static_cast<int>(fan.size())};
        borderWedges_.insert(borderWedges_.end(), fan.begin(), fan.end());
    }

    // Such vertices come in runs, and a cut across a large cap makes a long one. Each run is
    // removed at once, starting from the vertex that has no other before it.
    for (int v = firstVertex; v < mesh.numVertices(); ++v) {
        const BorderVertex& vertex = border_[v - firstVertex];
        if (vertex.wedgeCount == 0) continue;
        const int before = borderWedges_[vertex.firstWedge].from - firstVertex;
        if (before < 0 || border_[before].wedgeCount == 0) removeRun(v);
    }
}

void BorderStraightener::removeRun(int firstVertex) {
    // The face between two vertices of the run is in both fans and has no side on the rim.
    const int firstNew = fans_.firstVertex();
    runWedges_.clear();
    run_.clear();
    int v = firstVertex;
    while (v >= firstNew && border_[v - firstNew].wedgeCount > 0) {
        const auto [firstWedge, wedgeCount] = border_[v - firstNew];
        const Wedges wedges = Wedges(borderWedges_).subspan(firstWedge, wedgeCount);
        if (!run_.empty()) {
            if (wedges.front().at.face != runWedges_.back().at.face) return;
            runWedges_.back().to = runWedges_.back().from;
        }
        runWedges_.insert(runWedges_.end(), wedges.begin() + !run_.empty(), wedges.end());
        run_.push_back(v);
        v = wedges.back().to;
    }

    // A cap is flat and unfolded unless the input is faulty. Its runs go even then, or every cut
    // would multiply the faces that the last one left.
    VNMesh& mesh = fans_.mesh();
    const int a = runWedges_.front().from, b = v, model = runWedges_.front().at.face;
    const bool forced = mesh.face(model).isInner();
    const auto isOnLine = [&](int vertex) {
        // Where a face meets the plane at a flat angle, the errors across it grow along the cut.
        constexpr double obliqueness = 16;
        return fans_.distanceToLine(vertex, a, b) <= obliqueness * fans_.tolerances().length;
    };
    if (a == b || !(forced || std::ranges::all_of(run_, isOnLine))) return;
    // The same goes for the parts of a needle, which have no area to judge a refill by.
    if (!fans_.refill(runWedges_, model, forced || isOfNeedle(model))) return;
    for (const Wedge& wedge : runWedges_) mesh.face(wedge.at.face).setDeleted();
    for (const int vertex : run_) mesh.vertex(vertex).setDeleted();
}

bool BorderStraightener::isOfNeedle(int face) const {
    const int source = fans_.mesh().face(face).shatterData().sourceFace;
    if (source < 0) return false;
    const VNMesh& sourceMesh = fans_.source();
    const auto [a, b, c] = sourceMesh.cornerPositions(sourceMesh.face(source));
    const double reach = std::max((b - a).lengthSquared(), (c - a).lengthSquared());
    const double width = fans_.tolerances().length;
    return areaVector(a, b, c).lengthSquared() <= reach * width * width;
}

}  // namespace

void CollinearCleaner::straightenBorder(VNMesh& mesh, int firstVertex, int firstFace) {
    BorderStraightener(*workspace_).straighten(mesh, firstVertex, firstFace);
}

}  // namespace Vitrane::VNShatter
