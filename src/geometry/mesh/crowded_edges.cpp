#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>
#include <vector>

#include "geometry/disjoint_sets.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/mesh/shells.h"
#include "geometry/parallel.h"

// Around an edge of more than two faces, the faces pair in order of angle, each pair enclosing
// solid between its two faces; each pair, and each face left over, then gets a copy of the edge's
// ends of its own.

namespace Vitrane::Orienting {
namespace {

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

}  // namespace

AngleOrders orderAboutCrowdedEdges(const VNMesh& mesh, const EdgeRuns& edges) {
    AngleOrders orders;
    orders.starts.resize(edges.count() + 1, 0);
    for (int e = 0; e < edges.count(); ++e) {
        orders.starts[e + 1] =
            orders.starts[e] + (edges.isCrowded(e) ? static_cast<int>(edges.run(e).size()) : 0);
    }
    orders.sides.resize(orders.starts.back());
    guardedParallelFor(
        0, edges.count(),
        [&](int e) {
            if (!edges.isCrowded(e)) return;
            const std::span<const Side> run = edges.run(e);
            const Point3d origin(mesh.position(run[0].low));
            const Point3d axis = Point3d(mesh.position(run[0].high)) - origin;
            const auto apex = [&](const Side& side) {
                return Point3d(mesh.position(mesh.face(side.face).v[previousCorner(side.corner)])) -
                       origin;
            };
            const Point3d toFirst = apex(run[0]);
            const Point3d across = toFirst - axis * (toFirst.dot(axis) / axis.dot(axis));
            const Point3d up = axis.cross(across);
            // A rising side's normal, axis × apex, points towards larger angles.
            std::vector<std::pair<double, int>> order;
            for (int i = 0; i < std::ssize(run); ++i) {
                const Point3d d = apex(run[i]);
                order.emplace_back(std::atan2(d.dot(up) / up.length(), d.dot(across)), i);
            }
            std::ranges::sort(order);
            for (int i = 0; i < std::ssize(order); ++i) {
                orders.sides[orders.starts[e] + i] = order[i].second;
            }
        },
        mediumGrain);
    return orders;
}

void pairByAngle(const EdgeRuns& edges, const AngleOrders& orders, int edge, const Shells& shells,
                 std::span<const char> bounding, std::vector<SidePair>& pairs) {
    const std::span<const Side> run = edges.run(edge);
    const std::span<const int> order = orders.of(edge);
    std::vector<char> paired(run.size(), 0);
    const auto shellOf = [&](int i) { return shells.shellOf[run[i].face]; };
    /// Pairs the free sides that `takes`, each closer with the last open one that `fits` it.
    const auto pairWedges = [&](const auto& takes, const auto& fits, const auto& isAcross) {
        std::vector<int> open;
        // Round twice, so that a wedge may reach across the angle where the order starts.
        for (const bool opening : {true, false}) {
            for (const int i : order) {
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

Parting splitCrowdedEdges(VNMesh& mesh, const EdgeRuns& edges, const AngleOrders& orders,
                          const Shells& shells, std::span<const char> open) {
    const auto isCrowded = [&](int e) { return edges.isCrowded(e); };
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
        if (!edges.isCrowded(e)) continue;
        ++crowded;
        ends.set(run[0].low);
        ends.set(run[0].high);
        pairByAngle(edges, orders, e, shells, bounding, pairs);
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
        if (!edges.isCrowded(e)) continue;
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
    std::vector<int> vertexOfSet(sets.size(), -1);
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

// At each crowded edge, every set but that of its first face gets a part of its own, numbered after
// its least vertex. The rest share part 0, so that a cap may still join loops of sets that no
// crowded edge parted, such as the two walls of a tube.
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
        if (!edges.isCrowded(e)) continue;
        const std::span<const Side> run = edges.run(e);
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

}  // namespace Vitrane::Orienting
