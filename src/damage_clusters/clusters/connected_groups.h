#pragma once

#include <vector>

#include "damage_clusters/clusters/cluster.h"

namespace Vitrane::VNShatter {

/// Calls `visit` with each existing neighbour of an element, in side order.
template <class Visit>
void forEachNeighbour(const ShatterElement& element, Visit visit) {
    for (int side = 0, sides = element.neighbourCount(); side < sides; ++side) {
        if (ShatterElement* neighbour = element.neighbour(side)) visit(neighbour);
    }
}

/// Divides sets of elements into groups that hang together across shared sides. Groups come in the
/// order of their first elements, each filled breadth first. A search costs time in proportion to
/// the set, so one finder can serve any number of clusters.
class GroupFinder {
public:
    /// `elementCount` exceeds every element's id.
    explicit GroupFinder(int elementCount) : waiting_(elementCount) {}

    /// Two neighbours hang together only when `joins(a, b)` says so.
    template <class Joins>
    std::vector<ElementGroup> connectedGroups(ElementSpan members, Joins joins) {
        for (const ShatterElement* member : members) waiting_[member->id()] = true;

        std::vector<ElementGroup> groups;
        for (ShatterElement* start : members) {
            if (!waiting_[start->id()]) continue;
            waiting_[start->id()] = false;
            ElementGroup& group = groups.emplace_back(1, start);
            for (std::size_t reached = 0; reached < group.size(); ++reached) {
                const ShatterElement& element = *group[reached];
                forEachNeighbour(element, [&](ShatterElement* neighbour) {
                    if (!waiting_[neighbour->id()] || !joins(element, *neighbour)) return;
                    waiting_[neighbour->id()] = false;
                    group.push_back(neighbour);
                });
            }
        }
        return groups;
    }

    std::vector<ElementGroup> connectedGroups(ElementSpan members) {
        return connectedGroups(members,
                               [](const ShatterElement&, const ShatterElement&) { return true; });
    }

private:
    /// By id: in the set, but in no group yet. Clear between searches.
    std::vector<bool> waiting_;
};

}  // namespace Vitrane::VNShatter
