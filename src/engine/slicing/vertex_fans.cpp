/*
 * Orders the faces around a vertex into a fan and fills the outline of such wedges with new
 * triangles. The corner lists come first, since they also set the mesh and vertex offset that the
 * other steps rely on. Scratch vectors are members reused between calls, so a new gather may
 * overwrite the fan of the last one.
 */
#include "engine/slicing/vertex_fans.h"

#include <algorithm>

namespace Vitrane::VNShatter {

CollinearCleaner::CollinearCleaner(const VNMesh& source, const Tolerances& tolerances)
    : workspace_(std::make_unique<Workspace>(Workspace{.fans = VertexFans(source, tolerances)})) {}

// Defaulted here, where `Workspace` is a complete type, as deleting it through the unique pointer
// requires.
CollinearCleaner::~CollinearCleaner() = default;
CollinearCleaner::CollinearCleaner(CollinearCleaner&&) noexcept = default;

void VertexFans::listCorners(VNMesh& mesh, int firstVertex, int firstFace) {
    mesh_ = &mesh;
    firstVertex_ = firstVertex;
    const auto forEachCorner = [&](const auto& visit) {
        for (int f = firstFace; f < mesh.numFaces(); ++f) {
            if (mesh.face(f).isDeleted()) continue;
            for (int k = 0; k < 3; ++k) {
                if (const int list = mesh.face(f).v[k] - firstVertex; list >= 0) visit(list, f, k);
            }
        }
    };
    // The same walk runs twice, first to count each list and then to fill it, so the mesh must not
    // change in between.
    corners_.reset(mesh.numVertices() - firstVertex);
    forEachCorner([this](int list, int, int) { corners_.expect(list); });
    corners_.allocate();
    forEachCorner([this](int list, int face, int k) { corners_.add(list, {face, k}); });
}

void VertexFans::dropDeletedCorners(int vertex) {
    corners_.removeIf(vertex - firstVertex_,
                      [&](const VNFaceCorner& at) { return mesh_->face(at.face).isDeleted(); });
}

FanShape VertexFans::gather(int vertex) {
    unordered_.clear();
    for (const VNFaceCorner& at : cornersAt(vertex)) {
        const VNFace& face = mesh_->face(at.face);
        if (face.isDeleted()) continue;
        if (face.isCollapsed()) return FanShape::Irregular;
        unordered_.push_back(
            {face.v[nextCorner(at.corner)], face.v[previousCorner(at.corner)], at});
    }
    const int count = static_cast<int>(unordered_.size());
    if (count < 2) return FanShape::Irregular;

    // Each neighbour starts one wedge at most, so that the wedge after another is known.
    starts_.clear();
    for (int i = 0; i < count; ++i) starts_.emplace_back(unordered_[i].from, i);
    std::ranges::sort(starts_);
    const auto sameStart = [](const auto& a, const auto& b) { return a.first == b.first; };
    if (std::ranges::adjacent_find(starts_, sameStart) != starts_.end()) return FanShape::Irregular;

    // An open fan has one end, and starts at the wedge that follows no other.
    followed_.assign(count, false);
    // Counts the wedges that no other continues. Wedges (1,2), (2,3), (3,4) have one end, at 4;
    // with (4,1) added there is none. Two ends mean separate fans that meet only at this vertex.
    int ends = 0;
    for (const Wedge& wedge : unordered_) {
        const int next = startingAt(wedge.to);
        if (next < 0) {
            ++ends;
        } else {
            followed_[next] = true;
        }
    }
    if (ends > 1) return FanShape::Irregular;
    const auto head = std::ranges::find(followed_, false);
    const int first = head == followed_.end() ? 0 : static_cast<int>(head - followed_.begin());

    fan_.clear();
    int next = first;
    do {
        fan_.push_back(unordered_[next]);
        next = startingAt(fan_.back().to);
    } while (next >= 0 && next != first && std::ssize(fan_) < count);
    // A walk that stops short has missed wedges, as when two closed rings share the vertex.
    if (std::ssize(fan_) < count) return FanShape::Irregular;
    // The last case is a tail that runs into a ring: (1,2), (2,3), (3,2) uses all three wedges,
    // yet leads back to the second.
    return next < 0 ? FanShape::Open : next == first ? FanShape::Closed : FanShape::Irregular;
}

int VertexFans::startingAt(int vertex) const {
    const auto found = std::ranges::lower_bound(starts_, vertex, {}, &std::pair<int, int>::first);
    return found != starts_.end() && found->first == vertex ? found->second : -1;
}

double VertexFans::distanceToLine(int vertex, int a, int b) const {
    const Point3d from = mesh_->position(a), to = mesh_->position(b), p = mesh_->position(vertex);
    // Squared area over squared base gives squared height: 144 / 16 = 9, so 3. If `a` and `b`
    // coincide, the distance to that point serves.
    const double span = (to - from).lengthSquared();
    return std::sqrt(span > 0 ? areaVector(from, to, p).lengthSquared() / span
                              : (p - from).lengthSquared());
}

bool VertexFans::refill(Wedges wedges, int model, bool forced) {
    Point3d facing;
    for (const Wedge& wedge : wedges) {
        const auto [a, b, c] = mesh_->cornerPositions(mesh_->face(wedge.at.face));
        facing += areaVector(a, b, c);
    }
    // Summing the area vectors lets large faces decide the direction, while slivers hardly sway
    // it.
    const PlaneView view(facing, mesh_->position(wedges.front().from));
    polygon_.assign(1, {{}, wedges.front().from});
    for (const Wedge& wedge : wedges) {
        if (wedge.from != wedge.to) polygon_.push_back({view(mesh_->position(wedge.to)), wedge.to});
    }
    // Seen along the summed direction, an outline without positive area has folded over.
    if (!forced && !(signedArea(polygon_) > 0)) return false;

    const int first = mesh_->triangulatePolygon(polygon_, tolerances_, forced, triangulation_);
    if (first < 0) return false;
    for (VNFace& face : std::span(mesh_->faces).subspan(first)) {
        const std::array<int, 3> corners = face.v;
        face = mesh_->face(model);
        face.v = corners;
        // The new corners are not those of the model's source face, so its values must be
        // interpolated at them instead of copied corner by corner.
        face.flags |= FaceInterpolate;
    }
    return true;
}

}  // namespace Vitrane::VNShatter
