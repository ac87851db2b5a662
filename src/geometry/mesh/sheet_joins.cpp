#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/disjoint_sets.h"
#include "geometry/mesh/mesh.h"
#include "geometry/mesh/shells.h"

// Sheets, the faces joined through edges of two faces, join into shells where they close one
// another at crowded edges: where they are open at the same such edges, or where faces paired
// around such edges by angle join them and the sheets so joined come out closed.

namespace Vitrane::Orienting {
namespace {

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
    tallyEdges(
        edges, [&](const Side& side) { return sheets.shellOf[side.face]; },
        [&](const Side& side) { return sheets.rises(side); },
        [&](int e, std::span<const EdgeTally> tallies) {
            for (const EdgeTally& tally : tallies) {
                if (tally.balance == 0) continue;
                if (tally.sides != 1 || !edges.isCrowded(e)) joinable[tally.group] = 0;
                if (rims[tally.group].empty()) firstRimSide[tally.group] = tally.lastSide;
                rims[tally.group].push_back(e);
            }
        });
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

/// Joins the shells that faces paired across them around crowded edges close together.
Shells joinPairedShells(const EdgeRuns& edges, const AngleOrders& orders, const Shells& shells) {
    std::vector<SidePair> pairs;
    for (int e = 0; e < edges.count(); ++e) {
        if (edges.isCrowded(e)) pairByAngle(edges, orders, e, shells, {}, pairs);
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

}  // namespace

Shells findShells(const VNMesh& mesh, const EdgeRuns& edges, const AngleOrders& orders) {
    return joinPairedShells(edges, orders, joinSheetsOpenAtTheSameEdges(mesh, edges));
}

}  // namespace Vitrane::Orienting
