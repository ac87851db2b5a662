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
///
/// The vertices that lie in a row on one straight line go together, each side of the line refilled
/// at once. One by one, each would hand the faces of all before it to the next, and a cut across a
/// fan of thousands of faces would pay their square. The ends of a crease's row stay: measured
/// against the next row's far end alone, a row that bends would lose its points one after another
/// until the crease has moved by many times the tolerance.
class CollinearRemover {
public:
    explicit CollinearRemover(VertexFans& fans) : fans_(fans), mesh_(fans.mesh()) {}

    void removeAll();

private:
    /// A vertex of a run, whose wedges lie in `runWedges_` from `first`: the first `split` run
    /// round it from the vertex before it on the line to the one after, the rest back again.
    struct RunVertex {
        int vertex, first, split, end;
    };
    /// An edge of the rim of a run's faces, and whether its face shows it.
    struct RimEdge {
        int from, to;
        bool visible;

        auto operator<=>(const RimEdge&) const = default;
    };

    bool removeVertex(int vertex);
    /// Lists the live corners at the vertex, and says whether at most two of its spokes show.
    bool hasFewVisibleSpokes(int vertex);
    /// Turns the fan to start at one end of a straight line through the vertex that runs along all
    /// of its creases, and gives the wedge that starts at the other end.
    std::optional<int> findLine(int vertex, FanShape shape);
    bool isCrease(int i) const;
    bool isStraight(int vertex, int a, int b) const;
    bool isSpokeVisible(const VNFaceCorner& at) const;
    bool areAlike(int face, int other) const;
    float sourceArea(int face) const;

    /// Starts a run at the vertex whose fan `findLine` has just turned, and follows the line both
    /// ways through the vertices that can go with it.
    void gatherRun(int vertex, int split, bool closed);
    /// Adds the vertex at the far end of the run's last vertex on one side, if it continues the
    /// line as that vertex does.
    bool extendRun(std::vector<RunVertex>& side, bool ahead);
    /// Whether the closed fan just gathered at `vertex` goes on straight from the spoke to `known`,
    /// with creases as the run's: the wedges that start at `known` and at the other end.
    std::optional<std::pair<int, int>> continuation(int vertex, int known) const;
    RunVertex keepFan(int vertex, int startAt, int splitAt);
    std::span<const Wedge> before(const RunVertex& at) const;
    std::span<const Wedge> after(const RunVertex& at) const;
    /// Within half the tolerance of the line through the first vertex, so that the line between
    /// the ends of a run of such vertices passes all of them within the tolerance.
    bool isNearLine(int vertex) const;
    /// Whether every vertex of the run lies on the line between its ends.
    bool isRunStraight() const;
    /// Whether the faces of the run touch no vertex of it but their own and the next's, and only
    /// the faces at the joints belong to two of its fans.
    bool isRunSimple();
    /// Replaces the faces of the run with a refill of each side, unless that would fold a face or
    /// lay two back to back.
    bool removeRun();
    /// The wedges of one side of the run, from one end of the line to the other, without the
    /// vertices of the run.
    Wedges joinSide(bool first);
    bool refillSide(Wedges wedges);
    /// The face that lies back to back with a new one, or -1. Only the faces below `listedEnd`
    /// have their corners listed at the vertices; those from there on do not count.
    int findTwin(int face, int listedEnd);
    /// Lists the corners of a new face. With a twin it encloses nothing, and both go.
    void registerFace(int face);

    VertexFans& fans_;
    VNMesh& mesh_;
    FaceCorners faceCorners_;  ///< Listed only once a vertex has many faces.

    std::vector<Wedge> runWedges_;
    std::vector<RunVertex> ahead_, behind_;  ///< From the first vertex of a run on, each way.
    std::vector<RunVertex> run_;             ///< In order along the line.
    enum Role : char { Free, InRun, Kept };
    std::vector<Role> roles_;        ///< Of each vertex.
    int lineFrom_ = 0, lineTo_ = 0;  ///< The ends of the line through the first vertex of a run.
    bool lineVisible_ = false;
    bool lineCreased_ = false;
    std::vector<RimEdge> rim_;  ///< Of the faces of the run, sorted.
    std::vector<int> faces_;
    std::vector<Wedge> side_;
};

void CollinearRemover::removeAll() {
    roles_.assign(mesh_.numVertices(), Free);
    for (bool removedAny = true; removedAny;) {
        removedAny = false;
        for (int v = 0; v < mesh_.numVertices(); ++v) {
            if (!mesh_.vertex(v).isDeleted()) removedAny |= removeVertex(v);
        }
    }
}

bool CollinearRemover::removeVertex(int vertex) {
    if (roles_[vertex] == Kept || !hasFewVisibleSpokes(vertex)) return false;
    if (fans_.cornersAt(vertex).empty()) {
        mesh_.vertex(vertex).setDeleted();
        return false;
    }
    const FanShape shape = fans_.gather(vertex);
    if (shape == FanShape::Irregular) return false;
    const std::optional<int> split = findLine(vertex, shape);
    if (!split) return false;

    lineVisible_ = isSpokeVisible(fans_.fan().front().at);
    lineCreased_ = shape == FanShape::Closed && isCrease(0);
    gatherRun(vertex, *split, shape == FanShape::Closed);
    // A run that bends away from the line between its ends goes vertex by vertex.
    if (!(run_.size() > 1 && isRunStraight() && isRunSimple() && removeRun())) {
        run_.assign(1, ahead_.front());
        if (!removeRun()) return false;
    }
    if (lineCreased_) {
        roles_[before(run_.front()).front().from] = Kept;
        roles_[after(run_.back()).front().from] = Kept;
    }
    return true;
}

bool CollinearRemover::hasFewVisibleSpokes(int vertex) {
    fans_.dropDeletedCorners(vertex);
    const auto isVisible = [&](const auto& at) { return isSpokeVisible(at); };
    return std::ranges::count_if(fans_.cornersAt(vertex), isVisible) <= 2;
}

std::optional<int> CollinearRemover::findLine(int vertex, FanShape shape) {
    std::vector<Wedge>& fan = fans_.fan();
    const int count = static_cast<int>(fan.size());
    const bool open = shape == FanShape::Open;
    int creaseCount = 0;
    std::array<int, 2> creases{};
    for (int i = open; i < count; ++i) {
        if (!isCrease(i)) continue;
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

/// Whether the spoke that starts wedge `i` of the fan last gathered shows, or parts unlike faces.
bool CollinearRemover::isCrease(int i) const {
    const std::vector<Wedge>& fan = fans_.fan();
    const Wedge &wedge = fan[i], &before = fan[(i + fan.size() - 1) % fan.size()];
    return isSpokeVisible(wedge.at) || !areAlike(wedge.at.face, before.at.face);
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

void CollinearRemover::gatherRun(int vertex, int split, bool closed) {
    runWedges_.clear();
    ahead_.assign(1, keepFan(vertex, 0, split));
    behind_ = ahead_;
    roles_[vertex] = InRun;
    lineFrom_ = before(ahead_.front()).front().from;
    lineTo_ = closed ? after(ahead_.front()).front().from : lineFrom_;
    if (closed && isNearLine(vertex)) {
        while (extendRun(ahead_, true)) {
        }
        while (extendRun(behind_, false)) {
        }
    }
    run_.assign(behind_.rbegin(), behind_.rend());
    run_.insert(run_.end(), ahead_.begin() + 1, ahead_.end());
    for (const RunVertex& at : run_) roles_[at.vertex] = Free;
}

bool CollinearRemover::extendRun(std::vector<RunVertex>& side, bool ahead) {
    const RunVertex last = side.back();
    const int vertex = ahead ? after(last).front().from : before(last).front().from;
    if (mesh_.vertex(vertex).isDeleted() || roles_[vertex] != Free ||
        !hasFewVisibleSpokes(vertex) || fans_.gather(vertex) != FanShape::Closed) {
        return false;
    }
    const std::optional<std::pair<int, int>> line = continuation(vertex, last.vertex);
    if (!line) return false;
    const auto [known, other] = *line;
    const int end = fans_.fan()[other].from;
    if (roles_[end] == InRun || !isNearLine(vertex) || !isNearLine(end)) return false;

    const RunVertex added = ahead ? keepFan(vertex, known, other) : keepFan(vertex, other, known);
    // The face between two vertices of the run is on each side in both fans.
    const RunVertex &lower = ahead ? last : added, &upper = ahead ? added : last;
    if (before(lower).back().at.face != before(upper).front().at.face ||
        after(upper).back().at.face != after(lower).front().at.face) {
        runWedges_.resize(added.first);
        return false;
    }
    side.push_back(added);
    roles_[vertex] = InRun;
    return true;
}

std::optional<std::pair<int, int>> CollinearRemover::continuation(int vertex, int known) const {
    const std::vector<Wedge>& fan = fans_.fan();
    const int count = static_cast<int>(fan.size());
    const auto from = std::ranges::find(fan, known, &Wedge::from);
    if (from == fan.end()) return {};
    const int i = static_cast<int>(from - fan.begin());
    int creaseCount = 0, other = -1;
    for (int k = 0; k < count; ++k) {
        if (!isCrease(k)) continue;
        ++creaseCount;
        if (k != i) other = k;
    }
    if (lineCreased_) {
        // Both creases run along the line, and show as its others do.
        if (creaseCount != 2 || !isCrease(i) || isSpokeVisible(fan[i].at) != lineVisible_ ||
            isSpokeVisible(fan[other].at) != lineVisible_ ||
            !isStraight(vertex, known, fan[other].from)) {
            return {};
        }
        return std::pair{i, other};
    }
    if (creaseCount > 0) return {};
    for (int step = 1; step < count; ++step) {
        const int k = (i + step) % count;
        if (isStraight(vertex, known, fan[k].from)) return std::pair{i, k};
    }
    return {};
}

CollinearRemover::RunVertex CollinearRemover::keepFan(int vertex, int startAt, int splitAt) {
    const std::vector<Wedge>& fan = fans_.fan();
    const int count = static_cast<int>(fan.size()), first = static_cast<int>(runWedges_.size());
    runWedges_.insert(runWedges_.end(), fan.begin() + startAt, fan.end());
    runWedges_.insert(runWedges_.end(), fan.begin(), fan.begin() + startAt);
    const int split = splitAt >= startAt ? splitAt - startAt : splitAt - startAt + count;
    return {vertex, first, split, first + count};
}

std::span<const Wedge> CollinearRemover::before(const RunVertex& at) const {
    return std::span(runWedges_).subspan(at.first, at.split);
}

std::span<const Wedge> CollinearRemover::after(const RunVertex& at) const {
    return std::span(runWedges_).subspan(at.first + at.split, at.end - at.first - at.split);
}

bool CollinearRemover::isNearLine(int vertex) const {
    return fans_.distanceToLine(vertex, lineFrom_, lineTo_) <= fans_.tolerances().length / 2;
}

bool CollinearRemover::isRunStraight() const {
    const int from = before(run_.front()).front().from, to = after(run_.back()).front().from;
    return std::ranges::all_of(
        run_, [&](const RunVertex& at) { return isStraight(at.vertex, from, to); });
}

bool CollinearRemover::isRunSimple() {
    faces_.clear();
    for (const RunVertex& at : run_) roles_[at.vertex] = InRun;
    bool simple = true;
    for (std::size_t i = 0; i < run_.size(); ++i) {
        const RunVertex& at = run_[i];
        for (const Wedge& wedge : std::span(runWedges_).subspan(at.first, at.end - at.first)) {
            faces_.push_back(wedge.at.face);
            // Only the faces at the joints name a second vertex of the run, the one beside.
            for (const int v : mesh_.face(wedge.at.face).v) {
                const bool beside = (i > 0 && v == run_[i - 1].vertex) ||
                                    (i + 1 < run_.size() && v == run_[i + 1].vertex);
                simple &= v == at.vertex || beside || roles_[v] != InRun;
            }
        }
    }
    for (const RunVertex& at : run_) roles_[at.vertex] = Free;
    const int from = before(run_.front()).front().from, to = after(run_.back()).front().from;
    std::ranges::sort(faces_);
    const auto repeated = std::ranges::unique(faces_).size();
    return simple && from != to && repeated == 2 * (run_.size() - 1);
}

bool CollinearRemover::removeRun() {
    rim_.clear();
    for (const RunVertex& at : run_) {
        for (const Wedge& wedge : std::span(runWedges_).subspan(at.first, at.end - at.first)) {
            const VNFace& face = mesh_.face(wedge.at.face);
            rim_.push_back({wedge.from, wedge.to, face.isEdgeVisible(nextCorner(wedge.at.corner))});
        }
    }
    std::ranges::sort(rim_);

    const int oldFaces = mesh_.numFaces();
    const auto dropsSurface = [&](int face) {
        const int twin = findTwin(face, oldFaces);
        return twin >= 0 && !(mesh_.face(face).isInner() && mesh_.face(twin).isInner());
    };
    if (!refillSide(joinSide(true)) || !refillSide(joinSide(false)) ||
        mesh_.numFaces() == oldFaces ||
        std::ranges::any_of(std::views::iota(oldFaces, mesh_.numFaces()), dropsSurface)) {
        mesh_.faces.resize(oldFaces);
        return false;
    }
    for (const RunVertex& at : run_) {
        mesh_.vertex(at.vertex).setDeleted();
        for (const Wedge& wedge : std::span(runWedges_).subspan(at.first, at.end - at.first)) {
            mesh_.face(wedge.at.face).setDeleted();
        }
    }
    for (int f = oldFaces; f < mesh_.numFaces(); ++f) registerFace(f);
    return true;
}

Wedges CollinearRemover::joinSide(bool first) {
    side_.clear();
    const auto join = [&](Wedges wedges) {
        // The face at the joint goes round the vertex between the two, which leaves the rim.
        const bool joined = !side_.empty();
        if (joined) side_.back().to = side_.back().from;
        side_.insert(side_.end(), wedges.begin() + joined, wedges.end());
    };
    if (first) {
        for (const RunVertex& at : run_) join(before(at));
    } else {
        for (const RunVertex& at : std::views::reverse(run_)) join(after(at));
    }
    return side_;
}

bool CollinearRemover::refillSide(Wedges wedges) {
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
                face.setEdgeVisible(k, lineVisible_);
                continue;
            }
            const auto rim = std::ranges::lower_bound(rim_, RimEdge{from, to, false});
            face.setEdgeVisible(
                k, rim != rim_.end() && rim->from == from && rim->to == to && rim->visible);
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
