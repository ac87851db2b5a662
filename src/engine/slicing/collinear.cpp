#include "engine/slicing/collinear.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <ranges>

#include "engine/slicing/vertex_fans.h"

namespace Vitrane::VNShatter {
namespace {

/// The live faces of a mesh by their corners, so that the face back to back with another is found
/// without a walk round a vertex that thousands of faces share, as a long cut across a fan gives.
/// Faces are listed in the order of their indices, up to a bound that only grows; one that is
/// deleted stays listed but is never given.
class FaceCorners {
public:
    /// Lists the faces below `end` that are not yet listed.
    void listUpTo(const VNMesh& mesh, int end) {
        for (; listedEnd_ < end; ++listedEnd_) {
            const VNFace& face = mesh.face(listedEnd_);
            if (face.isDeleted() || face.isCollapsed()) continue;
            if (2 * (count_ + 1) > std::ssize(slots_)) rebuild(mesh);
            place({key(face.v), listedEnd_});
            ++count_;
        }
    }
    /// The face of smallest index that names `corners` the other way round and is live, or -1.
    int twin(const VNMesh& mesh, const std::array<int, 3>& corners) const {
        if (slots_.empty()) return -1;
        const Key wanted = key({corners[0], corners[2], corners[1]});
        const std::size_t mask = slots_.size() - 1;
        int found = -1;
        for (std::size_t at = hash(wanted);; ++at) {
            const Slot& slot = slots_[at & mask];
            if (slot.face < 0) return found;
            if (slot.key == wanted && !mesh.face(slot.face).isDeleted() &&
                (found < 0 || slot.face < found)) {
                found = slot.face;
            }
        }
    }

private:
    /// The corners turned to start at the smallest, which keeps their order round the face.
    using Key = std::array<int, 3>;
    struct Slot {
        Key key{};
        int face = -1;
    };

    static Key key(const std::array<int, 3>& v) {
        const int first = v[1] < v[0] ? (v[2] < v[1] ? 2 : 1) : (v[2] < v[0] ? 2 : 0);
        return {v[first], v[nextCorner(first)], v[previousCorner(first)]};
    }
    /// Multiplicative hashing by the golden ratio.
    static std::size_t hash(const Key& key) {
        constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
        std::uint64_t h = 0;
        for (const int v : key) h = (h + static_cast<std::uint32_t>(v)) * golden;
        return h >> 32;
    }
    void place(const Slot& entry) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash(entry.key);
        while (slots_[at & mask].face >= 0) ++at;
        slots_[at & mask] = entry;
    }
    /// Leaves out the faces deleted since, and makes room for as many again as remain.
    void rebuild(const VNMesh& mesh) {
        const auto live = [&](const Slot& slot) {
            return slot.face >= 0 && !mesh.face(slot.face).isDeleted();
        };
        count_ = static_cast<int>(std::ranges::count_if(slots_, live));
        std::vector<Slot> old(std::bit_ceil(std::max<std::size_t>(64, 4 * (count_ + 1))));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (live(slot)) place(slot);
        }
    }

    std::vector<Slot> slots_;
    int count_ = 0;
    int listedEnd_ = 0;
};

/// Removes the vertices inside flat regions and on straight creases of a whole mesh, until none
/// is left to remove.
class CollinearRemover {
public:
    explicit CollinearRemover(VertexFans& fans) : fans_(fans), mesh_(fans.mesh()) {}

    void removeAll();

private:
    bool removeVertex(int vertex);
    /// Turns the fan to start at one end of a straight line through the vertex that runs along all
    /// of its creases, and gives the wedge that starts at the other end.
    std::optional<int> findLine(int vertex, FanShape shape);
    bool isStraight(int vertex, int a, int b) const;
    bool isSpokeVisible(const VNFaceCorner& at) const;
    bool areAlike(int face, int other) const;
    float sourceArea(int face) const;
    bool refillSide(Wedges wedges, bool lineVisible);
    /// The face that lies back to back with a new one, or -1. Only the faces below `listedEnd`
    /// have their corners listed at the vertices; those from there on do not count.
    int findTwin(int face, int listedEnd);
    /// Lists the corners of a new face. With a twin it encloses nothing, and both go.
    void registerFace(int face);

    VertexFans& fans_;
    VNMesh& mesh_;
    FaceCorners faceCorners_;  ///< Listed only once a vertex has many faces.
};

void CollinearRemover::removeAll() {
    for (bool removedAny = true; removedAny;) {
        removedAny = false;
        for (int v = 0; v < mesh_.numVertices(); ++v) {
            if (!mesh_.vertex(v).isDeleted()) removedAny |= removeVertex(v);
        }
    }
}

bool CollinearRemover::removeVertex(int vertex) {
    fans_.dropDeletedCorners(vertex);
    if (fans_.cornersAt(vertex).empty()) {
        mesh_.vertex(vertex).setDeleted();
        return false;
    }
    const auto isVisible = [&](const auto& at) { return isSpokeVisible(at); };
    if (std::ranges::count_if(fans_.cornersAt(vertex), isVisible) > 2) return false;
    const FanShape shape = fans_.gather(vertex);
    if (shape == FanShape::Irregular) return false;
    const std::optional<int> split = findLine(vertex, shape);
    if (!split) return false;

    const Wedges fan = fans_.fan();
    const int oldFaces = mesh_.numFaces();
    const bool lineVisible = isSpokeVisible(fan.front().at);
    const auto dropsSurface = [&](int face) {
        const int twin = findTwin(face, oldFaces);
        return twin >= 0 && !(mesh_.face(face).isInner() && mesh_.face(twin).isInner());
    };
    if (!refillSide(fan.first(*split), lineVisible) ||
        !refillSide(fan.subspan(*split), lineVisible) || mesh_.numFaces() == oldFaces ||
        std::ranges::any_of(std::views::iota(oldFaces, mesh_.numFaces()), dropsSurface)) {
        mesh_.faces.resize(oldFaces);
        return false;
    }
    mesh_.vertex(vertex).setDeleted();
    for (const Wedge& wedge : fan) mesh_.face(wedge.at.face).setDeleted();
    for (int f = oldFaces; f < mesh_.numFaces(); ++f) registerFace(f);
    return true;
}

std::optional<int> CollinearRemover::findLine(int vertex, FanShape shape) {
    std::vector<Wedge>& fan = fans_.fan();
    const int count = static_cast<int>(fan.size());
    const bool open = shape == FanShape::Open;
    int creaseCount = 0;
    std::array<int, 2> creases{};
    for (int i = open; i < count; ++i) {
        const Wedge &wedge = fan[i], &before = fan[(i + count - 1) % count];
        if (!isSpokeVisible(wedge.at) && areAlike(wedge.at.face, before.at.face)) continue;
        if (open || creaseCount == 2) return {};
        creases[creaseCount++] = i;
    }
    if (open) {
        if (!isStraight(vertex, fan.front().from, fan.back().to)) return {};
        return count;
    }

    const auto startAt = [&](int i, int j) {
        std::ranges::rotate(fan, fan.begin() + i);
        return j - i;
    };
    if (creaseCount == 0) {
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                if (isStraight(vertex, fan[i].from, fan[j].from)) return startAt(i, j);
            }
        }
    } else if (creaseCount == 2) {
        const Wedge &first = fan[creases[0]], &second = fan[creases[1]];
        if (isSpokeVisible(first.at) == isSpokeVisible(second.at) &&
            isStraight(vertex, first.from, second.from)) {
            return startAt(creases[0], creases[1]);
        }
    }
    return {};
}

bool CollinearRemover::isStraight(int vertex, int a, int b) const {
    const Tolerances& tolerances = fans_.tolerances();
    const Point3d centre = mesh_.position(vertex);
    const Point3d u = Point3d(mesh_.position(a)) - centre;
    const Point3d w = Point3d(mesh_.position(b)) - centre;
    const double uu = u.lengthSquared(), ww = w.lengthSquared();
    if (std::min(uu, ww) <= double{tolerances.length} * tolerances.length) return true;
    return u.dot(w) < 0 && 1 + u.dot(w) / std::sqrt(uu * ww) <= tolerances.angle &&
           fans_.distanceToLine(vertex, a, b) <= tolerances.length;
}

bool CollinearRemover::isSpokeVisible(const VNFaceCorner& at) const {
    return mesh_.face(at.face).isEdgeVisible(at.corner);
}

bool CollinearRemover::areAlike(int face, int other) const {
    if (sourceArea(face) < sourceArea(other)) std::swap(face, other);
    const VNShatterFaceData& large = mesh_.face(face).shatterData();
    const VNShatterFaceData& small = mesh_.face(other).shatterData();
    return large == small ||
           (large.sourceFace >= 0 && small.sourceFace >= 0 &&
            continuesFace(fans_.source(), large.sourceFace, small.sourceFace, fans_.tolerances()));
}

float CollinearRemover::sourceArea(int face) const {
    const int source = mesh_.face(face).shatterData().sourceFace;
    return source < 0 ? 0 : fans_.source().faceArea(fans_.source().face(source));
}

bool CollinearRemover::refillSide(Wedges wedges, bool lineVisible) {
    // A single wedge between the ends of the line has no area, and leaves nothing to fill.
    if (wedges.size() < 2) return true;
    const auto area = [this](const Wedge& wedge) { return sourceArea(wedge.at.face); };
    const int first = mesh_.numFaces();
    if (!fans_.refill(wedges, std::ranges::max_element(wedges, {}, area)->at.face, false)) {
        return false;
    }

    // An edge on the rim keeps the visibility that it had in the old face beside it.
    for (VNFace& face : std::span(mesh_.faces).subspan(first)) {
        for (int k = 0; k < 3; ++k) {
            const int from = face.v[k], to = face.v[nextCorner(k)];
            if (from == wedges.back().to && to == wedges.front().from) {
                face.setEdgeVisible(k, lineVisible);
                continue;
            }
            const Wedge* rim = fans_.wedgeFrom(from);
            face.setEdgeVisible(
                k, rim && rim->to == to &&
                       mesh_.face(rim->at.face).isEdgeVisible(nextCorner(rim->at.corner)));
        }
    }
    return true;
}

int CollinearRemover::findTwin(int face, int listedEnd) {
    // Up to this many corners at a vertex, walking them is faster than keeping the list.
    constexpr std::size_t fewCorners = 32;
    const VNFace& added = mesh_.face(face);
    const auto valence = [&](int k) { return fans_.cornersAt(added.v[k]).size(); };
    const int k = std::ranges::min({0, 1, 2}, {}, valence);
    if (valence(k) > fewCorners) {
        // The corners at each vertex run in the order of the faces, so that the first found there
        // is the live one of smallest index.
        faceCorners_.listUpTo(mesh_, listedEnd);
        return faceCorners_.twin(mesh_, added.v);
    }
    for (const VNFaceCorner& at : fans_.cornersAt(added.v[k])) {
        const VNFace& other = mesh_.face(at.face);
        if (!other.isDeleted() && added.isSameTriangle(other) &&
            other.v[previousCorner(at.corner)] == added.v[nextCorner(k)]) {
            return at.face;
        }
    }
    return -1;
}

void CollinearRemover::registerFace(int face) {
    if (const int twin = findTwin(face, face); twin >= 0) {
        mesh_.face(face).setDeleted();
        mesh_.face(twin).setDeleted();
        return;
    }
    for (int k = 0; k < 3; ++k) fans_.addCorner(mesh_.face(face).v[k], {face, k});
}

}  // namespace

void CollinearCleaner::removeCollinearVertices(VNMesh& mesh) {
    workspace_->fans.listCorners(mesh, 0, 0);
    CollinearRemover(workspace_->fans).removeAll();
}

}  // namespace Vitrane::VNShatter
