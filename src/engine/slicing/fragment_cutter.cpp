#include "engine/slicing/fragment_cutter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_invoke.h>

#include "engine/slicing/carver.h"
#include "geometry/maths/precise.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

/// Where an element lies, in the cutter's frame.
struct Site {
    int index = 0;
    VNBBox box;           ///< Cropped to the input.
    float thickness = 0;  ///< The least distance from a side to the corner farthest from it.
};

/// Every cut rounds its vertices. An object far from the origin is therefore cut around a nearer
/// one, to which its coordinates move without loss.
VNPoint3 nearbyOrigin(const VNBBox& box) {
    VNPoint3 origin = box.center();
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::abs(origin[axis]) > box.size()[axis])) origin[axis] = 0;
    }
    return origin;
}

/// Volume over area: about half the thickness of the object's walls.
float meanDepth(const VNMesh& mesh) {
    struct Sums {
        double volume = 0, area = 0;
    };
    const auto add = [&](Sums& sums, int face) {
        const auto [a, b, c] = mesh.cornerPositions(mesh.face(face));
        const Point3d area = areaVector(a, b, c);
        sums = {sums.volume + area.dot(a) / 3, sums.area + area.length()};
    };
    const auto join = [](Sums& sums, const Sums& more) {
        sums = {sums.volume + more.volume, sums.area + more.area};
    };
    const Sums sums = guardedReduce(0, mesh.numFaces(), Sums{}, add, join);
    return sums.area > 0 ? static_cast<float>(std::abs(sums.volume) / sums.area) : 0;
}

/// The side of `box` that has the most vertices of `piece` beyond it, if they are worth a cut. Its
/// number is negative, to set it apart from the sides of the elements.
std::optional<SidePlane> bestClip(const VNMesh& piece, const VNBBox& box) {
    constexpr int worthwhileShare = 8;
    std::array<int, 6> beyond{};
    for (const VNVertex& vertex : piece.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            beyond[axis] += vertex.pos[axis] < box.min[axis];
            beyond[axis + 3] += vertex.pos[axis] > box.max[axis];
        }
    }
    const int side = static_cast<int>(std::ranges::max_element(beyond) - beyond.begin());
    if (beyond[side] <= piece.numVertices() / worthwhileShare) return {};
    const int axis = side % 3;
    SidePlane plane{.offset = side < 3 ? box.min[axis] : -box.max[axis], .side = -2 - side};
    plane.normal[axis] = side < 3 ? 1 : -1;
    return plane;
}

class FragmentCutter {
public:
    FragmentCutter(const VNMesh& source, ElementSpan elements, const SliceParams& params,
                   Progress& progress)
        : source_(&source),
          elements_(elements),
          params_(params),
          progress_(progress),
          workers_([this] { return Worker{Carver(*source_, tolerances_)}; }),
          fragments_(elements.size()) {}

    CutFragments run() {
        VNBBox bounds;
        for (const VNVertex& vertex : source_->vertices) bounds.expand(vertex.pos);
        origin_ = nearbyOrigin(bounds);
        if (origin_ != VNPoint3()) {
            moved_ = *source_;
            moved_.invalidate(ContentSpatial);
            for (VNVertex& vertex : moved_.vertices) vertex.pos -= origin_;
            source_ = &moved_;
        }

        std::vector<Site> sites = locateElements({bounds.min - origin_, bounds.max - origin_});
        tolerances_ = {workingTolerance(bounds, sites), params_.tolerances.angle};

        // One guarded loop holds the workers, and within it the halves fork as tasks.
        const auto start = [&](LoopRange range) {
            parallel_ = range.parallel;
            descend(*source_, sites, nullptr);
        };
        const bool shared =
            taskScheduler.isActive() && taskScheduler.tryRun({0, 1}, heavyGrain, start);
        if (!shared) start({});
        CutFragments result{.fragments = std::move(fragments_)};
        for (Worker& worker : workers_) result.storage.push_back(std::move(worker.store));
        return result;
    }

private:
    /// Smaller pieces cost more to clip than that saves.
    static constexpr int smallPiece = 64;

    struct Worker {
        Carver carver;
        ElementHull hull;
        MappedBlocks store;  ///< Of the fragments that it carves.
    };

    std::vector<Site> locateElements(const VNBBox& bounds) const {
        std::vector<Site> sites(elements_.size());
        const auto locate = [&](LoopRange range) {
            ElementHull hull;
            for (int i = range.begin; i < range.end; ++i) {
                elements_[i]->buildHull(params_.toMesh, hull);
                Site& site = sites[i] = {.index = i, .thickness = thickness(hull)};
                for (const VNPoint3& corner : hull.corners) {
                    VNPoint3 p = corner - origin_;
                    for (int axis = 0; axis < 3; ++axis) {
                        p[axis] = std::min(bounds.max[axis], std::max(bounds.min[axis], p[axis]));
                    }
                    site.box.expand(p);
                }
            }
        };
        guardedParallelForRanges(0, static_cast<int>(sites.size()), locate, mediumGrain);
        return sites;
    }

    static float thickness(const ElementHull& hull) {
        float least = std::numeric_limits<float>::max();
        for (const SidePlane& plane : hull.planes) {
            float height = 0;
            for (const VNPoint3& corner : hull.corners) {
                height = std::max(height, plane.normal.dot(corner) - plane.offset);
            }
            least = std::min(least, height);
        }
        return least;
    }

    /// The input's tolerance knows nothing of the elements or of floats. One that is coarse for an
    /// element or a wall would deform it, and one below the rounding would make slivers of what
    /// coincides. Neighbours must judge their common side alike, so one value serves for all.
    float workingTolerance(const VNBBox& bounds, std::span<const Site> sites) {
        constexpr float shareOfElement = 1e-4f;
        constexpr float shareOfWall = 5e-4f;
        constexpr float roundingsPerVertex = 4;
        const float thinnest = std::ranges::min(sites, {}, &Site::thickness).thickness;
        const float coarsest =
            std::min(shareOfElement * thinnest, shareOfWall * meanDepth(*source_));
        planeRounding_ = floatEpsilon * bounds.largestCoordinate();
        const float vertexRounding =
            roundingsPerVertex * floatEpsilon *
            VNBBox(bounds.min - origin_, bounds.max - origin_).largestCoordinate();
        return std::max(vertexRounding,
                        std::min(std::max(params_.tolerances.length, planeRounding_), coarsest));
    }

    /// A clipped piece, which its halves read until each has clipped its own from it. Its memory
    /// then goes back to the heap at once: kept for later pieces, it would lie idle in every
    /// thread, and the pieces near the top of the descent are as large as the input.
    struct SharedPiece {
        VNMesh storage{ContentFaces};
        std::atomic<int> readers = 2;
    };

    static void leave(SharedPiece* shared) {
        if (shared && shared->readers.fetch_sub(1) == 1) shared->storage = VNMesh(ContentFaces);
    }

    /// `around` holds all of the input that lies in the elements of `sites`. `owner`, unless null,
    /// holds `around` and is left as soon as this no longer reads it.
    void descend(const VNMesh& around, std::span<Site> sites, SharedPiece* owner) {
        if (progress_.wasCancelled()) return leave(owner);
        if (sites.size() == 1) {
            carve(around, sites.front().index);
            return leave(owner);
        }
        VNBBox box, centres;
        for (const Site& site : sites) {
            box.expand(site.box);
            centres.expand(site.box.center());
        }
        SharedPiece node;
        const VNMesh& piece = clip(around, box, workers_.local().carver, node.storage);
        const bool clipped = &piece == &node.storage;
        if (clipped) leave(owner);

        const int axis = centres.size().maxComponentIndex();
        const std::size_t half = sites.size() / 2;
        std::ranges::nth_element(sites, sites.begin() + half, {}, [axis](const Site& site) {
            return std::pair(site.box.min[axis] + site.box.max[axis], site.index);
        });
        SharedPiece* const halvesOwner = clipped ? &node : owner;
        if (!clipped && owner) ++owner->readers;
        const auto lower = [&] { descend(piece, sites.first(half), halvesOwner); };
        const auto upper = [&] { descend(piece, sites.subspan(half), halvesOwner); };
        if (parallel_) {
            tbb::parallel_invoke(lower, upper);
        } else {
            lower();
            upper();
        }
    }

    /// Gives `around` itself when no side of the box is worth a cut, and otherwise `storage`.
    const VNMesh& clip(const VNMesh& around, const VNBBox& elementsBox, Carver& carver,
                       VNMesh& storage) const {
        constexpr float marginShare = 0.01f;
        constexpr float marginInTolerances = 16;
        const VNBBox box =
            elementsBox.padded(marginShare * elementsBox.size().length() +
                               marginInTolerances * (tolerances_.length + planeRounding_));
        const VNMesh* piece = &around;
        for (int cuts = 0; cuts < 6 && piece->numFaces() > smallPiece; ++cuts) {
            const std::optional<SidePlane> plane = bestClip(*piece, box);
            if (!plane) break;
            carver.cutAndCap(*piece, *plane, storage);
            piece = &storage;
        }
        return *piece;
    }

    void carve(const VNMesh& piece, int index) {
        if (progress_.isCancelled()) return;
        Worker& worker = workers_.local();
        ElementHull& hull = worker.hull;
        const ShatterElement& element = *elements_[index];
        element.buildHull(params_.toMesh, hull);
        for (SidePlane& plane : hull.planes) {
            plane.offset = static_cast<float>(plane.offset - Point3d(plane.normal).dot(origin_));
        }
        VNMesh& mesh = worker.carver.carve(piece, hull.planes, params_.deleteCollinear);
        for (VNVertex& vertex : mesh.vertices) vertex.pos += origin_;
        const bool onSurface = tagElementFaces(mesh, element.id(), params_.materialId);
        fragments_[index] = {worker.store.copy(std::span<const VNVertex>(mesh.vertices)),
                             worker.store.copy(std::span<const VNFace>(mesh.faces)), onSurface};
    }

    const VNMesh* source_;  ///< Relative to `origin_`.
    ElementSpan elements_;
    const SliceParams& params_;
    Progress& progress_;

    VNPoint3 origin_;
    VNMesh moved_;
    float planeRounding_ = 0;  ///< How exactly the elements' planes and corners are known.
    Tolerances tolerances_;
    tbb::enumerable_thread_specific<Worker> workers_;
    bool parallel_ = false;
    std::vector<Fragment> fragments_;
};

}  // namespace

CutFragments cutFragments(const VNMesh& source, ElementSpan elements, const SliceParams& params,
                          Progress& progress) {
    if (elements.empty()) return {};
    return FragmentCutter(source, elements, params, progress).run();
}

}  // namespace Vitrane::VNShatter
