/*
 * Finds the loops along which caps can close a mesh, by counting how often its faces use an edge
 * in either direction. Edges whose uses do not cancel are collected, listed at their vertices and
 * then walked until the wanted ones are used up. Whenever the walk comes back to its own path,
 * that part is taken off as a loop, so the path holds no vertex twice. The steps share the member
 * arrays and the vertex links, so they must run in this order.
 */
#include "geometry/cutting/border_loops.h"

#include <algorithm>
#include <cassert>

namespace Vitrane {

void BorderLoops::find(VNMesh& mesh, const VNCapOptions& options) {
    if (options.edgeMask != 0) mesh.assertCurrent(ContentEdges);
    assert(options.partOfVertex.empty() || std::ssize(options.partOfVertex) >= mesh.numVertices());
    // The cut of a closed mesh needs only the edges on its plane. Where a hole of the mesh breaks
    // the cut, the walk has to go round by the rim of that hole.
    for (const bool wantedOnly : {true, false}) {
        collectGaps(mesh, options, wantedOnly);
        connectGaps(mesh);
        if (walkAll(mesh, options.bypassHoles)) return;
    }
}

void BorderLoops::collectGaps(const VNMesh& mesh, const VNCapOptions& options, bool wantedOnly) {
    const auto passes = [&](int vertex) {
        return options.vertexMask == 0 || (mesh.vertex(vertex).flags & options.vertexMask) != 0;
    };
    gaps_.clear();
    for (const VNFace& face : mesh.faces) {
        if (face.isDeleted()) continue;
        const std::array passed{passes(face.v[0]), passes(face.v[1]), passes(face.v[2])};
        if (wantedOnly && passed[0] + passed[1] + passed[2] < 2) continue;
        for (int k = 0; k < 3; ++k) {
            // Runs against the face, since a cap on the other side of the edge has to use it the
            // opposite way.
            const int from = face.v[nextCorner(k)], to = face.v[k];
            const bool wanted =
                passed[k] && passed[nextCorner(k)] &&
                (options.edgeMask == 0 || (mesh.edges[face.e[k]].flags & options.edgeMask) != 0);
            if (from != to && (wanted || !wantedOnly)) gaps_.push_back({from, to, wanted});
        }
    }

    edgeNumbers_.reset(gaps_.size());
    int edges = 0;
    for (const Gap side : gaps_) {
        const int edge = edgeNumbers_(side.from, side.to);
        // The next free number means an edge not met before. It is stored at or before the place
        // being read, so the list can shrink in place.
        if (edge == edges) {
            gaps_[edges++] = side;
        } else {
            gaps_[edge].count += side.from == gaps_[edge].from ? 1 : -1;
        }
    }
    gaps_.resize(edges);

    for (Gap& gap : gaps_) {
        if (gap.count < 0) gap = {gap.to, gap.from, gap.wanted, -gap.count};
        // Away from a cut, two uses in one direction mean a flipped face, which is no hole.
        if (!gap.wanted || options.vertexMask == 0) gap.count %= 2;
    }
    std::erase_if(gaps_, [](const Gap& gap) { return gap.count == 0; });
}

void BorderLoops::connectGaps(VNMesh& mesh) {
    junctions_.clear();
    exits_.clear();
    // Exits go to the front of their lists, so counting down leaves each list in ascending order
    // of gaps.
    for (int gap = static_cast<int>(gaps_.size()) - 1; gap >= 0; --gap) {
        for (const int vertex : {gaps_[gap].from, gaps_[gap].to}) {
            // A link left by another operation is known by its junction not pointing back.
            int& link = mesh.vertex(vertex).link;
            if (link < 0 || link >= std::ssize(junctions_) || junctions_[link].vertex != vertex) {
                link = static_cast<int>(junctions_.size());
                junctions_.push_back({vertex});
            }
            exits_.push_back({gap, junctions_[link].firstExit});
            junctions_[link].firstExit = static_cast<int>(exits_.size()) - 1;
        }
    }
}

bool BorderLoops::walkAll(VNMesh& mesh, bool bypassHoles) {
    vertices_.clear();
    starts_.resize(1);
    path_.clear();
    for (const Gap& start : gaps_) {
        int at = mesh.vertex(start.from).link;
        while (!path_.empty() || (start.wanted && start.count > 0)) {
            Junction& junction = junctions_[at];
            const int chosen = chooseGap(junction);
            if (chosen < 0) return false;
            Gap& gap = gaps_[chosen];
            --gap.count;
            const bool forward = gap.from == junction.vertex;
            junction.step = static_cast<int>(path_.size());
            path_.push_back({at, forward, gap.wanted});

            at = mesh.vertex(forward ? gap.to : gap.from).link;
            // With junctions A, B, C and D on the path, coming back to B takes off B, C and D, and
            // the walk goes on from B with only A behind it.
            if (junctions_[at].step >= 0) closeLoop(junctions_[at].step, bypassHoles);
        }
    }
    return true;
}

int BorderLoops::chooseGap(Junction& junction) {
    // Only flipped faces make a walk run against an edge.
    constexpr int ideal = 3;
    int best = -1, bestMerit = -1;
    for (int* exit = &junction.firstExit; *exit >= 0 && bestMerit < ideal;) {
        const Gap& gap = gaps_[exits_[*exit].gap];
        // A used-up gap is unlinked for good, so later visits do not pass it again. As exit points
        // at the link itself, the first entry is no special case.
        if (gap.count == 0) {
            *exit = exits_[*exit].next;
            continue;
        }
        // Being wanted outweighs the direction: a wanted gap gets 3 or 2, an unwanted one 1 or 0.
        const int merit = 2 * gap.wanted + (gap.from == junction.vertex);
        if (merit > bestMerit) {
            best = exits_[*exit].gap;
            bestMerit = merit;
        }
        exit = &exits_[*exit].next;
    }
    return best;
}

void BorderLoops::closeLoop(int firstStep, bool bypassHoles) {
    const auto steps = std::span(path_).subspan(firstStep);
    bool arrivesWanted = steps.back().wanted;
    for (const Step& step : steps) {
        Junction& junction = junctions_[step.junction];
        junction.step = -1;
        // Bypassing drops a vertex between two unwanted steps. Steps that are wanted, unwanted,
        // unwanted and wanted keep three of their four vertices, and a straight line replaces the
        // detour.
        if (!bypassHoles || arrivesWanted || step.wanted) vertices_.push_back(junction.vertex);
        arrivesWanted = step.wanted;
    }

    const auto loop = std::span(vertices_).subspan(starts_.back());
    if (loop.size() < 3 || std::ranges::none_of(steps, &Step::wanted)) {
        vertices_.resize(starts_.back());
    } else {
        // The majority of steps decides: one forward step of three gives 2 < 3 and turns the loop
        // round, while two of four leave it as it is.
        const bool against =
            2 * std::ranges::count(steps, true, &Step::forward) < std::ssize(steps);
        if (against) std::ranges::reverse(loop);
        starts_.push_back(vertices_.size());
    }
    // The junction at firstStep goes as well. The walk stands on it and adds it again if it takes
    // another step.
    path_.resize(firstStep);
}

}  // namespace Vitrane
