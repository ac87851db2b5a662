#include "geometry/mesh/shells.h"

#include <algorithm>
#include <array>
#include <utility>

#include "geometry/disjoint_sets.h"
#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"

namespace Vitrane::Orienting {

std::uint64_t edgeKey(int a, int b) {
    return static_cast<std::uint64_t>(std::min(a, b)) << 32 |
           static_cast<std::uint32_t>(std::max(a, b));
}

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

bool isConsistentlyClosed(const EdgeRuns& edges) {
    const auto check = [&](bool& consistent, int e) {
        const std::span<const Side> run = edges.run(e);
        consistent = consistent && run.size() == 2 && run[0].rising != run[1].rising;
    };
    return guardedReduce(0, edges.count(), true, check,
                         [](bool& all, bool block) { all = all && block; });
}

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

namespace {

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

}  // namespace

// The mesh's edges join all sides with the same ends, so sorting a face's three by their ends sorts
// them as their runs are.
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

Shells joinTouchingFaces(const VNMesh& mesh, const EdgeRuns& edges) {
    DisjointSets sets(mesh.numFaces());
    for (int e = 0; e < edges.count(); ++e) {
        const std::span<const Side> run = edges.run(e);
        for (const Side& side : run.subspan(1)) sets.join(run[0].face, side.face);
    }
    Shells shells{.shellOf = std::vector<int>(mesh.numFaces(), -1),
                  .turned = std::vector<char>(mesh.numFaces(), 0),
                  .starts = {0},
                  .faces = {}};
    // Each set is named by its least face, so numbering the sets in the order of their names
    // numbers them in face order.
    std::vector<int> shellOfSet(mesh.numFaces(), -1);
    std::vector<int> sizes;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (mesh.face(f).isDeleted()) continue;
        int& shell = shellOfSet[sets.find(f)];
        if (shell < 0) shell = static_cast<int>(sizes.size()), sizes.push_back(0);
        shells.shellOf[f] = shell;
        ++sizes[shell];
    }
    for (const int size : sizes) shells.starts.push_back(shells.starts.back() + size);
    shells.faces.resize(shells.starts.back());
    std::vector<int> filled(shells.starts.begin(), shells.starts.end() - 1);
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (shells.shellOf[f] >= 0) shells.faces[filled[shells.shellOf[f]]++] = f;
    }
    return shells;
}

}  // namespace Vitrane::Orienting
