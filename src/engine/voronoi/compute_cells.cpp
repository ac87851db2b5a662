// voro++ compares with an absolute tolerance, so it works here in a box of fixed size. The scale is
// a power of two, which keeps exact symmetries among the seeds exact.

#include "engine/voronoi/compute_cells.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <unordered_map>

#include <voro++/voro++.hh>

#include "engine/voronoi/site_tree.h"
#include "geometry/maths/random.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

/// While one exists, this thread is inside voro++.
class LibraryScope {
public:
    LibraryScope() : outer_(std::exchange(active, true)) {}
    ~LibraryScope() { active = outer_; }

    // Kept in the static thread-local block: where a loaded library's dynamic block is this small,
    // GCC 12's address sanitizer can misread its bounds, and its leak check then crashes.
    [[gnu::tls_model("initial-exec")]] static inline thread_local bool active = false;

private:
    bool outer_;
};

}  // namespace
}  // namespace Vitrane::VNShatter

// voro++ answers a fatal error by calling `exit`. Its copy in the engine is linked with
// --wrap=exit, which sends that call, and no other, here.
extern "C" [[noreturn]] void __wrap_exit(int status) {
    using namespace Vitrane::VNShatter;
    if (LibraryScope::active) throw VoronoiError("fatal error " + std::to_string(status));
    std::exit(status);
}

namespace Vitrane::VNShatter {
namespace {

/// The library's box is 64 to 128 long. Its tolerance would swallow small cells in a smaller box,
/// and no longer cover its rounding in a larger one.
constexpr int boxExponent = 6;
/// Seeds are rounded to this pitch in that box: about the precision of a float at its walls.
constexpr double seedPitch = 0x1p-18;
/// Among seeds that are closer than this, the library can go round in circles.
constexpr double leastSpacing = 128 * seedPitch;

struct LibraryBox {
    double scale;  ///< From the frame of the seeds.
    Point3d min, max;

    explicit LibraryBox(const VNBBox& bounds) {
        const Point3d size = Point3d(bounds.max) - bounds.min;
        scale = std::ldexp(1.0, boxExponent - std::ilogb(std::max({size.x, size.y, size.z})));
        min = Point3d(bounds.min) * scale;
        max = Point3d(bounds.max) * scale;
    }

    double volume() const { return (max.x - min.x) * (max.y - min.y) * (max.z - min.z); }

    /// The library ignores a seed on a wall.
    Point3d clamped(const Point3d& p) const {
        const auto inside = [](double c, double low, double high) {
            const double inset = std::min(seedPitch, (high - low) / 2);
            return std::min(std::max(c, low + inset), high - inset);
        };
        return {inside(p.x, min.x, max.x), inside(p.y, min.y, max.y), inside(p.z, min.z, max.z)};
    }
};

/// Keeps sites apart, on a grid so coarse that a new one mostly looks into a single box.
class SpacedSites {
public:
    /// Gives false, and does not remember `p`, when it is too near to an earlier point.
    bool admit(const Point3d& p) {
        const Point3d reach(leastSpacing, leastSpacing, leastSpacing);
        const Box low = boxOf(p - reach), high = boxOf(p + reach);
        for (Box b = low; b.x <= high.x; ++b.x) {
            for (b.y = low.y; b.y <= high.y; ++b.y) {
                for (b.z = low.z; b.z <= high.z; ++b.z) {
                    if (holdsPointNear(b, p)) return false;
                }
            }
        }
        points_.emplace(boxOf(p).key(), p);
        return true;
    }

private:
    struct Box {
        std::int64_t x, y, z;
        std::int64_t key() const { return (x * 1'000'003 + y) * 1'000'003 + z; }
    };

    static Box boxOf(const Point3d& p) {
        const auto index = [](double c) { return std::llround(c / (8 * leastSpacing)); };
        return {index(p.x), index(p.y), index(p.z)};
    }

    bool holdsPointNear(const Box& box, const Point3d& p) const {
        const auto [first, last] = points_.equal_range(box.key());
        return std::any_of(first, last, [&](const auto& entry) {
            return (entry.second - p).lengthSquared() < leastSpacing * leastSpacing;
        });
    }

    std::unordered_multimap<std::int64_t, Point3d> points_;
};

std::vector<Site> distinctSites(std::span<const VNPoint3> seeds, const VNBBox& bounds,
                                const LibraryBox& box) {
    const auto snap = [&](double c) { return std::round(c * box.scale / seedPitch) * seedPitch; };
    SpacedSites spaced;
    std::vector<Site> sites;
    for (int id = 0; id < std::ssize(seeds); ++id) {
        const VNPoint3& p = seeds[id];
        if (!bounds.contains(p)) continue;
        const Point3d at = box.clamped({snap(p.x), snap(p.y), snap(p.z)});
        if (spaced.admit(at)) sites.push_back({id, at});
    }
    return sites;
}

/// Moves every site a little, so that no five of them lie nearly on one sphere.
std::vector<Site> shaken(std::vector<Site> sites, double amplitude, const LibraryBox& box) {
    std::mt19937 generator;
    for (Site& site : sites) {
        Point3d offset;
        offset.x = randomRange(generator, 1, -1);
        offset.y = randomRange(generator, 1, -1);
        offset.z = randomRange(generator, 1, -1);
        site.at = box.clamped(site.at + offset * amplitude);
    }
    return sites;
}

/// The library's own guess at a grid with a few sites in each block, except that a very flat box
/// gets no more blocks than sites.
std::array<int, 3> blockCounts(const LibraryBox& box, int siteCount) {
    const Point3d size = box.max - box.min;
    double perLength = std::cbrt(siteCount / (voro::optimal_particles * box.volume()));
    const auto along = [&](double length) { return std::floor(length * perLength + 1); };
    while (along(size.x) * along(size.y) * along(size.z) > siteCount + 8.0) perLength *= 0.9;
    return {int(along(size.x)), int(along(size.y)), int(along(size.z))};
}

/// Computes one cell after another. The container is only read, so each worker can have its own.
class CellReader {
public:
    /// Unless `tree` is null, it finds the neighbours in place of the container's grid.
    CellReader(voro::container& container, const SiteTree* tree, double scale)
        : container_(container),
          tree_(tree),
          search_(container, container.nx, container.ny, container.nz),
          toSeeds_(1 / scale) {}

    /// Fills in the cell of a block's site, and gives its volume in the library's box.
    double read(int block, int index, CellShape& shape) {
        const double* at = container_.p[block] + 3 * index;
        shape = {.seed = Point3d(at[0], at[1], at[2]) * toSeeds_};
        if (!computeCell(block, index, {at[0], at[1], at[2]})) return 0;

        cell_.vertices(at[0], at[1], at[2], coordinates_);
        shape.vertices.reserve(coordinates_.size() / 3);
        for (auto c = coordinates_.begin(); c != coordinates_.end(); c += 3) {
            shape.vertices.push_back((Point3d(c[0], c[1], c[2]) * toSeeds_).rounded());
        }

        cell_.neighbors(neighbours_);
        cell_.face_vertices(loops_);
        shape.faces.reserve(neighbours_.size());
        shape.corners.reserve(loops_.size() - neighbours_.size());
        auto loop = loops_.begin();  // a count, then that many vertices
        for (const int across : neighbours_) {
            const int count = *loop++;
            shape.faces.push_back({static_cast<int>(shape.corners.size()), count, across});
            shape.corners.insert(shape.corners.end(), loop, loop + count);
            loop += count;
        }
        return cell_.volume();
    }

private:
    bool computeCell(int block, int index, const Point3d& at) {
        const voro::container& box = container_;
        if (!tree_) {
            return search_.compute_cell(cell_, block, index, block % box.nx,
                                        block % box.nxy / box.nx, block / box.nxy);
        }
        cell_.init(box.ax - at.x, box.bx - at.x, box.ay - at.y, box.by - at.y, box.az - at.z,
                   box.bz - at.z);
        return tree_->cutCell({box.id[block][index], at}, cell_);
    }

    voro::container& container_;
    const SiteTree* tree_;
    voro::voro_compute<voro::container> search_;
    double toSeeds_;
    voro::voronoicell_neighbor cell_;
    std::vector<double> coordinates_;
    std::vector<int> neighbours_, loops_;
};

/// Whether the average site shares its block with too many others for the grid to be of use.
bool isCrowded(const voro::container& container, std::size_t siteCount) {
    constexpr double mostPerBlock = 64;
    double pairs = 0;
    for (const double count : std::span(container.co, container.nxyz)) pairs += count * count;
    return pairs > mostPerBlock * static_cast<double>(siteCount);
}

enum class Outcome { Tiled, Faulty, Cancelled };

Outcome tessellate(std::span<const Site> sites, const LibraryBox& box,
                   std::vector<CellShape>& shapes, Progress& progress) {
    constexpr int initialSitesPerBlock = 8;
    constexpr int grain = 32;
    constexpr double volumeTolerance = 1e-7;

    const LibraryScope scope;
    const auto [nx, ny, nz] = blockCounts(box, static_cast<int>(sites.size()));
    voro::container container(box.min.x, box.max.x, box.min.y, box.max.y, box.min.z, box.max.z, nx,
                              ny, nz, false, false, false, initialSitesPerBlock);
    for (const Site& site : sites) container.put(site.id, site.at.x, site.at.y, site.at.z);
    std::vector<std::pair<int, int>> places;  // block, and index within it
    for (int block = 0; block < container.nxyz; ++block) {
        for (int i = 0; i < container.co[block]; ++i) places.emplace_back(block, i);
    }

    std::optional<SiteTree> tree;
    if (isCrowded(container, sites.size())) tree.emplace(sites);

    std::vector<double> volumes(places.size());
    const auto readRange = [&](LoopRange range) {
        const LibraryScope workerScope;
        CellReader reader(container, tree ? &*tree : nullptr, box.scale);
        for (int i = range.begin; i < range.end; ++i) {
            const auto [block, index] = places[i];
            volumes[i] = reader.read(block, index, shapes[container.id[block][index]]);
            if (progress.isCancelled()) return;
        }
    };
    guardedParallelForRanges(0, static_cast<int>(places.size()), readRange, grain);
    if (progress.wasCancelled()) return Outcome::Cancelled;

    const double share = std::accumulate(volumes.begin(), volumes.end(), 0.0) / box.volume();
    const bool noneLost = places.size() == sites.size() && std::ranges::min(volumes) > 0;
    return noneLost && std::abs(share - 1) < volumeTolerance ? Outcome::Tiled : Outcome::Faulty;
}

ElementList<VoroCell> linkedCells(std::vector<CellShape> shapes) {
    const auto markSharedFaces = [&](int id) {
        for (CellFace& face : shapes[id].faces) {
            if (face.across < 0) continue;
            const std::vector<CellFace>& theirs = shapes[face.across].faces;
            face.shared = std::ranges::find(theirs, id, &CellFace::across) != theirs.end();
        }
    };
    guardedParallelFor(0, static_cast<int>(shapes.size()), markSharedFaces, mediumGrain);

    std::vector<VoroCell> cells;
    reserveOnAllCores(cells, shapes.size());
    for (int id = 0; id < std::ssize(shapes); ++id) cells.emplace_back(id, std::move(shapes[id]));
    return ElementList(std::move(cells));
}

}  // namespace

std::optional<ElementList<VoroCell>> computeCells(std::span<const VNPoint3> seeds,
                                                  const VNBBox& bounds, Progress& progress) {
    const VNPoint3 size = bounds.size();
    if (!size.isFinite() || !(size.minComponent() > 0)) {
        throw VoronoiError("the bounds are no box");
    }
    const LibraryBox box(bounds);
    const std::vector<Site> sites = distinctSites(seeds, bounds, box);
    std::vector<CellShape> shapes(seeds.size());
    if (sites.empty()) return linkedCells(std::move(shapes));

    // Seeds that are degenerate to within its tolerance can mislead the library.
    for (const int pitches : {0, 1, 4, 16}) {
        const Outcome outcome =
            tessellate(shaken(sites, pitches * seedPitch, box), box, shapes, progress);
        if (outcome == Outcome::Cancelled) return std::nullopt;
        if (outcome == Outcome::Tiled) return linkedCells(std::move(shapes));
    }
    throw VoronoiError("the cells do not tile the bounds");
}

}  // namespace Vitrane::VNShatter
