/*
 * Answers radius searches over a set of points with a FLANN kd-tree and attaches such an index to
 * a mesh. The constructor drops points outside a fixed box, so tree rows and caller indices
 * differ; `ids_` maps the one to the other after each search.
 */
#include "geometry/search/vertex_index.h"

#include <algorithm>

#include <flann/algorithms/kdtree_single_index.h>

#include "geometry/mesh/mesh.h"
#include "geometry/search/index_factory.h"

namespace Vitrane {
namespace {

constexpr int leafSize = 10;

/// Squared distances within this box fit in a float.
constexpr VNBBox searchable{VNPoint3(-1e18f), VNPoint3(1e18f)};

/// Collects straight into the caller's list.
class PointsWithin : public flann::ResultSet<float> {
public:
    PointsWithin(float radius, std::vector<int>& found) : limit_(radius * radius), found_(found) {}

    // The limit never shrinks as points arrive, so the search gathers all points within it rather
    // than a fixed number of nearest ones.
    bool full() const override { return true; }
    float worstDist() const override { return limit_; }
    void addPoint(float squaredDistance, std::size_t index) override {
        if (squaredDistance < limit_) found_.push_back(static_cast<int>(index));
    }

private:
    float limit_;
    std::vector<int>& found_;
};

}  // namespace

struct VNVertexIndex::Tree {
    // FLANN's matrix only points at these numbers, so they are declared before the index, to
    // outlive it.
    std::vector<float> coordinates;
    std::unique_ptr<FlannIndex> index = createIndex(flann::KDTreeSingleIndexParams(leafSize));
};

VNVertexIndex::VNVertexIndex(std::span<const VNPoint3> points) : tree_(std::make_unique<Tree>()) {
    for (int i = 0; i < std::ssize(points); ++i) {
        if (!searchable.contains(points[i])) continue;
        ids_.push_back(i);
        for (int axis = 0; axis < 3; ++axis) tree_->coordinates.push_back(points[i][axis]);
    }
    if (ids_.empty()) return;
    tree_->index->buildIndex(flann::Matrix<float>(tree_->coordinates.data(), ids_.size(), 3));
}

VNVertexIndex::~VNVertexIndex() = default;

void VNVertexIndex::findWithin(const VNPoint3& centre, float radius,
                               std::vector<int>& found) const {
    found.clear();
    if (ids_.empty() || !searchable.contains(centre)) return;
    static const flann::SearchParams exact(flann::FLANN_CHECKS_UNLIMITED);
    const float query[] = {centre.x, centre.y, centre.z};
    PointsWithin collector(radius, found);
    tree_->index->findNeighbors(collector, query, exact);
    // Rows become the caller's indices: if point 1 of three was left out, `ids_` is {0, 2} and row
    // 1 turns into 2.
    for (int& point : found) point = ids_[point];
    std::ranges::sort(found);
}

void VNMesh::buildVertexTree(bool force) {
    if (has(ContentVertexTree) && vertexIndex && !force) return;
    std::vector<VNPoint3> points(vertices.size());
    std::ranges::transform(vertices, points.begin(), &VNVertex::pos);
    // A new index replaces the pointer, so meshes that share the old one keep it unchanged.
    vertexIndex = std::make_shared<const VNVertexIndex>(points);
    contentFlags |= ContentVertexTree;
}

}  // namespace Vitrane
