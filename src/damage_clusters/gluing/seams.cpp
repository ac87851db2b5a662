#include "damage_clusters/gluing/seams.h"

#include <algorithm>
#include <optional>

#include "geometry/cutting/workspaces.h"
#include "geometry/maths/precise.h"

namespace Vitrane::VNShatter {
namespace {

/// A side of a face, as seen from one of its ends.
struct Spoke {
    int far = 0;  ///< The other end.
    bool leaves = false;
    VNFaceCorner side;
};

/// Replaces `spokes` by the sides at a vertex that no side of another face runs against.
void findOpenSpokes(const VNMesh& mesh, int vertex, std::vector<Spoke>& spokes) {
    spokes.clear();
    for (const auto [id, corner] : mesh.vertexFaces[vertex]) {
        const VNFace& face = mesh.face(id);
        if (face.isCollapsed()) continue;
        const int before = previousCorner(corner);
        spokes.push_back({face.v[nextCorner(corner)], true, {id, corner}});
        spokes.push_back({face.v[before], false, {id, before}});
    }
    std::ranges::sort(spokes, {}, [](const Spoke& s) { return std::pair(s.far, s.side.face); });
    std::size_t open = 0;
    for (const Spoke& spoke : spokes) {
        if (open > 0 && spokes[open - 1].far == spoke.far &&
            spokes[open - 1].leaves != spoke.leaves) {
            --open;
        } else {
            spokes[open++] = spoke;
        }
    }
    spokes.resize(open);
}

/// How many of the smallest steps between floats where a mesh lies two cuts may put the same
/// point apart.
constexpr float roundingsPerVertex = 8;

/// The smallest step between floats where a mesh of that rounding lies.
double floatStepOf(float rounding) {
    return rounding / roundingsPerVertex;
}

// No sound mesh has so many borders at one vertex. They are left to the caps.
constexpr std::size_t tangle = 64;

/// How far the end of `shorter` lies from the ray along `longer`, both taken from one point.
double offLine(const Point3d& shorter, const Point3d& longer) {
    return shorter.dot(longer) > 0 ? shorter.cross(longer).length() / longer.length()
                                   : shorter.length();
}

int fragmentOf(const VNMesh& mesh, const Spoke& spoke) {
    return mesh.face(spoke.side.face).shatterData().elementId;
}

/// Two open sides that leave a vertex along nearly the same line, in opposite directions. The far
/// end of the shorter is a vertex that the longer lacks.
struct Overlap {
    Spoke longer;
    int junction = 0;
};

/// The normal of the face at `at`, as long as twice its area, and its longest side.
std::pair<Point3d, double> normalAt(const VNMesh& mesh, VNFaceCorner at) {
    const VNFace& face = mesh.face(at.face);
    const Point3d corner(mesh.position(face.v[at.corner]));
    const Point3d next = Point3d(mesh.position(face.v[nextCorner(at.corner)])) - corner;
    const Point3d before = Point3d(mesh.position(face.v[previousCorner(at.corner)])) - corner;
    return {next.cross(before),
            std::max({next.length(), before.length(), (next - before).length()})};
}

/// Whether `vertex` holds a face that faces within a few degrees of `normal`. A copy of a point
/// of a surface holds a face of that surface.
bool holdsFaceAlike(const VNMesh& mesh, int vertex, const Point3d& normal) {
    constexpr double sameDirection = 0.99;
    return std::ranges::any_of(mesh.vertexFaces[vertex], [&](VNFaceCorner at) {
        if (mesh.face(at.face).isCollapsed()) return false;
        const Point3d alike = normalAt(mesh, at).first;
        return normal.dot(alike) > sameDirection * normal.length() * alike.length();
    });
}

/// The normal of the face at `at` if moving that corner by `move` takes the face out of its plane
/// by more than `limit`. A face narrower than four times `reach`, how far the move strays from the
/// face's sides, has no plane that the move could be measured against.
std::optional<Point3d> tiltedNormal(const VNMesh& mesh, VNFaceCorner at, const Point3d& move,
                                    double reach, double limit) {
    const auto [normal, longest] = normalAt(mesh, at);
    const double twiceArea = normal.length();
    if (twiceArea > 4 * reach * longest && std::abs(move.dot(normal)) > limit * twiceArea) {
        return normal;
    }
    return {};
}

/// Whether splitting `side` of the input's surface at `junction`, which lies `off` from the
/// side's line, takes its face out of its plane by more than `step`, to a point that holds no face
/// in that plane: a point of the material's far side, not a copy of one on the side. A face too
/// narrow for the offset has no plane that it could be measured against; a cut face may be tilted
/// by the rounding, as a merge may.
bool splitTilts(const VNMesh& mesh, VNFaceCorner side, int junction, double off, double step) {
    if (mesh.face(side.face).isInner()) return false;
    const Point3d offset =
        Point3d(mesh.position(junction)) - mesh.position(mesh.face(side.face).v[side.corner]);
    const std::optional<Point3d> normal = tiltedNormal(mesh, side, offset, off, step);
    return normal && !holdsFaceAlike(mesh, junction, *normal);
}

/// The overlap whose junction is nearest to the longer side, if that is within `gap` and the
/// split there tilts no face by more than `step`. A split that lays a face back to back with
/// another leaves a pair that bounds nothing, and the pair is taken away afterwards.
std::optional<Overlap> findOverlap(const VNMesh& mesh, int vertex, std::span<const Spoke> spokes,
                                   double gap, double step) {
    if (spokes.size() > tangle) return {};

    const Point3d origin = mesh.position(vertex);
    std::optional<Overlap> best;
    for (const Spoke& longer : spokes) {
        const Point3d line = Point3d(mesh.position(longer.far)) - origin;
        for (const Spoke& shorter : spokes) {
            const Point3d junction = Point3d(mesh.position(shorter.far)) - origin;
            if (shorter.leaves == longer.leaves ||
                junction.lengthSquared() > line.lengthSquared()) {
                continue;
            }
            const double distance = offLine(junction, line);
            if (!(distance <= gap) || splitTilts(mesh, longer.side, shorter.far, distance, step)) {
                continue;
            }
            gap = distance;
            best = {longer, shorter.far};
        }
    }
    return best;
}

/// Decides which open vertices a weld may merge. Where cuts meet at a narrow angle, the two copies
/// of a point of a seam stray apart along the seam far more than across it, so that one lies on an
/// open side of the other. Across the material of a piece thinner than the weld's radius lie the
/// far border of the same seam, or borders of other seams: merging with them would draw the
/// piece's two sides together, which loses its volume and leaves faces back to back.
class WeldGuard {
public:
    /// Copies stray up to `across` from the line of a side, and vertices nearer than `rounding`
    /// cannot be told apart by their places.
    WeldGuard(const VNMesh& mesh, float across, float rounding)
        : mesh_(mesh), across_(across), rounding_(rounding) {}

    /// Whether merging `a` and `b` closes a seam rather than a piece's material: their borders do
    /// not run along one another as only borders across the material do, and the merge keeps the
    /// faces of both in their planes. Two corners of one face are two points of one surface, not
    /// two copies of one point: only a side shorter than the rounding collapses. Unless their
    /// places are the same as far as floats can tell, they must also hold the borders of two
    /// fragments, one of which passes through the other vertex. A side from one of the two to the
    /// other vanishes in the merge and counts for nothing.
    bool mayMerge(int a, int b) {
        findOpenSpokes(mesh_, a, spokesOfA_);
        findOpenSpokes(mesh_, b, spokesOfB_);
        if (spokesOfA_.size() > tangle || spokesOfB_.size() > tangle || foldsBack(a, b)) {
            return false;
        }
        const Point3d offset = Point3d(mesh_.position(b)) - mesh_.position(a);
        if (offset.lengthSquared() == 0) return true;
        const bool withinRounding = offset.length() <= rounding_;
        if (shareAFace(a, b)) {
            return withinRounding && !collapseTilts(a, b, offset * 0.5) &&
                   !collapseTilts(b, a, offset * -0.5);
        }
        if (mergeTilts(a, b, offset * 0.5) || mergeTilts(b, a, offset * -0.5)) return false;
        return withinRounding || (joinsTwoFragments(a, b) && (passesThrough(a, b, spokesOfA_) ||
                                                              passesThrough(b, a, spokesOfB_)));
    }

private:
    /// Whether moving `vertex` by `move` takes one of its faces, other than those that `excused`
    /// names, out of that face's plane by more than `limit`.
    template <class Excused>
    bool tilts(int vertex, const Point3d& move, double limit, const Excused& excused) const {
        const double reach = move.length();
        return std::ranges::any_of(mesh_.vertexFaces[vertex], [&](VNFaceCorner at) {
            if (mesh_.face(at.face).isCollapsed()) return false;
            const std::optional<Point3d> normal = tiltedNormal(mesh_, at, move, reach, limit);
            return normal && !excused(at, *normal);
        });
    }

    /// Whether collapsing the side from `vertex` to `other` tilts a face that stays by more than
    /// storing the place in floats would. On a plate thinner than the rounding's reach, a short
    /// side across it may hold a corner of a large face of the top or bottom; moving that corner
    /// across the plate changes the plate's volume by far more than its rounding does.
    bool collapseTilts(int vertex, int other, const Point3d& move) const {
        return tilts(vertex, move, floatStepOf(rounding_) / 2,
                     [&](VNFaceCorner at, const Point3d&) {
                         return std::ranges::count(mesh_.face(at.face).v, other) > 0;
                     });
    }

    /// Whether merging `vertex` with `other` tilts a face of the input's surface at `vertex` by
    /// more than a float's step towards a place where `other` holds no face in that plane. Every
    /// fragment takes its part of that surface from the same faces, so two copies of a point of it
    /// both hold faces in its plane there, and their stray along the seam moves both, however far.
    /// A point of the material's far side, or one part way down a cut, holds none: on a plate
    /// thinner than the weld's reach, merging it would draw a corner of the top or bottom across
    /// the plate, and the plate's volume with it. Cut faces are computed fragment by fragment, so
    /// where three cuts meet, the copies stray across them by up to the rounding.
    bool mergeTilts(int vertex, int other, const Point3d& move) const {
        return tilts(
            vertex, move, floatStepOf(rounding_), [&](VNFaceCorner at, const Point3d& normal) {
                return mesh_.face(at.face).isInner() || holdsFaceAlike(mesh_, other, normal);
            });
    }

    Point3d sideOf(int from, const Spoke& spoke) const {
        return Point3d(mesh_.position(spoke.far)) - mesh_.position(from);
    }

    /// Whether a face holds both: then they are two points of one surface, not two copies of one
    /// point, and the zip gives the other side of the seam whichever it lacks.
    bool shareAFace(int a, int b) const {
        return std::ranges::any_of(mesh_.vertexFaces[a], [&](VNFaceCorner at) {
            return std::ranges::count(mesh_.face(at.face).v, b) > 0;
        });
    }

    /// Whether an open side of `from` runs on past `vertex`, within `across` of it.
    bool passesThrough(int from, int vertex, std::span<const Spoke> spokes) const {
        const Point3d offset = Point3d(mesh_.position(vertex)) - mesh_.position(from);
        return std::ranges::any_of(spokes, [&](const Spoke& spoke) {
            const Point3d side = sideOf(from, spoke);
            return spoke.far != vertex && offset.lengthSquared() < side.lengthSquared() &&
                   offLine(offset, side) <= across_ && (side - offset).length() > across_;
        });
    }

    /// Whether the open sides of `a` and `b` belong to more than one fragment. A hole in a single
    /// fragment is no seam; it is left to the caps.
    bool joinsTwoFragments(int a, int b) const {
        std::optional<int> only;
        const auto another = [&](std::span<const Spoke> spokes, int other) {
            for (const Spoke& spoke : spokes) {
                if (spoke.far == other) continue;
                const int fragment = fragmentOf(mesh_, spoke);
                if (only && *only != fragment) return true;
                only = fragment;
            }
            return false;
        };
        return another(spokesOfA_, b) || another(spokesOfB_, a);
    }

    /// Whether an open side of `a` and one of `b`, both longer than `across`, run along one line
    /// as borders across the material do: the same way for two fragments, or against each other
    /// for one. The two sides of a seam run against each other, and each fragment's border runs
    /// round its own seams without turning back.
    bool foldsBack(int a, int b) const {
        for (const Spoke& first : spokesOfA_) {
            const Point3d one = sideOf(a, first);
            if (first.far == b || !(one.length() > across_)) continue;
            for (const Spoke& second : spokesOfB_) {
                const Point3d other = sideOf(b, second);
                if (second.far == a || !(other.length() > across_)) continue;
                const bool oneIsLonger = one.lengthSquared() >= other.lengthSquared();
                if (!(offLine(oneIsLonger ? other : one, oneIsLonger ? one : other) <= across_)) {
                    continue;
                }
                const bool against = first.leaves != second.leaves;
                if (against == (fragmentOf(mesh_, first) == fragmentOf(mesh_, second))) {
                    return true;
                }
            }
        }
        return false;
    }

    const VNMesh& mesh_;
    float across_, rounding_;
    std::vector<Spoke> spokesOfA_, spokesOfB_;
};

/// Works on the vertices of the seams that are still open, which become fewer with every step.
class SeamCloser {
public:
    SeamCloser(VNMesh& mesh, std::span<const int> groupOfVertex, float rounding)
        : mesh_(mesh),
          groupOfVertex_(groupOfVertex),
          rounding_(rounding),
          weldedAway_(mesh.numVertices()) {
        mesh.buildVertexFaces();
        forEachBit(mesh.getSelectedVertices(), [&](int vertex) { open_.push_back(vertex); });
        dropClosed();
        guardedSort(open_, [&](int a, int b) { return groupOfVertex[a] < groupOfVertex[b]; });
    }

    bool isDone() const { return open_.empty(); }

    /// Merges the open vertices of one group that are nearer to one another than `radius`, where
    /// that closes a seam whose sides stray no more than `across` from one line.
    void weld(float radius, float across) {
        WeldGuard guard(mesh_, across, rounding_);
        const auto apart = [&](int a, int b) { return !guard.mayMerge(a, b); };
        for (auto first = open_.begin(); first != open_.end();) {
            const auto end = std::find_if(first, open_.end(), [&](int vertex) {
                return groupOfVertex_[vertex] != groupOfVertex_[*first];
            });
            mesh_.weldByDistanceExcluding(std::span(first, end), radius, weldedAway_, apart);
            first = end;
        }
        dropClosed();
    }

    /// Follows each seam from the vertices that its two sides share, and gives either side the
    /// vertices that only the other has. Every split closes an open side, so this ends.
    void zip(float gap) {
        std::vector<Spoke> spokes;
        for (std::vector<int> pending = open_; !pending.empty();) {
            findOpenSpokes(mesh_, pending.back(), spokes);
            if (const auto overlap =
                    findOverlap(mesh_, pending.back(), spokes, gap, floatStepOf(rounding_))) {
                mesh_.splitSide(overlap->longer.side, overlap->junction);
                pending.push_back(overlap->junction);
            } else {
                pending.pop_back();
            }
        }
        dropClosed();
    }

    /// Fills the holes that remain, such as a side that only one of two neighbours had.
    void cap(const VNFace& innerFace, float tolerance) {
        const VNBitSet seams = mesh_.getSelectedVertices();
        const int firstCapFace = mesh_.numFaces();
        std::vector<int> elementAt(mesh_.vertices.size(), -1);
        for (const VNFace& face : mesh_.faces) {
            for (const int vertex : face.v) elementAt[vertex] = face.shatterData().elementId;
        }

        mesh_.setAllVerticesSelected(false);
        for (const int vertex : open_) mesh_.vertex(vertex).flags |= VertexSelected;
        CapWorkspace workspace;
        mesh_.capPlanes({.keep = ContentAttributes,
                         .vertexMask = VertexSelected,
                         .partOfVertex = groupOfVertex_},
                        {.length = tolerance, .angle = floatEpsilon}, workspace);
        mesh_.setVertexSelection(seams);

        for (VNFace& face : std::span(mesh_.faces).subspan(firstCapFace)) {
            face.flags |= FaceInner | FaceSelected;
            face.setMaterialId(innerFace.materialId());
            face.smGroup = innerFace.smGroup;
            face.shatterData() = {.elementId = elementAt[face.v[0]],
                                  .elementSide = innerFace.shatterData().elementSide};
        }
    }

private:
    void dropClosed() {
        const auto check = [&](LoopRange range) {
            std::vector<Spoke> spokes;
            for (int i = range.begin; i < range.end; ++i) {
                findOpenSpokes(mesh_, open_[i], spokes);
                if (spokes.empty()) open_[i] = -1;
            }
        };
        guardedParallelForRanges(0, static_cast<int>(open_.size()), check, 4 * mediumGrain);
        std::erase(open_, -1);
    }

    VNMesh& mesh_;
    std::span<const int> groupOfVertex_;
    float rounding_;
    VNBitSet weldedAway_;
    std::vector<int> open_;  ///< By group, and ascending within it.
};

/// How far apart two cuts may put the same point, through rounding alone.
float roundingOf(const VNBBox& box) {
    const float reach = std::max(box.min.length(), box.max.length());
    return std::max(roundingsPerVertex * floatEpsilon * reach, std::numeric_limits<float>::min());
}

}  // namespace

void closeSeams(VNMesh& mesh, std::span<const int> groupOfVertex, float threshold,
                const VNFace& innerFace) {
    // Where cuts meet at a narrow angle, their common point strays along the seam much more than
    // across it. Welding such points before zipping saves two slivers.
    constexpr float weldReach = 16;
    constexpr float gapGrowth = 8;

    mesh.calcBBox();
    const float rounding = roundingOf(mesh.getBBox());
    // Floats cannot tell a gap below the rounding from none, so that much is always welded.
    const float widest = std::max(rounding, std::min(mesh.getBBox().size().length(), threshold));

    SeamCloser closer(mesh, groupOfVertex, rounding);
    closer.weld(rounding, rounding);
    for (float gap = rounding; !closer.isDone(); gap = std::min(gap * gapGrowth, widest)) {
        closer.weld(std::min(gap * weldReach, widest), gap);
        closer.zip(gap);
        if (!(gap < widest)) break;
    }
    if (!closer.isDone()) closer.cap(innerFace, rounding);
}

}  // namespace Vitrane::VNShatter
