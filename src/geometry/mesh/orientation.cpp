#include "geometry/mesh/orientation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"

// Shells are found by breadth-first search over the edges of two faces; winding numbers are sums of
// the solid angles of the faces (van Oosterom and Strackee); all sums run in double, in face order.

namespace Vitrane {
namespace {

struct Vec {
    double x = 0, y = 0, z = 0;

    explicit Vec(const VNPoint3& p) : x(p.x), y(p.y), z(p.z) {}
    Vec(double x, double y, double z) : x(x), y(y), z(z) {}

    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec cross(const Vec& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
};

/// The same for either direction of the edge between `a` and `b`, and in the order of their lower
/// end, then of their higher one.
std::uint64_t edgeKey(int a, int b) {
    return static_cast<std::uint64_t>(std::min(a, b)) << 32 |
           static_cast<std::uint32_t>(std::max(a, b));
}

/// A side of a face, filed under its edge.
struct Side {
    int low = 0, high = 0;  ///< The edge's ends, `low` < `high`.
    int face = 0;
    int corner = 0;       ///< The side runs from this corner to the next.
    bool rising = false;  ///< It runs from `low` to `high`.

    std::uint64_t edgeKey() const { return Vitrane::edgeKey(low, high); }
};

/// The sides of the live faces, each edge's sides in a run of their own.
struct EdgeRuns {
    std::vector<Side> sides;
    std::vector<int> starts;  ///< Of each run, and the end of the last.

    int count() const { return static_cast<int>(starts.size()) - 1; }
    std::span<const Side> run(int edge) const {
        return std::span(sides).subspan(starts[edge], starts[edge + 1] - starts[edge]);
    }
};

EdgeRuns gatherEdges(const VNMesh& mesh) {
    // The sides are spread over their lower ends, so that only the few sides at each vertex remain
    // to be sorted, by their higher ends. A count is shared only while the loop runs on several
    // threads.
    const auto forEachSide = [&](const auto& visit) {
        guardedParallelForRanges(0, mesh.numFaces(), [&](LoopRange range) {
            const auto takeOne = [range](int& count) { return takeNext(count, range); };
            for (int f = range.begin; f < range.end; ++f) {
                const VNFace& face = mesh.face(f);
                if (face.isDeleted()) continue;
                for (int k = 0; k < 3; ++k) {
                    const int a = face.v[k], b = face.v[nextCorner(k)];
                    if (a != b) visit(Side{std::min(a, b), std::max(a, b), f, k, a < b}, takeOne);
                }
            }
        });
    };
    std::vector<int> lowStarts(mesh.numVertices() + 1, 0);
    forEachSide([&](const Side& side, const auto& takeOne) { takeOne(lowStarts[side.low + 1]); });
    for (int v = 0; v < mesh.numVertices(); ++v) lowStarts[v + 1] += lowStarts[v];
    const int sideCount = lowStarts.back();

    EdgeRuns edges;
    edges.sides.resize(sideCount);
    std::vector<int> filled(lowStarts.begin(), lowStarts.end() - 1);
    forEachSide([&](const Side& side, const auto& takeOne) {
        edges.sides[takeOne(filled[side.low])] = side;
    });
    // No two sides have the same key, so the order depends neither on the spreading nor on the
    // sort.
    guardedParallelFor(
        0, mesh.numVertices(),
        [&](int v) {
            std::sort(edges.sides.begin() + lowStarts[v], edges.sides.begin() + lowStarts[v + 1],
                      [](const Side& a, const Side& b) {
                          return std::pair(a.high, 3 * a.face + a.corner) <
                                 std::pair(b.high, 3 * b.face + b.corner);
                      });
        },
        mediumGrain);
    const auto startsRun = [&](int i) {
        const Side& side = edges.sides[i];
        return static_cast<int>(i == 0 || side.edgeKey() != edges.sides[i - 1].edgeKey());
    };
    edges.starts.resize(sideCount + 1);
    const int runs =
        guardedNumber(0, sideCount, startsRun, [&](int i, int run) { edges.starts[run] = i; });
    edges.starts.resize(runs + 1);
    edges.starts.back() = sideCount;
    return edges;
}

/// Sets of faces, each face with the turn that makes it agree with the face of lowest index in its
/// set.
struct Shells {
    std::vector<int> shellOf;  ///< -1 for a deleted face.
    std::vector<char> turned;
    std::vector<int> starts;  ///< Of each shell's faces in `faces`, and the end of the last.
    std::vector<int> faces;

    int count() const { return static_cast<int>(starts.size()) - 1; }
    std::span<const int> facesOf(int shell) const {
        return std::span(faces).subspan(starts[shell], starts[shell + 1] - starts[shell]);
    }
    /// Whether the side runs from `low` to `high` once its face is turned.
    bool rises(const Side& side) const {
        return side.rising != static_cast<bool>(turned[side.face]);
    }
};

/// A face across an edge of two faces, and whether the two run the edge the same way.
struct Neighbour {
    int edge = -1;  ///< None when negative.
    int face = 0;
    bool sameWay = false;
};

/// For each side of each face, the face across it, each face's three by edge.
std::vector<Neighbour> neighboursBySide(int faceCount, const EdgeRuns& edges) {
    std::vector<Neighbour> neighbours(3 * static_cast<std::size_t>(faceCount));
    guardedParallelFor(0, edges.count(), [&](int e) {
        const std::span<const Side> run = edges.run(e);
        if (run.size() != 2) return;
        const bool sameWay = run[0].rising == run[1].rising;
        neighbours[3 * run[0].face + run[0].corner] = {e, run[1].face, sameWay};
        neighbours[3 * run[1].face + run[1].corner] = {e, run[0].face, sameWay};
    });
    guardedParallelFor(0, faceCount, [&](int f) {
        std::ranges::sort(std::span(neighbours).subspan(3 * f, 3), {}, &Neighbour::edge);
    });
    return neighbours;
}

/// The face across side `k` of face `f`, where the side's edge has two live faces that run it
/// opposite ways; otherwise none. Reads the mesh's edges.
std::optional<Neighbour> acrossClosedEdge(const VNMesh& mesh, int f, int k) {
    const VNFace& face = mesh.face(f);
    const VNEdge& edge = mesh.edges[face.e[k]];
    const bool first = edge.face0 == f && edge.side0 == k;
    // A third face of the edge is neither of its two.
    if (edge.isOpen() || (!first && !(edge.face1 == f && edge.side1 == k))) return {};
    const int other = first ? edge.face1 : edge.face0;
    const int side = first ? edge.side1 : edge.side0;
    const VNFace& across = mesh.face(other);
    const int a = face.v[k], b = face.v[nextCorner(k)];
    if (a == b || across.isDeleted() || across.v[side] != b || across.v[nextCorner(side)] != a) {
        return {};
    }
    return Neighbour{face.e[k], other, false};
}

/// The neighbours that `neighboursBySide` gives, read from the mesh's current edges where each of
/// them joins two live faces that run it opposite ways; none otherwise. The mesh's edges join all
/// sides with the same ends, so sorting a face's three by their ends sorts them as their runs are.
std::optional<std::vector<Neighbour>> neighboursAcrossClosedEdges(const VNMesh& mesh) {
    if (!mesh.has(ContentEdges)) return {};
    std::vector<Neighbour> neighbours(3 * mesh.faces.size());
    const auto listFace = [&](bool& closed, int f) {
        const VNFace& face = mesh.face(f);
        if (!closed || face.isDeleted()) return;
        std::array<std::pair<std::uint64_t, Neighbour>, 3> sides;
        for (int k = 0; k < 3; ++k) {
            const std::optional<Neighbour> across = acrossClosedEdge(mesh, f, k);
            if (!across) {
                closed = false;
                return;
            }
            sides[k] = {edgeKey(face.v[k], face.v[nextCorner(k)]), *across};
        }
        std::ranges::sort(sides, {}, &std::pair<std::uint64_t, Neighbour>::first);
        for (int k = 0; k < 3; ++k) neighbours[3 * f + k] = sides[k].second;
    };
    const auto both = [](bool& all, bool block) { all = all && block; };
    // A face's look-ups across its edges take some hundred nanoseconds.
    constexpr int faceGrain = 1024;
    if (!guardedReduce(0, mesh.numFaces(), true, listFace, both, faceGrain)) return {};
    return neighbours;
}

/// The faces joined through edges of two faces, given the three faces across each face's sides.
Shells joinFaces(const VNMesh& mesh, const std::vector<Neighbour>& neighbours) {
    const int faceCount = mesh.numFaces();
    Shells shells{.shellOf = std::vector<int>(faceCount, -1),
                  .turned = std::vector<char>(faceCount, 0),
                  .starts = {0},
                  .faces = {}};
    shells.faces.reserve(faceCount);
    for (int seed = 0; seed < faceCount; ++seed) {
        if (mesh.face(seed).isDeleted() || shells.shellOf[seed] >= 0) continue;
        const int shell = shells.count();
        shells.shellOf[seed] = shell;
        // The shell's face list is the search's queue.
        shells.faces.push_back(seed);
        for (std::size_t next = shells.faces.size() - 1; next < shells.faces.size(); ++next) {
            const int face = shells.faces[next];
            // The search reads the faces' neighbours out of order; asking for them ahead hides the
            // wait for memory.
            constexpr std::size_t ahead = 8;
            if (next + ahead < shells.faces.size()) {
                __builtin_prefetch(&neighbours[3 * shells.faces[next + ahead]]);
            }
            for (const auto [edge, other, sameWay] : std::span(neighbours).subspan(3 * face, 3)) {
                if (edge < 0 || shells.shellOf[other] >= 0) continue;
                shells.shellOf[other] = shell;
                shells.turned[other] = static_cast<char>(shells.turned[face] != sameWay);
                shells.faces.push_back(other);
            }
        }
        shells.starts.push_back(static_cast<int>(shells.faces.size()));
    }
    return shells;
}

/// For each group of shells, whether the group uses an edge more often in one direction than in
/// the other. `groupOf` gives a shell's group, below `groupCount`.
template <class GroupOf>
std::vector<char> openGroups(const EdgeRuns& edges, const Shells& shells, int groupCount,
                             const GroupOf& groupOf) {
    std::vector<char> open(groupCount, 0);
    std::vector<std::pair<int, int>> balances;  // group, sides rising minus sides falling
    for (int e = 0; e < edges.count(); ++e) {
        balances.clear();
        for (const Side& side : edges.run(e)) {
            const int group = groupOf(shells.shellOf[side.face]);
            auto it = std::ranges::find(balances, group, &std::pair<int, int>::first);
            if (it == balances.end()) it = balances.insert(it, {group, 0});
            it->second += shells.rises(side) ? 1 : -1;
        }
        for (const auto& [group, balance] : balances) {
            if (balance != 0) open[group] = 1;
        }
    }
    return open;
}

/// Makes each group of shells one shell, the shells that `flip` names turned, where the group
/// comes out closed; the shells of an open group stay as they were.
Shells joinClosedGroups(const EdgeRuns& edges, const Shells& sheets,
                        const std::vector<int>& groupOf, int groups,
                        const std::vector<char>& flip) {
    const int count = sheets.count();
    Shells joined = sheets;
    for (int f = 0; f < std::ssize(sheets.shellOf); ++f) {
        if (sheets.shellOf[f] >= 0) joined.turned[f] ^= flip[sheets.shellOf[f]];
    }
    const std::vector<char> open =
        openGroups(edges, joined, groups, [&](int sheet) { return groupOf[sheet]; });
    // An open group falls apart into its sheets, as they were.
    std::vector<int> shellOfSheet(count, -1);
    std::vector<int> firstSheet;  // of each shell
    std::vector<int> shellOfGroup(groups, -1);
    for (int sheet = 0; sheet < count; ++sheet) {
        const int group = groupOf[sheet];
        int& shell = open[group] ? shellOfSheet[sheet] : shellOfGroup[group];
        if (shell < 0) shell = static_cast<int>(firstSheet.size()), firstSheet.push_back(sheet);
        shellOfSheet[sheet] = shell;
        if (open[group] && flip[sheet]) {
            for (const int face : sheets.facesOf(sheet)) joined.turned[face] ^= 1;
        }
    }
    std::vector<std::vector<int>> facesOfShell(firstSheet.size());
    for (int sheet = 0; sheet < count; ++sheet) {
        std::vector<int>& faces = facesOfShell[shellOfSheet[sheet]];
        faces.insert(faces.end(), sheets.facesOf(sheet).begin(), sheets.facesOf(sheet).end());
    }
    joined.faces.clear();
    joined.starts = {0};
    for (const std::vector<int>& faces : facesOfShell) {
        for (const int face : faces) joined.shellOf[face] = static_cast<int>(joined.count());
        joined.faces.insert(joined.faces.end(), faces.begin(), faces.end());
        joined.starts.push_back(static_cast<int>(joined.faces.size()));
    }
    return joined;
}

/// Joins each two sheets that close one another: sheets that are open at the same edges, all of
/// them crowded, where each has one side. They join as through edges of two faces. Other sheets
/// stay apart, so that no solid is made between sheets that bound none.
Shells joinSheetsOpenAtTheSameEdges(const VNMesh& mesh, const EdgeRuns& edges) {
    Shells sheets = joinFaces(mesh, neighboursBySide(mesh.numFaces(), edges));
    const int count = sheets.count();
    // The edges at which each sheet is open, with its side at the first; empty where it cannot
    // join.
    std::vector<std::vector<int>> rims(count);
    std::vector<int> firstRimSide(count, -1);
    std::vector<char> joinable(count, 1);
    struct Tally {
        int sheet, sides, balance, lastSide;
    };
    std::vector<Tally> tallies;
    for (int e = 0; e < edges.count(); ++e) {
        tallies.clear();
        const std::span<const Side> run = edges.run(e);
        for (int i = 0; i < std::ssize(run); ++i) {
            const int sheet = sheets.shellOf[run[i].face];
            auto it = std::ranges::find(tallies, sheet, &Tally::sheet);
            if (it == tallies.end()) it = tallies.insert(it, {sheet, 0, 0, 0});
            ++it->sides;
            it->balance += sheets.rises(run[i]) ? 1 : -1;
            it->lastSide = edges.starts[e] + i;
        }
        for (const Tally& tally : tallies) {
            if (tally.balance == 0) continue;
            if (tally.sides != 1 || run.size() <= 2) joinable[tally.sheet] = 0;
            if (rims[tally.sheet].empty()) firstRimSide[tally.sheet] = tally.lastSide;
            rims[tally.sheet].push_back(e);
        }
    }
    std::vector<int> candidates;
    for (int sheet = 0; sheet < count; ++sheet) {
        if (joinable[sheet] && !rims[sheet].empty()) candidates.push_back(sheet);
    }
    std::ranges::sort(candidates,
                      [&](int a, int b) { return std::tie(rims[a], a) < std::tie(rims[b], b); });
    std::vector<std::vector<std::pair<int, bool>>> links(count);
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
        const int a = candidates[i], b = candidates[i + 1];
        const bool alone = (i == 0 || rims[candidates[i - 1]] != rims[a]) &&
                           (i + 2 == candidates.size() || rims[candidates[i + 2]] != rims[a]);
        if (rims[a] != rims[b] || !alone) continue;
        const bool sameWay = sheets.rises(edges.sides[firstRimSide[a]]) ==
                             sheets.rises(edges.sides[firstRimSide[b]]);
        links[a].emplace_back(b, sameWay);
        links[b].emplace_back(a, sameWay);
    }

    // Breadth first over the sheets, as over the faces within them.
    std::vector<int> groupOf(count, -1);
    std::vector<char> flip(count, 0);
    std::vector<int> order;
    int groups = 0;
    for (int seed = 0; seed < count; ++seed) {
        if (groupOf[seed] >= 0) continue;
        groupOf[seed] = groups;
        order.push_back(seed);
        for (std::size_t next = order.size() - 1; next < order.size(); ++next) {
            const int sheet = order[next];
            for (const auto& [other, sameWay] : links[sheet]) {
                if (groupOf[other] >= 0) continue;
                groupOf[other] = groups;
                flip[other] = static_cast<char>(flip[sheet] != sameWay);
                order.push_back(other);
            }
        }
        ++groups;
    }
    if (groups == count) return sheets;

    return joinClosedGroups(edges, sheets, groupOf, groups, flip);
}

/// A closed shell, as far as its nesting goes.
struct ShellShape {
    Vec low{0, 0, 0}, high{0, 0, 0};
    double volume = 0;       ///< Six times the signed volume, about `low`.
    std::vector<Vec> inner;  ///< Points that lie inside a shell that encloses this one.
    std::vector<Vec> rim;    ///< Points that lie inside or on a shell that encloses this one.
};

std::array<Vec, 3> corners(const VNMesh& mesh, const Shells& shells, int face) {
    const VNFace& record = mesh.face(face);
    const Vec a(mesh.position(record.v[0]));
    Vec b(mesh.position(record.v[1])), c(mesh.position(record.v[2]));
    if (shells.turned[face]) std::swap(b, c);
    return {a, b, c};
}

/// The first corners, in the shell's order of faces, at which each coordinate is least and
/// greatest: -x, +x, -y, +y, -z, +z. Each share of the faces starts from the first corner of all,
/// as one pass over them would.
struct Extremes {
    std::array<int, 6> vertices;

    /// Takes `vertex` as extreme `i` if it lies strictly beyond, so that a tie keeps the earlier.
    void take(const VNMesh& mesh, int i, int vertex) {
        const float coordinate = mesh.position(vertex)[i / 2];
        const float kept = mesh.position(vertices[i])[i / 2];
        if (i % 2 == 0 ? coordinate < kept : coordinate > kept) vertices[i] = vertex;
    }

    void take(const VNMesh& mesh, int vertex) {
        for (int i = 0; i < 6; ++i) take(mesh, i, vertex);
    }

    /// Takes those of later faces.
    void join(const VNMesh& mesh, const Extremes& later) {
        for (int i = 0; i < 6; ++i) take(mesh, i, later.vertices[i]);
    }
};

/// A face's share of six times its shell's volume about `low`, and its area.
struct FaceMeasures {
    double volume = 0, area = 0;
};

ShellShape shapeOf(const VNMesh& mesh, const Shells& shells, int shell, bool withPoints) {
    const std::span<const int> faces = shells.facesOf(shell);
    const int faceCount = static_cast<int>(faces.size());
    ShellShape shape;
    const auto takeFace = [&](Extremes& extremes, int i) {
        for (const int vertex : mesh.face(faces[i]).v) extremes.take(mesh, vertex);
    };
    const auto join = [&](Extremes& earlier, const Extremes& later) { earlier.join(mesh, later); };
    Extremes first;
    first.vertices.fill(mesh.face(faces[0]).v[0]);
    const std::array<int, 6> extremes = guardedReduce(0, faceCount, first, takeFace, join).vertices;
    const auto coordinate = [&](int corner) { return mesh.position(extremes[corner])[corner / 2]; };
    shape.low = {coordinate(0), coordinate(2), coordinate(4)};
    shape.high = {coordinate(1), coordinate(3), coordinate(5)};

    // Each face is measured on its own; the sums and the choice run in the shell's order.
    std::vector<FaceMeasures> measures(faces.size());
    guardedParallelFor(0, faceCount, [&](int i) {
        auto [a, b, c] = corners(mesh, shells, faces[i]);
        a = a - shape.low, b = b - shape.low, c = c - shape.low;
        measures[i] = {a.dot(b.cross(c)), withPoints ? (b - a).cross(c - a).length() : 0};
    });
    int largest = faces[0];
    double largestArea = -1;
    for (int i = 0; i < faceCount; ++i) {
        shape.volume += measures[i].volume;
        if (measures[i].area > largestArea) largestArea = measures[i].area, largest = faces[i];
    }
    if (!withPoints) return shape;

    const auto [a, b, c] = corners(mesh, shells, largest);
    shape.inner.push_back(Vec{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z} * (1.0 / 3));
    for (const int vertex : extremes) shape.rim.emplace_back(mesh.position(vertex));
    // The corners of faces spread through the shell, all of them for a small one.
    constexpr std::size_t spreadFaces = 30;
    const std::size_t step = std::max<std::size_t>(1, faces.size() / spreadFaces);
    for (std::size_t i = 0; i < faces.size(); i += step) {
        for (const int vertex : mesh.face(faces[i]).v) {
            shape.rim.emplace_back(mesh.position(vertex));
        }
    }
    return shape;
}

/// How often the shell winds around the point, up to sign.
double windingNumber(const VNMesh& mesh, const Shells& shells, int shell, const Vec& point) {
    double solidAngle = 0;
    for (const int face : shells.facesOf(shell)) {
        const auto [a, b, c] = corners(mesh, shells, face);
        const Vec u = a - point, v = b - point, w = c - point;
        const double lu = u.length(), lv = v.length(), lw = w.length();
        const double numerator = u.dot(v.cross(w));
        const double denominator = lu * lv * lw + u.dot(v) * lw + v.dot(w) * lu + w.dot(u) * lv;
        solidAngle += 2 * std::atan2(numerator, denominator);
    }
    return std::abs(solidAngle) / (4 * std::numbers::pi);
}

bool encloses(const VNMesh& mesh, const Shells& shells, int outer, const ShellShape& outerShape,
              const ShellShape& innerShape) {
    const auto within = [](const Vec& low, const Vec& high, const Vec& p) {
        return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z <= p.z &&
               p.z <= high.z;
    };
    if (!within(outerShape.low, outerShape.high, innerShape.low) ||
        !within(outerShape.low, outerShape.high, innerShape.high)) {
        return false;
    }
    // A point of the rim may touch the outer shell, where the winding number is a fraction.
    const auto windsAtLeast = [&](double least) {
        return [&, least](const Vec& p) { return windingNumber(mesh, shells, outer, p) > least; };
    };
    return std::ranges::all_of(innerShape.inner, windsAtLeast(0.5)) &&
           std::ranges::all_of(innerShape.rim, windsAtLeast(0.25));
}

/// Turns every closed shell that faces the wrong way for its depth of nesting.
void faceOutOfSolid(const VNMesh& mesh, Shells& shells, const std::vector<char>& open) {
    std::vector<int> closedIds;
    std::vector<ShellShape> shapes;
    for (int shell = 0; shell < shells.count(); ++shell) {
        if (!open[shell]) closedIds.push_back(shell);
    }
    // Only a shell among others can be nested.
    for (const int shell : closedIds) {
        shapes.push_back(shapeOf(mesh, shells, shell, closedIds.size() > 1));
    }
    for (std::size_t i = 0; i < closedIds.size(); ++i) {
        if (shapes[i].volume == 0) continue;
        int depth = 0;
        for (std::size_t j = 0; j < closedIds.size(); ++j) {
            if (j != i && encloses(mesh, shells, closedIds[j], shapes[j], shapes[i])) ++depth;
        }
        const bool boundsSolid = depth % 2 == 0;
        if ((shapes[i].volume > 0) == boundsSolid) continue;
        for (const int face : shells.facesOf(closedIds[i])) shells.turned[face] ^= 1;
    }
}

/// Reverses the face's winding, with its sides' flags and its corners in the attributes.
void turnFace(VNMesh& mesh, int f) {
    VNFace& face = mesh.face(f);
    std::swap(face.v[1], face.v[2]);
    std::swap(face.e[0], face.e[2]);
    // Side 0 now runs along the old side 2 and side 2 along the old side 0; side 1 stays.
    for (const std::uint32_t bit : {FaceEdgeVisible, FaceEdgeSelected}) {
        const bool first = face.flags & bit, last = face.flags & (bit << 2);
        setFlags(face.flags, bit, last);
        setFlags(face.flags, bit << 2, first);
    }
    const auto turnCorners = [f](std::vector<VNTVFace>& faces) {
        if (f < std::ssize(faces)) std::swap(faces[f][1], faces[f][2]);
    };
    for (auto& [channel, map] : mesh.mapChannels) turnCorners(map.faces);
    turnCorners(mesh.normals.faces);
}

/// Two sides of one edge whose faces enclose solid between them.
struct SidePair {
    int first = 0, second = 0;  ///< Into the sides of all edges.
    bool acrossShells = false;
};

/// Pairs the sides of a crowded edge in order of angle about it: a side that falls opens a wedge
/// and the next free rising side closes it. The sides of the shells that `bounding` names, closed
/// ones that face out of their solid, go first and by angle alone, whatever their shells: a wedge
/// that held a side of another would not be solid throughout. Then each of the others pairs with
/// one of the same shell where there is one, and sides of different shells only among those left.
void pairByAngle(const VNMesh& mesh, const EdgeRuns& edges, int edge, const Shells& shells,
                 std::span<const char> bounding, std::vector<SidePair>& pairs) {
    const std::span<const Side> run = edges.run(edge);
    const Vec origin(mesh.position(run[0].low));
    const Vec axis = Vec(mesh.position(run[0].high)) - origin;
    const auto apex = [&](const Side& side) {
        return Vec(mesh.position(mesh.face(side.face).v[previousCorner(side.corner)])) - origin;
    };
    const Vec toFirst = apex(run[0]);
    const Vec across = toFirst - axis * (toFirst.dot(axis) / axis.dot(axis));
    const Vec up = axis.cross(across);
    // A rising side's normal, axis × apex, points towards larger angles.
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < std::ssize(run); ++i) {
        const Vec d = apex(run[i]);
        order.emplace_back(std::atan2(d.dot(up) / up.length(), d.dot(across)), i);
    }
    std::ranges::sort(order);

    std::vector<char> paired(run.size(), 0);
    const auto shellOf = [&](int i) { return shells.shellOf[run[i].face]; };
    /// Pairs the free sides that `takes`, each closer with the last open one that `fits` it.
    const auto pairWedges = [&](const auto& takes, const auto& fits, const auto& isAcross) {
        std::vector<int> open;
        // Round twice, so that a wedge may reach across the angle where the order starts.
        for (const bool opening : {true, false}) {
            for (const auto& [angle, i] : order) {
                if (paired[i] || !takes(i)) continue;
                if (!shells.rises(run[i])) {
                    if (opening) open.push_back(i);
                    continue;
                }
                const auto opener = std::ranges::find_if(open.rbegin(), open.rend(),
                                                         [&](int j) { return fits(j, i); });
                if (opener == open.rend()) continue;
                pairs.push_back(
                    {edges.starts[edge] + *opener, edges.starts[edge] + i, isAcross(*opener, i)});
                paired[*opener] = paired[i] = 1;
                open.erase(std::next(opener).base());
            }
        }
    };
    const auto any = [](auto...) { return true; };
    const auto sameShell = [&](int j, int i) { return shellOf(j) == shellOf(i); };
    if (!bounding.empty()) {
        pairWedges([&](int i) { return bounding[shellOf(i)] != 0; }, any,
                   [&](int j, int i) { return !sameShell(j, i); });
    }
    pairWedges(any, sameShell, [](auto...) { return false; });
    pairWedges(any, any, any);
}

/// Union-find over indices.
struct DisjointSets {
    std::vector<int> parent;

    explicit DisjointSets(int count) : parent(count) {
        for (int i = 0; i < count; ++i) parent[i] = i;
    }
    int find(int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(int a, int b) {
        a = find(a), b = find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

/// The corner at the side's first end and the corner at its second.
std::pair<int, int> endCorners(const Side& side) {
    return {3 * side.face + side.corner, 3 * side.face + nextCorner(side.corner)};
}

/// Joins the corners of two sides of one edge at each of the edge's ends.
void joinAcross(DisjointSets& corners, const Side& a, const Side& b) {
    const auto [a0, a1] = endCorners(a);
    const auto [b0, b1] = endCorners(b);
    // Sides that run the same way have their ends at the same corners; opposite ones crosswise.
    const bool sameWay = a.rising == b.rising;
    corners.join(a0, sameWay ? b0 : b1);
    corners.join(a1, sameWay ? b1 : b0);
}

/// Drops the pairs across shells unless the shells that they join bound a volume together. Open
/// sheets that meet at an edge stay apart, rather than enclose what neither of them bounded.
void keepPairsThatClose(const EdgeRuns& edges, const Shells& shells, std::vector<SidePair>& pairs) {
    DisjointSets groups(shells.count());
    for (const SidePair& pair : pairs) {
        if (!pair.acrossShells) continue;
        groups.join(shells.shellOf[edges.sides[pair.first].face],
                    shells.shellOf[edges.sides[pair.second].face]);
    }
    const std::vector<char> open =
        openGroups(edges, shells, shells.count(), [&](int shell) { return groups.find(shell); });
    const auto groupOf = [&](const Side& side) { return groups.find(shells.shellOf[side.face]); };
    std::erase_if(pairs, [&](const SidePair& pair) {
        return pair.acrossShells && open[groupOf(edges.sides[pair.first])];
    });
}

struct Parting {
    int crowdedEdges = 0;
    /// A face is left unpaired at a crowded edge, although its shell has no open edge elsewhere.
    bool ambiguous = false;
};

/// Joins the shells that faces paired across them around crowded edges close together.
Shells joinPairedShells(const VNMesh& mesh, const EdgeRuns& edges, const Shells& shells) {
    std::vector<SidePair> pairs;
    for (int e = 0; e < edges.count(); ++e) {
        if (edges.run(e).size() > 2) pairByAngle(mesh, edges, e, shells, {}, pairs);
    }
    const int count = shells.count();
    DisjointSets sets(count);
    for (const SidePair& pair : pairs) {
        if (!pair.acrossShells) continue;
        sets.join(shells.shellOf[edges.sides[pair.first].face],
                  shells.shellOf[edges.sides[pair.second].face]);
    }
    std::vector<int> groupOf(count, -1), groupOfRoot(count, -1);
    int groups = 0;
    for (int shell = 0; shell < count; ++shell) {
        int& group = groupOfRoot[sets.find(shell)];
        if (group < 0) group = groups++;
        groupOf[shell] = group;
    }
    if (groups == count) return shells;
    return joinClosedGroups(edges, shells, groupOf, groups, std::vector<char>(count, 0));
}

/// Sheets joined where they close one another at crowded edges.
Shells findShells(const VNMesh& mesh, const EdgeRuns& edges) {
    return joinPairedShells(mesh, edges, joinSheetsOpenAtTheSameEdges(mesh, edges));
}

/// Gives each fan of faces around the ends of the edges of more than two faces a vertex of its
/// own, the fans being joined through edges of two faces and through the pairs.
Parting splitCrowdedEdges(VNMesh& mesh, const EdgeRuns& edges, const Shells& shells,
                          std::span<const char> open) {
    const auto isCrowded = [&](int e) { return edges.run(e).size() > 2; };
    if (std::ranges::none_of(std::views::iota(0, edges.count()), isCrowded)) return {};
    DisjointSets sets(3 * mesh.numFaces());
    VNBitSet ends(mesh.numVertices());
    std::vector<SidePair> pairs;
    std::vector<char> bounding(open.size());
    for (std::size_t shell = 0; shell < open.size(); ++shell) bounding[shell] = !open[shell];
    int crowded = 0;
    for (int e = 0; e < edges.count(); ++e) {
        const std::span<const Side> run = edges.run(e);
        if (run.size() == 2) joinAcross(sets, run[0], run[1]);
        if (run.size() <= 2) continue;
        ++crowded;
        ends.set(run[0].low);
        ends.set(run[0].high);
        pairByAngle(mesh, edges, e, shells, bounding, pairs);
    }
    keepPairsThatClose(edges, shells, pairs);

    // A shell open only at crowded edges is a part of something closed whose faces were not told
    // apart; capping it would make up a surface.
    std::vector<char> hasFreeRim(shells.count(), 0);
    for (int e = 0; e < edges.count(); ++e) {
        if (edges.run(e).size() == 1) hasFreeRim[shells.shellOf[edges.run(e)[0].face]] = 1;
    }
    std::vector<char> paired(edges.sides.size(), 0);
    for (const SidePair& pair : pairs) paired[pair.first] = paired[pair.second] = 1;
    Parting parting{.crowdedEdges = crowded};
    for (int e = 0; e < edges.count(); ++e) {
        if (edges.run(e).size() <= 2) continue;
        for (int i = edges.starts[e]; i < edges.starts[e + 1]; ++i) {
            if (!paired[i] && !hasFreeRim[shells.shellOf[edges.sides[i].face]]) {
                parting.ambiguous = true;
            }
        }
    }
    for (const SidePair& pair : pairs) {
        joinAcross(sets, edges.sides[pair.first], edges.sides[pair.second]);
    }

    // The fan of the first corner in face order keeps the vertex; the others get copies in order.
    std::vector<int> vertexOfSet(sets.parent.size(), -1);
    VNBitSet kept(mesh.numVertices());
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (mesh.face(f).isDeleted()) continue;
        for (int k = 0; k < 3; ++k) {
            const int vertex = mesh.face(f).v[k];
            if (!ends[vertex]) continue;
            int& assigned = vertexOfSet[sets.find(3 * f + k)];
            if (assigned < 0 && !kept[vertex]) {
                kept.set(vertex);
                assigned = vertex;
            } else if (assigned < 0) {
                const VNVertex copy = mesh.vertex(vertex);
                assigned = mesh.numVertices();
                mesh.vertices.push_back(copy);
            }
            mesh.face(f).v[k] = assigned;
        }
    }
    return parting;
}

/// Parts by vertex in which the sets of faces joined through vertices that meet at a crowded edge
/// lie apart: at each such edge, every set but that of its first face gets a part of its own,
/// numbered after its least vertex. The rest share part 0, so that a cap may still join loops of
/// sets that no crowded edge parted, such as the two walls of a tube.
std::vector<int> partsOfPartedSheets(const VNMesh& mesh, const EdgeRuns& edges) {
    DisjointSets sets(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        if (face.isDeleted()) continue;
        sets.join(face.v[0], face.v[1]);
        sets.join(face.v[0], face.v[2]);
    }
    const auto setOf = [&](const Side& side) { return sets.find(mesh.face(side.face).v[0]); };
    std::vector<char> parted(mesh.numVertices(), 0);
    for (int e = 0; e < edges.count(); ++e) {
        const std::span<const Side> run = edges.run(e);
        if (run.size() <= 2) continue;
        // The sides of a run are in face order.
        const int first = setOf(run[0]);
        for (const Side& side : run.subspan(1)) {
            if (const int set = setOf(side); set != first) parted[set] = 1;
        }
    }
    std::vector<int> parts(mesh.numVertices());
    for (int v = 0; v < mesh.numVertices(); ++v) {
        const int root = sets.find(v);
        parts[v] = parted[root] ? root + 1 : 0;
    }
    return parts;
}

/// Whether each edge has two sides that run opposite ways, which makes each set of faces that
/// they join a closed shell whose faces agree.
bool isConsistentlyClosed(const EdgeRuns& edges) {
    const auto check = [&](bool& consistent, int e) {
        const std::span<const Side> run = edges.run(e);
        consistent = consistent && run.size() == 2 && run[0].rising != run[1].rising;
    };
    return guardedReduce(0, edges.count(), true, check,
                         [](bool& all, bool block) { all = all && block; });
}

/// Whether each edge is used as often in one direction as in the other, where `rises` tells
/// whether a side runs from the edge's lower end to its higher.
template <class Rises>
bool isBalanced(const EdgeRuns& edges, const Rises& rises) {
    for (int e = 0; e < edges.count(); ++e) {
        int balance = 0;
        for (const Side& side : edges.run(e)) balance += rises(side) ? 1 : -1;
        if (balance != 0) return false;
    }
    return true;
}

}  // namespace

VNOrientation orientShells(VNMesh& mesh, VNOrientOptions options) {
    // The edges of a closed mesh whose faces agree tell so at once; others need the sides gathered.
    std::optional<std::vector<Neighbour>> neighbours = neighboursAcrossClosedEdges(mesh);
    const EdgeRuns edges = neighbours ? EdgeRuns() : gatherEdges(mesh);
    if (!neighbours && isConsistentlyClosed(edges)) {
        neighbours = neighboursBySide(mesh.numFaces(), edges);
    }
    Shells shells;
    VNOrientation result;
    if (neighbours) {
        // Every shell is closed and its faces agree already: no sheets to join, none to part.
        shells = joinFaces(mesh, *neighbours);
        faceOutOfSolid(mesh, shells, std::vector<char>(shells.count(), 0));
        result.closed = true;
    } else {
        shells = findShells(mesh, edges);
        const std::vector<char> open =
            openGroups(edges, shells, shells.count(), [](int shell) { return shell; });
        faceOutOfSolid(mesh, shells, open);
        result.closed = isBalanced(edges, [&](const Side& side) { return shells.rises(side); });
        if (!result.closed && isBalanced(edges, [](const Side& side) { return side.rising; })) {
            // Solids that touch along an edge bound their volume as they stand; the sheets told
            // apart at such edges were turned against one another. Keep the mesh as it is.
            return {.closed = true};
        }
        // The sides name corners as they were before the turns.
        if (options.partSheets) {
            const Parting parting = splitCrowdedEdges(mesh, edges, shells, open);
            result.splitEdges = parting.crowdedEdges;
            result.ambiguous = parting.ambiguous;
            if (parting.crowdedEdges > 0) result.partOfVertex = partsOfPartedSheets(mesh, edges);
        }
    }
    // Each turn touches its own face's records alone.
    const auto turn = [&](int& turned, int f) {
        if (!shells.turned[f]) return;
        turnFace(mesh, f);
        ++turned;
    };
    const auto add = [](int& total, int block) { total += block; };
    result.turnedFaces = guardedReduce(0, mesh.numFaces(), 0, turn, add);
    if (result.changed()) mesh.invalidate(ContentTopology | ContentSpatial);
    return result;
}

}  // namespace Vitrane
