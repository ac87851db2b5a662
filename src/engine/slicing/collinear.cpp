#include "engine/slicing/collinear.h"

#include <algorithm>
#include <ranges>

namespace Vitrane::VNShatter {

void CollinearCleaner::listCorners(VNMesh& mesh, int firstVertex, int firstFace) {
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
    corners_.reset(mesh.numVertices() - firstVertex);
    forEachCorner([this](int list, int, int) { corners_.expect(list); });
    corners_.allocate();
    forEachCorner([this](int list, int face, int k) { corners_.add(list, {face, k}); });
}

CollinearCleaner::FanShape CollinearCleaner::gatherFan(int vertex) {
    // While the fan is put in order, the link of each neighbour names the wedge that it starts.
    unordered_.clear();
    for (const VNFaceCorner& at : cornersAt(vertex)) {
        const VNFace& face = mesh_->face(at.face);
        if (face.isDeleted()) continue;
        if (face.isCollapsed()) return FanShape::Irregular;
        const Wedge& wedge = unordered_.emplace_back(face.v[nextCorner(at.corner)],
                                                     face.v[previousCorner(at.corner)], at);
        mesh_->vertex(wedge.from).link = mesh_->vertex(wedge.to).link = -1;
    }
    const int count = static_cast<int>(unordered_.size());
    if (count < 2) return FanShape::Irregular;
    // Wedges that follow another cancel out of `first`, which leaves the start of an open fan.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        int& link = mesh_->vertex(unordered_[i].from).link;
        if (link >= 0) return FanShape::Irregular;
        link = i;
        first ^= i;
    }
    int ends = 0;
    for (const Wedge& wedge : unordered_) {
        const int next = mesh_->vertex(wedge.to).link;
        ends += next < 0;
        if (next >= 0) first ^= next;
    }
    if (ends > 1 || first >= count) return FanShape::Irregular;

    fan_.clear();
    int next = first;
    do {
        fan_.push_back(unordered_[next]);
        next = mesh_->vertex(fan_.back().to).link;
    } while (next >= 0 && next != first && std::ssize(fan_) < count);
    if (std::ssize(fan_) < count) return FanShape::Irregular;
    return next < 0 ? FanShape::Open : next == first ? FanShape::Closed : FanShape::Irregular;
}

double CollinearCleaner::distanceToLine(int vertex, int a, int b) const {
    const Point3d from = mesh_->position(a), to = mesh_->position(b), p = mesh_->position(vertex);
    const double span = (to - from).lengthSquared();
    return std::sqrt(span > 0 ? areaVector(from, to, p).lengthSquared() / span
                              : (p - from).lengthSquared());
}

bool CollinearCleaner::refill(Wedges wedges, int model, bool forced) {
    Point3d facing;
    for (const Wedge& wedge : wedges) {
        const auto [a, b, c] = mesh_->cornerPositions(mesh_->face(wedge.at.face));
        facing += areaVector(a, b, c);
    }
    const PlaneView view(facing, mesh_->position(wedges.front().from));
    polygon_.assign(1, {{}, wedges.front().from});
    for (const Wedge& wedge : wedges) {
        if (wedge.from != wedge.to) polygon_.push_back({view(mesh_->position(wedge.to)), wedge.to});
    }
    if (!forced && !(signedArea(polygon_) > 0)) return false;

    const int first =
        mesh_->triangulatePolygon(polygon_, tolerances_.angle, tolerances_.length, forced);
    if (first < 0) return false;
    for (VNFace& face : std::span(mesh_->faces).subspan(first)) {
        const std::array<int, 3> corners = face.v;
        face = mesh_->face(model);
        face.v = corners;
        face.flags |= FaceInterpolate;
    }
    return true;
}

void CollinearCleaner::straightenBorder(VNMesh& mesh, int firstVertex, int firstFace) {
    listCorners(mesh, firstVertex, firstFace);
    border_.assign(corners_.size(), {});
    borderWedges_.clear();
    for (int v = firstVertex; v < mesh.numVertices(); ++v) {
        const auto corners = cornersAt(v);
        const auto hasOtherData = [&](const VNFaceCorner& at) {
            return mesh.face(at.face).shatterData() != mesh.face(corners[0].face).shatterData();
        };
        if (std::ranges::any_of(corners, hasOtherData) || gatherFan(v) != FanShape::Open) continue;
        border_[v - firstVertex] = {static_cast<int>(borderWedges_.size()),
                                    static_cast<int>(fan_.size())};
        borderWedges_.insert(borderWedges_.end(), fan_.begin(), fan_.end());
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

void CollinearCleaner::removeRun(int firstVertex) {
    // The face between two vertices of the run is in both fans and has no side on the rim.
    fan_.clear();
    run_.clear();
    int v = firstVertex;
    while (v >= firstVertex_ && border_[v - firstVertex_].wedgeCount > 0) {
        const auto [firstWedge, wedgeCount] = border_[v - firstVertex_];
        const Wedges wedges = Wedges(borderWedges_).subspan(firstWedge, wedgeCount);
        if (!run_.empty()) {
            if (wedges.front().at.face != fan_.back().at.face) return;
            fan_.back().to = fan_.back().from;
        }
        fan_.insert(fan_.end(), wedges.begin() + !run_.empty(), wedges.end());
        run_.push_back(v);
        v = wedges.back().to;
    }

    // A cap is flat and unfolded unless the input is faulty. Its runs go even then, or every cut
    // would multiply the faces that the last one left.
    const int a = fan_.front().from, b = v, model = fan_.front().at.face;
    const bool forced = mesh_->face(model).isInner();
    const auto isOnLine = [&](int vertex) {
        // Where a face meets the plane at a flat angle, the errors across it grow along the cut.
        constexpr double obliqueness = 16;
        return distanceToLine(vertex, a, b) <= obliqueness * tolerances_.length;
    };
    if (a == b || !(forced || std::ranges::all_of(run_, isOnLine))) return;
    // The same goes for the parts of a needle, which have no area to judge a refill by.
    if (!refill(fan_, model, forced || isOfNeedle(model))) return;
    for (const Wedge& wedge : fan_) mesh_->face(wedge.at.face).setDeleted();
    for (const int vertex : run_) mesh_->vertex(vertex).setDeleted();
}

bool CollinearCleaner::isOfNeedle(int face) const {
    const int source = mesh_->face(face).shatterData().sourceFace;
    if (source < 0) return false;
    const auto [a, b, c] = source_.cornerPositions(source_.face(source));
    const double reach = std::max((b - a).lengthSquared(), (c - a).lengthSquared());
    const double width = tolerances_.length;
    return areaVector(a, b, c).lengthSquared() <= reach * width * width;
}

void CollinearCleaner::removeCollinearVertices(VNMesh& mesh) {
    listCorners(mesh, 0, 0);
    for (bool removedAny = true; removedAny;) {
        removedAny = false;
        for (int v = 0; v < mesh.numVertices(); ++v) {
            if (!mesh.vertex(v).isDeleted()) removedAny |= removeVertex(v);
        }
    }
}

bool CollinearCleaner::removeVertex(int vertex) {
    corners_.removeIf(vertex, [&](const auto& at) { return mesh_->face(at.face).isDeleted(); });
    if (cornersAt(vertex).empty()) {
        mesh_->vertex(vertex).setDeleted();
        return false;
    }
    const auto isVisible = [&](const auto& at) { return isSpokeVisible(at); };
    if (std::ranges::count_if(cornersAt(vertex), isVisible) > 2) return false;
    const FanShape shape = gatherFan(vertex);
    if (shape == FanShape::Irregular) return false;
    const std::optional<int> split = findLine(vertex, shape);
    if (!split) return false;

    const int oldFaces = mesh_->numFaces();
    const bool lineVisible = isSpokeVisible(fan_.front().at);
    const auto dropsSurface = [&](int face) {
        const int twin = findTwin(face);
        return twin >= 0 && !(mesh_->face(face).isInner() && mesh_->face(twin).isInner());
    };
    if (!refillSide(Wedges(fan_).first(*split), lineVisible) ||
        !refillSide(Wedges(fan_).subspan(*split), lineVisible) || mesh_->numFaces() == oldFaces ||
        std::ranges::any_of(std::views::iota(oldFaces, mesh_->numFaces()), dropsSurface)) {
        mesh_->faces.resize(oldFaces);
        return false;
    }
    mesh_->vertex(vertex).setDeleted();
    for (const Wedge& wedge : fan_) mesh_->face(wedge.at.face).setDeleted();
    for (int f = oldFaces; f < mesh_->numFaces(); ++f) registerFace(f);
    return true;
}

std::optional<int> CollinearCleaner::findLine(int vertex, FanShape shape) {
    const int count = static_cast<int>(fan_.size());
    const bool open = shape == FanShape::Open;
    int creaseCount = 0;
    std::array<int, 2> creases{};
    for (int i = open; i < count; ++i) {
        const Wedge &wedge = fan_[i], &before = fan_[(i + count - 1) % count];
        if (!isSpokeVisible(wedge.at) && areAlike(wedge.at.face, before.at.face)) continue;
        if (open || creaseCount == 2) return {};
        creases[creaseCount++] = i;
    }
    if (open) {
        if (!isStraight(vertex, fan_.front().from, fan_.back().to)) return {};
        return count;
    }

    const auto startAt = [&](int i, int j) {
        std::ranges::rotate(fan_, fan_.begin() + i);
        return j - i;
    };
    if (creaseCount == 0) {
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                if (isStraight(vertex, fan_[i].from, fan_[j].from)) return startAt(i, j);
            }
        }
    } else if (creaseCount == 2) {
        const Wedge &first = fan_[creases[0]], &second = fan_[creases[1]];
        if (isSpokeVisible(first.at) == isSpokeVisible(second.at) &&
            isStraight(vertex, first.from, second.from)) {
            return startAt(creases[0], creases[1]);
        }
    }
    return {};
}

bool CollinearCleaner::isStraight(int vertex, int a, int b) const {
    const Point3d centre = mesh_->position(vertex);
    const Point3d u = Point3d(mesh_->position(a)) - centre;
    const Point3d w = Point3d(mesh_->position(b)) - centre;
    const double uu = u.lengthSquared(), ww = w.lengthSquared();
    if (std::min(uu, ww) <= double{tolerances_.length} * tolerances_.length) return true;
    return u.dot(w) < 0 && 1 + u.dot(w) / std::sqrt(uu * ww) <= tolerances_.angle &&
           distanceToLine(vertex, a, b) <= tolerances_.length;
}

bool CollinearCleaner::isSpokeVisible(const VNFaceCorner& at) const {
    return mesh_->face(at.face).isEdgeVisible(at.corner);
}

bool CollinearCleaner::areAlike(int face, int other) const {
    if (sourceArea(face) < sourceArea(other)) std::swap(face, other);
    const VNShatterFaceData& large = mesh_->face(face).shatterData();
    const VNShatterFaceData& small = mesh_->face(other).shatterData();
    return large == small ||
           (large.sourceFace >= 0 && small.sourceFace >= 0 &&
            continuesFace(source_, large.sourceFace, small.sourceFace, tolerances_));
}

float CollinearCleaner::sourceArea(int face) const {
    const int source = mesh_->face(face).shatterData().sourceFace;
    return source < 0 ? 0 : source_.faceArea(source_.face(source));
}

bool CollinearCleaner::refillSide(Wedges wedges, bool lineVisible) {
    // A single wedge between the ends of the line has no area, and leaves nothing to fill.
    if (wedges.size() < 2) return true;
    const auto area = [this](const Wedge& wedge) { return sourceArea(wedge.at.face); };
    const int first = mesh_->numFaces();
    if (!refill(wedges, std::ranges::max_element(wedges, {}, area)->at.face, false)) return false;

    for (VNFace& face : std::span(mesh_->faces).subspan(first)) {
        for (int k = 0; k < 3; ++k) {
            const int from = face.v[k], to = face.v[nextCorner(k)];
            if (from == wedges.back().to && to == wedges.front().from) {
                face.setEdgeVisible(k, lineVisible);
                continue;
            }
            const Wedge& rim = unordered_[std::max(0, mesh_->vertex(from).link)];
            face.setEdgeVisible(
                k, rim.from == from && rim.to == to &&
                       mesh_->face(rim.at.face).isEdgeVisible(nextCorner(rim.at.corner)));
        }
    }
    return true;
}

int CollinearCleaner::findTwin(int face) const {
    const VNFace& added = mesh_->face(face);
    const auto valence = [&](int k) { return cornersAt(added.v[k]).size(); };
    const int k = std::ranges::min({0, 1, 2}, {}, valence);
    for (const VNFaceCorner& at : cornersAt(added.v[k])) {
        const VNFace& other = mesh_->face(at.face);
        if (!other.isDeleted() && added.isSameTriangle(other) &&
            other.v[previousCorner(at.corner)] == added.v[nextCorner(k)]) {
            return at.face;
        }
    }
    return -1;
}

void CollinearCleaner::registerFace(int face) {
    if (const int twin = findTwin(face); twin >= 0) {
        mesh_->face(face).setDeleted();
        mesh_->face(twin).setDeleted();
        return;
    }
    for (int k = 0; k < 3; ++k) corners_.add(mesh_->face(face).v[k], {face, k});
}

}  // namespace Vitrane::VNShatter
