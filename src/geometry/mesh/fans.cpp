// The faces at a vertex fall into fans: runs of faces that follow one another across the spokes
// (the sides at the vertex). At a spoke that two faces share, one running each way along it, they
// follow one another. Where more faces share a spoke, runs end there, and a run that is left open
// (holding the spoke more often one way than the other) is joined to another open one: to the one
// that encloses the same part of the solid around the spoke, or, should the faces not alternate
// so, to all of them.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "geometry/disjoint_sets.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"

namespace Vitrane {
namespace {

/// Groups the faces at one vertex into fans. One object serves one thread.
class FanFinder {
public:
    /// Gives the number of fans among `corners`, the live corners at `vertex`, and numbers the
    /// fan of each corner from 0 in the order of the fans' first corners.
    int find(const VNMesh& mesh, int vertex, std::span<const VNFaceCorner> corners) {
        const int count = static_cast<int>(corners.size());
        sets_.reset(count);
        ends_.clear();
        for (int i = 0; i < count; ++i) {
            const VNFace& face = mesh.face(corners[i].face);
            const int from = face.v[nextCorner(corners[i].corner)],
                      to = face.v[previousCorner(corners[i].corner)];
            ends_.push_back({from, 1, i, to});
            ends_.push_back({to, -1, i, from});
        }
        std::ranges::sort(ends_);
        joinAcrossSpokes(mesh, vertex);

        fanOf_.assign(count, -1);
        int fans = 0;
        for (int i = 0; i < count; ++i) {
            int& fan = fanOf_[sets_.find(i)];
            if (fan < 0) fan = fans++;
            fanOf_[i] = fan;
        }
        return fans;
    }

    /// Valid after `find`.
    int fanOf(int corner) const { return fanOf_[corner]; }

private:
    /// Where a face at the vertex meets a spoke.
    struct SpokeEnd {
        int spoke;      ///< The vertex at the spoke's other end.
        int direction;  ///< 1 where the face runs out along the spoke, -1 where it runs in.
        int corner;     ///< Of the face, in the list of corners at the vertex.
        int apex;       ///< The face's third vertex.

        auto operator<=>(const SpokeEnd&) const = default;
    };

    bool join(int a, int b) { return sets_.join(a, b); }

    /// The ends of each spoke, as runs of `ends_`.
    template <class Visit>
    void forEachSpoke(const Visit& visit) const {
        for (auto first = ends_.begin(); first != ends_.end();) {
            const auto end = std::find_if(first, ends_.end(), [&](const SpokeEnd& other) {
                return other.spoke != first->spoke;
            });
            visit(std::span<const SpokeEnd>(first, end));
            first = end;
        }
    }

    static bool isManifold(std::span<const SpokeEnd> spoke) {
        return spoke.size() == 2 && spoke[0].direction != spoke[1].direction;
    }

    void joinAcrossSpokes(const VNMesh& mesh, int vertex) {
        forEachSpoke([&](std::span<const SpokeEnd> spoke) {
            if (isManifold(spoke) && spoke[0].spoke != vertex) {
                join(spoke[0].corner, spoke[1].corner);
            }
        });
        // A fan that is open at a spoke is joined to others there, until it closes. Joining fans
        // never opens one at another spoke.
        for (bool joined = true; joined;) {
            joined = false;
            forEachSpoke([&](std::span<const SpokeEnd> spoke) {
                if (isManifold(spoke)) return;
                open_.clear();
                for (int i = 0; i < std::ssize(spoke); ++i) {
                    if (balanceAt(spoke, sets_.find(spoke[i].corner)) != 0) open_.push_back(i);
                }
                if (open_.empty()) return;
                if (spoke[0].spoke != vertex && joinAroundSpoke(mesh, vertex, spoke)) {
                    joined = true;
                    return;
                }
                for (const int i : open_) joined |= join(spoke[open_[0]].corner, spoke[i].corner);
            });
        }
    }

    /// Joins the open fans' faces at the spoke in pairs that enclose a part of the solid, and
    /// says whether any were joined. Turning about the spoke away from a face's normal leads into
    /// its solid, so a face that runs out along the spoke pairs with the next one clockwise, seen
    /// from the spoke's end, when that one runs in.
    bool joinAroundSpoke(const VNMesh& mesh, int vertex, std::span<const SpokeEnd> spoke) {
        const Point3d centre = mesh.position(vertex);
        const PlaneView view(Point3d(mesh.position(spoke[0].spoke)) - centre, centre);
        around_.clear();
        for (const int i : open_) {
            const Point2d p = view(mesh.position(spoke[i].apex));
            around_.push_back({std::atan2(p.y, p.x), i});
        }
        std::ranges::sort(around_);
        const int count = static_cast<int>(around_.size());
        bool joined = false;
        for (int i = 0; i < count; ++i) {
            const SpokeEnd& out = spoke[around_[i].second];
            const SpokeEnd& before = spoke[around_[(i + count - 1) % count].second];
            if (out.direction > 0 && before.direction < 0)
                joined |= join(out.corner, before.corner);
        }
        return joined;
    }

    int balanceAt(std::span<const SpokeEnd> spoke, int fan) {
        int balance = 0;
        for (const SpokeEnd& end : spoke) {
            if (sets_.find(end.corner) == fan) balance += end.direction;
        }
        return balance;
    }

    DisjointSets sets_;
    std::vector<SpokeEnd> ends_;
    std::vector<int> fanOf_;
    std::vector<int> open_;
    std::vector<std::pair<double, int>> around_;  ///< Angles about a spoke, and the ends.
};

/// Whether the faces at `vertex` follow one another around it across spokes of two faces each, one
/// running each way, until they come back to the first: then they are one fan, and `find` would
/// join them all at their first spokes. Most vertices of a closed mesh are such, and this walk is
/// cheaper than the sort that finds fans in general.
bool formsOneClosedFan(const VNMesh& mesh, int vertex, std::span<const VNFaceCorner> corners) {
    constexpr int mostCorners = 16;
    const int count = static_cast<int>(corners.size());
    if (count > mostCorners) return false;
    std::array<int, mostCorners> from, to;
    for (int i = 0; i < count; ++i) {
        const VNFace& face = mesh.face(corners[i].face);
        from[i] = face.v[nextCorner(corners[i].corner)];
        to[i] = face.v[previousCorner(corners[i].corner)];
    }
    int current = 0;
    for (int step = 0; step < count; ++step) {
        const int spoke = to[current];
        if (spoke == vertex) return false;
        int next = -1, ends = 0;
        for (int i = 0; i < count; ++i) {
            ends += (from[i] == spoke) + (to[i] == spoke);
            if (from[i] == spoke) next = i;
        }
        if (ends != 2 || next < 0) return false;
        current = next;
        if (current == 0) return step == count - 1;
    }
    return false;
}

}  // namespace

bool VNMesh::splitPinchedVertices() {
    buildVertexFaces(true);
    const int oldCount = numVertices();
    std::vector<char> isPinched(oldCount);
    guardedParallelForRanges(0, oldCount, [&](LoopRange range) {
        FanFinder finder;
        for (int v = range.begin; v < range.end; ++v) {
            isPinched[v] = vertexFaces[v].size() > 2 &&
                           !formsOneClosedFan(*this, v, vertexFaces[v]) &&
                           finder.find(*this, v, vertexFaces[v]) > 1;
        }
    });

    // A split changes the spokes of the neighbours, which may then fall apart in turn.
    std::vector<int> queue;
    for (int v = 0; v < oldCount; ++v) {
        if (isPinched[v]) queue.push_back(v);
    }
    std::vector<char>& isQueued = isPinched;
    FanFinder finder;
    std::vector<VNFaceCorner> corners;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const int v = queue[next];
        isQueued[v] = false;
        corners.assign(vertexFaces[v].begin(), vertexFaces[v].end());
        const int fans = finder.find(*this, v, corners);
        if (fans < 2) continue;

        const int firstNew = numVertices();
        const VNVertex pinched = vertices[v];
        for (int fan = 1; fan < fans; ++fan) vertices.push_back(pinched);
        vertexFaces.resize(numVertices());
        isQueued.resize(numVertices());
        for (int i = 0; i < std::ssize(corners); ++i) {
            if (const int fan = finder.fanOf(i); fan > 0) {
                faces[corners[i].face].v[corners[i].corner] = firstNew + fan - 1;
                vertexFaces.add(firstNew + fan - 1, corners[i]);
            }
        }
        vertexFaces.removeIf(
            v, [&](const VNFaceCorner& at) { return faces[at.face].v[at.corner] != v; });
        for (const VNFaceCorner& at : corners) {
            for (const int neighbour : faces[at.face].v) {
                if (neighbour == v || neighbour >= firstNew || isQueued[neighbour]) continue;
                isQueued[neighbour] = true;
                queue.push_back(neighbour);
            }
        }
    }
    if (numVertices() == oldCount) return false;
    invalidate((ContentTopology & ~ContentVertexFaces) | ContentVertexTree);
    return true;
}

}  // namespace Vitrane
