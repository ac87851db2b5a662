#pragma once

#include <span>
#include <vector>

#include "geometry/maths/precise.h"

namespace voro {
class voronoicell_neighbor;
}

namespace Vitrane::VNShatter {

/// A seed that gets a cell.
struct Site {
    int id;
    Point3d at;
};

/// Finds the neighbours of a cell among sites that crowd into a small part of their box. voro++
/// searches a uniform grid, and there would try every such site against every other.
class SiteTree {
public:
    /// Needs at least one site.
    explicit SiteTree(std::span<const Site> sites);

    /// Cuts the cell of `site` down by all other sites. Gives false when nothing is left of it.
    bool cutCell(const Site& site, voro::voronoicell_neighbor& cell) const {
        return cutByNode(0, site, cell);
    }

private:
    struct Node {
        int first, count;  ///< Its sites.
        Point3d middle, halfSize;
        int secondChild = 0;  ///< The first follows the node itself; 0 in a leaf.
    };

    void addNode(int first, int count);
    bool cutByNode(int index, const Site& site, voro::voronoicell_neighbor& cell) const;

    std::vector<Site> sites_;
    std::vector<Node> nodes_;
};

}  // namespace Vitrane::VNShatter
