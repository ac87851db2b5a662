// Rays are tested in double precision and in a frame sheared along the ray (Woop, Benthin and Wald,
// "Watertight Ray/Triangle Intersection"). Faces that share an edge compute the same number for it,
// with opposite signs, so a ray meets at least one of them.

#include <algorithm>
#include <optional>

#include "geometry/mesh/mesh.h"
#include "geometry/search/triangle_index.h"

namespace Vitrane {
namespace {

/// A ray, prepared for tests against boxes and faces that are widened by `margin` of their size.
class RayProbe {
public:
    RayProbe(const VNRay& ray, float margin) : margin_(margin) {
        along_ = ray.direction.maxAbsComponentIndex();
        usable_ = ray.origin.isFinite() && ray.direction.isFinite() && ray.direction[along_] != 0;
        for (int axis = 0; axis < 3; ++axis) {
            origin_[axis] = ray.origin[axis];
            reciprocal_[axis] = ray.direction[axis] == 0 ? 0 : 1.0 / ray.direction[axis];
        }
        for (int axis = 0; axis < 3; ++axis)
            shear_[axis] = ray.direction[axis] * reciprocal_[along_];
    }

    bool isUsable() const { return usable_; }

    /// May accept a near miss, but never refuses a hit.
    bool enters(const VNBBox& box) const {
        double enter = -floatEpsilon, leave = std::numeric_limits<double>::max();
        for (int axis = 0; axis < 3; ++axis) {
            // Two weights of -margin carry a point twice that far beyond its face.
            const double pad = 2 * margin_ * (double{box.max[axis]} - box.min[axis]);
            const double low = box.min[axis] - origin_[axis] - pad;
            const double high = box.max[axis] - origin_[axis] + pad;
            if (reciprocal_[axis] == 0) {
                if (low > 0 || high < 0) return false;
                continue;
            }
            const double t0 = low * reciprocal_[axis], t1 = high * reciprocal_[axis];
            enter = std::max(enter, std::min(t0, t1));
            leave = std::min(leave, std::max(t0, t1));
        }
        constexpr double rounding = 1e-12;
        return enter <= leave + rounding * std::abs(leave);
    }

    /// Where the ray's line meets the face; nothing when it misses or sees the face edge on.
    std::optional<float> meet(const std::array<VNPoint3, 3>& corners) const {
        const int across = nextCorner(along_), up = previousCorner(along_);
        std::array<double, 3> x, y, depth, weight;
        for (int k = 0; k < 3; ++k) {
            depth[k] = corners[k][along_] - origin_[along_];
            x[k] = corners[k][across] - origin_[across] - shear_[across] * depth[k];
            y[k] = corners[k][up] - origin_[up] - shear_[up] * depth[k];
        }
        for (int k = 0; k < 3; ++k) {
            const int i = nextCorner(k), j = previousCorner(k);
            weight[k] = x[i] * y[j] - y[i] * x[j];
        }
        const double total = weight[0] + weight[1] + weight[2];
        if (total == 0) return std::nullopt;

        double hitDepth = 0;
        for (int k = 0; k < 3; ++k) {
            const double share = weight[k] / total;
            if (share < -margin_ || share > 1 + margin_) return std::nullopt;
            hitDepth += share * depth[k];
        }
        return static_cast<float>(hitDepth * reciprocal_[along_]);
    }

private:
    double margin_;
    int along_;  ///< The axis along which the ray moves fastest.
    bool usable_;
    std::array<double, 3> origin_, reciprocal_, shear_;
};

template <class Enters, class Visit>
bool search(const VNMesh& mesh, const Enters& enters, const Visit& visit) {
    mesh.assertCurrent(ContentTriangleTree);
    return mesh.has(ContentTriangleTree) && mesh.triangleIndex &&
           mesh.triangleIndex->tree().search(enters, visit);
}

template <class Visit>
bool searchAlong(const VNMesh& mesh, const RayProbe& probe, const Visit& visit) {
    return probe.isUsable() &&
           search(
               mesh, [&](const VNBBox& box) { return probe.enters(box); }, visit);
}

template <class Visit>
bool searchNear(const VNMesh& mesh, const VNBBox& box, const Visit& visit) {
    return search(
        mesh, [&](const VNBBox& node) { return box.overlaps(node); },
        [&](int face, const VNBBox& faceBox) { return box.overlaps(faceBox) && visit(face); });
}

/// A visitor that lists every face and never ends the search.
auto appendTo(std::vector<int>& faceIds) {
    return [&faceIds](int face) {
        faceIds.push_back(face);
        return false;
    };
}

}  // namespace

void VNMesh::buildTriangleTree(bool force) {
    if (has(ContentTriangleTree) && triangleIndex && !force) return;
    calcBBox();
    const auto index = std::static_pointer_cast<KDTreeTrianglesIndex>(
        std::shared_ptr(createIndex(KDTreeTrianglesIndexParams())));
    index->build(*this);
    triangleIndex = index;
    contentFlags |= ContentTriangleTree;
}

bool VNMesh::rayCandidates(const VNRay& ray, float tolerance, std::vector<int>& faceIds) const {
    searchAlong(*this, RayProbe(ray, tolerance), appendTo(faceIds));
    return !faceIds.empty();
}

bool VNMesh::rayCast(const VNRay& ray, std::vector<VNRayHit>& hits, float tolerance) const {
    hits.clear();
    const RayProbe probe(ray, 0);
    searchAlong(*this, probe, [&](int face) {
        const std::optional<float> t = probe.meet(cornerPositions(faces[face]));
        if (t && *t >= 0) hits.push_back({face, *t});
        return false;
    });
    std::ranges::sort(hits, {}, [](const VNRayHit& hit) { return std::pair(hit.t, hit.face); });

    std::size_t kept = 0;
    for (const VNRayHit& hit : hits) {
        // The faces round an edge or a vertex each round their own t, whatever the tolerance.
        const float reach = std::max(tolerance, hit.t * floatEpsilon);
        if (kept > 0 && hit.t - hits[kept - 1].t <= reach) --kept;
        hits[kept++] = hit;
    }
    hits.resize(kept);
    return kept > 0;
}

bool VNMesh::rayHitsAny(const VNRay& ray, float tolerance) const {
    const RayProbe probe(ray, tolerance);
    return searchAlong(*this, probe, [&](int face) {
        const std::optional<float> t = probe.meet(cornerPositions(faces[face]));
        return t && *t > -floatEpsilon;
    });
}

void VNMesh::facesNearBox(const VNBBox& box, std::vector<int>& faceIds) const {
    faceIds.clear();
    searchNear(*this, box, appendTo(faceIds));
}

bool VNMesh::anyFaceNearBox(const VNBBox& box) const {
    return searchNear(*this, box, [](int) { return true; });
}

}  // namespace Vitrane
