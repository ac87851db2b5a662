#pragma once

// The orientation's own records: the sides of the faces filed by edge, and the shells that the
// faces fall into. Only the orientation's sources include this.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace Vitrane {

class VNMesh;

namespace Orienting {

/// The same for either direction of the edge between `a` and `b`, and in the order of their lower
/// end, then of their higher one.
std::uint64_t edgeKey(int a, int b);

/// A side of a face, filed under its edge.
struct Side {
    int low = 0, high = 0;  ///< The edge's ends, `low` < `high`.
    int face = 0;
    int corner = 0;       ///< The side runs from this corner to the next.
    bool rising = false;  ///< It runs from `low` to `high`.

    std::uint64_t edgeKey() const { return Orienting::edgeKey(low, high); }
};

/// The sides of the live faces, each edge's sides in a run of their own, in face order within it;
/// the runs in the order of their edges' keys.
struct EdgeRuns {
    std::vector<Side> sides;
    std::vector<int> starts;  ///< Of each run, and the end of the last.

    int count() const { return static_cast<int>(starts.size()) - 1; }
    std::span<const Side> run(int edge) const {
        return std::span(sides).subspan(starts[edge], starts[edge + 1] - starts[edge]);
    }
    bool isCrowded(int edge) const { return starts[edge + 1] - starts[edge] > 2; }
};

/// Sides with equal ends are filed together, whatever else the mesh's own edges join.
EdgeRuns gatherEdges(const VNMesh& mesh);

/// Whether each edge has two sides that run opposite ways, which makes each set of faces that
/// they join a closed shell whose faces agree.
bool isConsistentlyClosed(const EdgeRuns& edges);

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
    /// Turns every face of the shell.
    void turn(int shell) {
        for (const int face : facesOf(shell)) turned[face] ^= 1;
    }
};

/// How one group of sides uses one edge.
struct EdgeTally {
    int group = 0;
    int sides = 0;
    int balance = 0;   ///< Sides rising minus sides falling.
    int lastSide = 0;  ///< Into the sides of all edges.
};

/// Tells `visit(edge, tallies)` how each group of sides uses each edge, the groups in the order of
/// their first sides on it. `groupOf(side)` and `rises(side)` say where a side belongs and which
/// way it runs. This is the one count of balance by which shells, sheets and whole meshes are told
/// closed or open.
template <class GroupOf, class Rises, class Visit>
void tallyEdges(const EdgeRuns& edges, const GroupOf& groupOf, const Rises& rises,
                const Visit& visit) {
    std::vector<EdgeTally> tallies;
    for (int e = 0; e < edges.count(); ++e) {
        tallies.clear();
        for (int i = edges.starts[e]; i < edges.starts[e + 1]; ++i) {
            const Side& side = edges.sides[i];
            const int group = groupOf(side);
            auto it = std::ranges::find(tallies, group, &EdgeTally::group);
            if (it == tallies.end()) it = tallies.insert(it, {.group = group});
            ++it->sides;
            it->balance += rises(side) ? 1 : -1;
            it->lastSide = i;
        }
        visit(e, std::span<const EdgeTally>(tallies));
    }
}

/// For each group of shells, whether the group uses an edge more often in one direction than in
/// the other. `groupOf` gives a shell's group, below `groupCount`.
template <class GroupOf>
std::vector<char> openGroups(const EdgeRuns& edges, const Shells& shells, int groupCount,
                             const GroupOf& groupOf) {
    std::vector<char> open(groupCount, 0);
    tallyEdges(
        edges, [&](const Side& side) { return groupOf(shells.shellOf[side.face]); },
        [&](const Side& side) { return shells.rises(side); },
        [&](int, std::span<const EdgeTally> tallies) {
            for (const EdgeTally& tally : tallies) {
                if (tally.balance != 0) open[tally.group] = 1;
            }
        });
    return open;
}

/// Whether every edge is used as often in one direction as in the other, where `rises` tells
/// whether a side runs from the edge's lower end to its higher.
template <class Rises>
bool isBalanced(const EdgeRuns& edges, const Rises& rises) {
    bool balanced = true;
    tallyEdges(
        edges, [](const Side&) { return 0; }, rises,
        [&](int, std::span<const EdgeTally> tallies) {
            balanced = balanced && tallies[0].balance == 0;
        });
    return balanced;
}

/// A face across an edge of two faces, and whether the two run the edge the same way.
struct Neighbour {
    int edge = -1;  ///< None when negative.
    int face = 0;
    bool sameWay = false;
};

/// For each side of each face, the face across it, each face's three by edge.
std::vector<Neighbour> neighboursBySide(int faceCount, const EdgeRuns& edges);

/// The neighbours that `neighboursBySide` gives, read from the mesh's current edges where each of
/// them joins two live faces that run it opposite ways; none otherwise.
std::optional<std::vector<Neighbour>> neighboursAcrossClosedEdges(const VNMesh& mesh);

/// The faces joined through edges of two faces, given the three faces across each face's sides.
Shells joinFaces(const VNMesh& mesh, const std::vector<Neighbour>& neighbours);

/// The faces joined through any edge, each as the mesh gives it: the solids that a mesh balanced
/// as it stands bounds, however they touch.
Shells joinTouchingFaces(const VNMesh& mesh, const EdgeRuns& edges);

/// The order of the sides of each crowded edge about it, by the angle of their faces; made once
/// and read by each pairing.
struct AngleOrders {
    std::vector<int> starts;  ///< By edge, into `sides`; equal bounds for an edge of two sides.
    std::vector<int> sides;   ///< Indices into the edge's own run.

    std::span<const int> of(int edge) const {
        return std::span(sides).subspan(starts[edge], starts[edge + 1] - starts[edge]);
    }
};
AngleOrders orderAboutCrowdedEdges(const VNMesh& mesh, const EdgeRuns& edges);

/// Sheets joined where they close one another at crowded edges.
Shells findShells(const VNMesh& mesh, const EdgeRuns& edges, const AngleOrders& orders);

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
void pairByAngle(const EdgeRuns& edges, const AngleOrders& orders, int edge, const Shells& shells,
                 std::span<const char> bounding, std::vector<SidePair>& pairs);

struct Parting {
    int crowdedEdges = 0;
    /// A face is left unpaired at a crowded edge, although its shell has no open edge elsewhere.
    bool ambiguous = false;
};

/// Gives each fan of faces around the ends of the edges of more than two faces a vertex of its
/// own, the fans being joined through edges of two faces and through the pairs. `open` names the
/// shells that are not closed.
Parting splitCrowdedEdges(VNMesh& mesh, const EdgeRuns& edges, const AngleOrders& orders,
                          const Shells& shells, std::span<const char> open);

/// Parts by vertex in which the sets of faces joined through vertices that meet at a crowded edge
/// lie apart.
std::vector<int> partsOfPartedSheets(const VNMesh& mesh, const EdgeRuns& edges);

/// Turns the closed shells that face the wrong way: a shell whose faces agree as the mesh gives
/// them keeps its direction against the shell that encloses it where that one's faces agree too,
/// and its own direction where they had to be turned, the outermost of a nest facing out of its
/// solid; one whose faces had to be turned faces out at even depth of nesting and bounds a cavity
/// at odd depth. `open` names the shells that are not closed. False when cancelled.
bool faceOutOfSolid(const VNMesh& mesh, Shells& shells, std::span<const char> open,
                    const std::function<bool()>& cancelled);

}  // namespace Orienting
}  // namespace Vitrane
