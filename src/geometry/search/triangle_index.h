#pragma once

#include "geometry/search/index_factory.h"
#include "geometry/search/triangle_tree.h"

namespace Vitrane {

/// Asks `createIndex` for a `KDTreeTrianglesIndex`.
struct KDTreeTrianglesIndexParams : flann::IndexParams {
    static constexpr auto algorithm = static_cast<flann::flann_algorithm_t>(8);
    static constexpr int defaultLeafSize = 10;

    explicit KDTreeTrianglesIndexParams(int leafSize = defaultLeafSize)
        : flann::IndexParams{{"algorithm", algorithm}, {"leaf_max_size", leafSize}} {}
};

/// The triangle tree as one of FLANN's indices. It answers no search for neighbours, and has no
/// file form.
class KDTreeTrianglesIndex final : public FlannIndex {
public:
    using Params = KDTreeTrianglesIndexParams;

    explicit KDTreeTrianglesIndex(const flann::IndexParams& params)
        : FlannIndex(params, {}),
          leafSize_(flann::get_param(params, "leaf_max_size", Params::defaultLeafSize)) {}

    /// Replaces the tree by one over the faces of `mesh`, which is not needed afterwards.
    void build(const VNMesh& mesh) {
        mesh_ = &mesh;
        buildIndex();
        mesh_ = nullptr;
    }
    const TriangleTree& tree() const { return tree_; }

    FlannIndex* clone() const override { return new KDTreeTrianglesIndex(*this); }
    flann::flann_algorithm_t getType() const override { return Params::algorithm; }
    int usedMemory() const override { return static_cast<int>(tree_.usedBytes()); }
    void loadIndex(FILE*) override { refuse(); }
    void saveIndex(FILE*) override { refuse(); }
    void findNeighbors(flann::ResultSet<float>&, const float*,
                       const flann::SearchParams&) const override {}

private:
    static void refuse() {
        throw flann::FLANNException("Functionality not supported by this index");
    }
    void freeIndex() override { tree_ = {}; }
    void buildIndexImpl() override {
        if (mesh_) tree_ = TriangleTree(*mesh_, leafSize_);
        size_ = tree_.faceCount();
    }

    int leafSize_;
    const VNMesh* mesh_ = nullptr;  ///< Only while the tree is built.
    TriangleTree tree_;
};

}  // namespace Vitrane
