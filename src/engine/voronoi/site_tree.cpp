/*
 * Cuts a Voronoi cell down by the sites around it, passing over whole groups that are too far off
 * to matter. The constructor halves the sites again and again into a tree of boxes, stored in one
 * array with each node ahead of its children. A search goes down from the root, drops the boxes
 * that cannot affect the cell as it then stands, and has voro++ cut by the sites of the leaves
 * that remain.
 */
#include "engine/voronoi/site_tree.h"

#include <algorithm>
#include <cassert>

#include <voro++/cell.hh>

namespace Vitrane::VNShatter {
namespace {

constexpr int leafSize = 6;

/// From `p` to a box around the origin.
double distanceSquared(const Point3d& p, const Point3d& halfSize) {
    const auto beyond = [](double c, double half) { return std::max(std::abs(c) - half, 0.0); };
    return Point3d(beyond(p.x, halfSize.x), beyond(p.y, halfSize.y), beyond(p.z, halfSize.z))
        .lengthSquared();
}

/// Another site cuts a cell only if it is nearer to one of the cell's vertices than the cell's own.
bool mayBeCutFrom(const voro::voronoicell_neighbor& cell, const Point3d& boxMiddle,
                  const Point3d& halfSize) {
    for (const double* c = cell.pts; c != cell.pts + 3 * cell.p; c += 3) {
        const Point3d vertex = Point3d(c[0], c[1], c[2]) * 0.5;  // stored doubled, from the site
        // No site in the box is nearer than the box itself, so no cutting site is missed. A vertex
        // 1 away from its own site is at risk from a box 0.5 away, but not from one 1.5 away.
        if (distanceSquared(vertex - boxMiddle, halfSize) < vertex.lengthSquared()) return true;
    }
    return false;
}

}  // namespace

SiteTree::SiteTree(std::span<const Site> sites) : sites_(sites.begin(), sites.end()) {
    assert(!sites.empty());
    addNode(0, static_cast<int>(sites.size()));
}

void SiteTree::addNode(int first, int count) {
    const std::span<Site> sites = std::span(sites_).subspan(first, count);
    Node node{first, count};
    auto longest = &Point3d::x;
    for (const auto axis : {&Point3d::x, &Point3d::y, &Point3d::z}) {
        const auto [low, high] =
            std::ranges::minmax(sites, {}, [axis](const Site& site) { return site.at.*axis; });
        node.middle.*axis = (high.at.*axis + low.at.*axis) / 2;
        node.halfSize.*axis = (high.at.*axis - low.at.*axis) / 2;
        if (node.halfSize.*axis > node.halfSize.*longest) longest = axis;
    }
    // Kept as an index, since the calls below grow nodes_ and may move its elements.
    const std::size_t index = nodes_.size();
    nodes_.push_back(node);
    if (count <= leafSize) {
        std::ranges::sort(sites, {}, &Site::id);
        return;
    }

    const int half = count / 2;
    // Splitting by count comes to an end even when sites coincide, and the id settles ties between
    // equal coordinates.
    std::ranges::nth_element(sites, sites.begin() + half, {}, [longest](const Site& site) {
        return std::pair(site.at.*longest, site.id);
    });
    addNode(first, half);
    nodes_[index].secondChild = static_cast<int>(nodes_.size());
    addNode(first + half, count - half);
}

bool SiteTree::cutByNode(int index, const Site& site, voro::voronoicell_neighbor& cell) const {
    const Node& node = nodes_[index];
    // True means that some of the cell is left, not that it was cut.
    if (!mayBeCutFrom(cell, node.middle - site.at, node.halfSize)) return true;
    if (node.secondChild == 0) {
        return std::ranges::all_of(
            std::span(sites_).subspan(node.first, node.count), [&](const Site& other) {
                const Point3d to = other.at - site.at;
                // A site must not cut its own cell. For the others nplane cuts halfway along the
                // vector, and its false ends the whole search.
                return other.id == site.id || cell.nplane(to.x, to.y, to.z, other.id);
            });
    }
    // The nearer child goes first: it shrinks the cell most, which rules out more of the other.
    const auto distanceTo = [&](int child) {
        return distanceSquared(site.at - nodes_[child].middle, nodes_[child].halfSize);
    };
    int near = index + 1, far = node.secondChild;
    if (distanceTo(far) < distanceTo(near)) std::swap(near, far);
    return cutByNode(near, site, cell) && cutByNode(far, site, cell);
}

}  // namespace Vitrane::VNShatter
