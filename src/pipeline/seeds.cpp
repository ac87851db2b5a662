// Seed preparation: the nodes of the lattice or the points of the cloud, which the Lattice gizmo
// shows and the Fragment stage turns into elements.

#include <algorithm>
#include <limits>

#include "engine/bridge/status_line.h"
#include "engine/progress.h"
#include "pipeline/fit_defaults.h"
#include "pipeline/seed_params.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

/// Up to this many elements, seeds that cost little are made even beyond the limit, so that the
/// gizmo and the statistics show what the limit has to be raised to.
constexpr std::int64_t cheapSeedCount = 1'000'000;

std::int64_t mostElements(const VNShatter& engine, Host::TimeValue t) {
    return std::min(readElementLimit(ParamReader(*engine.owner, t)),
                    engine.fragmentData.affordableElementCount());
}

class SeedMaker {
public:
    SeedMaker(VNShatter& engine, Host::TimeValue t)
        : engine_(engine),
          data_(engine.fragmentData),
          t_(t),
          read_(*engine.owner, t, engine.fragment.seedsValidity),
          limit_(mostElements(engine, t)),
          ceiling_(std::max(limit_, cheapSeedCount)) {}

    /// Gives false when `progress` cancelled the lattice.
    bool make(Progress& progress) {
        data_.clearLattice();
        data_.withheldCount = 0;
        if (!data_.voronoiType()) data_.seedSet.reset();
        if (engine_.modContextBox.isEmpty()) return true;

        prepareBoxes();
        if (data_.voronoiType()) makeCloud(*data_.voronoiType());
        return !data_.tetraType() || makeLattice(*data_.tetraType(), progress);
    }

private:
    void prepareBoxes() {
        VNPoint3 size = engine_.modContextBox.size();
        if (data_.isTetra()) {
            const float share = static_cast<float>(read_.integer(Param::offset)) * 0.01f;
            size += VNPoint3(share * size.maxComponent());
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (!(size[axis] > 0)) size[axis] = std::numeric_limits<float>::min();
        }
        // A lattice is stretched as it stands. Cells are made squeezed, and stretched back.
        data_.stretch = readStretch(read_);
        if (data_.isTetra()) size = size / data_.stretch;
        if (data_.type == FragmentType::PointCloud) size = size * data_.stretch;

        const VNPoint3 centre = engine_.modContextBox.center();
        engine_.seedSize = size;
        engine_.seedBox = {centre - size / 2, centre + size / 2};
        engine_.latticeBox = {-size / 2, size / 2};
    }

    bool makeLattice(TetraType type, Progress& progress) {
        LatticeParams params = readLatticeParams(read_, type);
        params.size = engine_.seedSize;
        params.objectSize = engine_.modContextBox.size();
        params.wallMargin = wallMarginOf(engine_.modContextBox);
        params.ceiling = ceiling_;
        data_.latticeRotation = params.rotation;
        std::optional<Lattice> lattice = buildLattice(params, progress);
        if (!lattice) return false;
        if (admits(lattice->tetrahedronCount, ceiling_)) data_.lattice = std::move(*lattice);
        return true;
    }

    void makeCloud(VoronoiType type) {
        switch (type) {
            case VoronoiType::Random:
            case VoronoiType::Uniform: return scatter(read_.integer(randomCountParam(type)));
            case VoronoiType::Custom: return data_.seedSet.assign(fromWorld(customPoints()));
            case VoronoiType::Radial: return data_.seedSet.assign(radialPoints());
            case VoronoiType::Object: return data_.seedSet.assign(fromWorld(objectPoints()));
        }
    }

    void scatter(int count) {
        if (!admits(count, limit_)) return data_.seedSet.reset();
        RandomCloudParams params = readRandomCloudParams(read_);
        params.size = engine_.seedSize;
        params.stretch = data_.stretch;
        params.toMesh.setTranslate(engine_.modContextBox.center());
        params.toMesh *= engine_.modContextTM.inverse();
        data_.seedSet.scatter(engine_.input.mesh, params, std::max(count, 0));
    }

    std::vector<VNPoint3> customPoints() const {
        std::vector<VNPoint3> points(read_.count(Param::voronoi_custom_points));
        for (int i = 0; i < std::ssize(points); ++i) {
            points[i] = read_.point(Param::voronoi_custom_points, i);
        }
        return points;
    }

    std::vector<VNPoint3> radialPoints() {
        const RadialCloudParams params = readRadialCloudParams(read_);
        if (!admits(std::int64_t{params.rings} * params.rays, ceiling_)) return {};
        return radialCloud(params);
    }

    std::vector<VNPoint3> objectPoints() {
        std::vector<Host::INode*> nodes(read_.count(Param::voronoi_object_obj_list));
        for (int i = 0; i < std::ssize(nodes); ++i) {
            nodes[i] = read_.node(Param::voronoi_object_obj_list, i);
        }
        ObjectCloudParams params = readObjectCloudParams(read_);
        params.ceiling = static_cast<int>(ceiling_);
        std::vector<VNPoint3> points = objectCloud(nodes, t_, params);
        if (!admits(std::ssize(points), ceiling_)) return {};
        return points;
    }

    /// Into the frame of the Lattice gizmo. A gizmo without a volume holds no points.
    std::vector<VNPoint3> fromWorld(std::vector<VNPoint3> points) const {
        VNMatrix4 gizmo;
        if (!GetGizmoTMForModContext(*engine_.owner, engine_, t_, GizmoId::Lattice, gizmo))
            return {};
        if (!gizmo.invert()) return {};
        for (VNPoint3& p : points) p = p * gizmo;
        return points;
    }

    /// Whether seeds are made for so many elements. If not, the Fragment stage still learns the
    /// count, and refuses it.
    bool admits(std::int64_t count, std::int64_t most) {
        if (count > most) data_.withheldCount = count;
        return count <= most;
    }

    VNShatter& engine_;
    FragmentData& data_;
    Host::TimeValue t_;
    ParamReader read_;
    std::int64_t limit_;
    std::int64_t ceiling_;
};

void readType(const ParamReader& read, FragmentData& data) {
    data.type = read.choice<FragmentType>(Param::fragment_type);
    data.subType = data.isTetra()                          ? read.integer(Param::tetra_type)
                   : data.type == FragmentType::PointCloud ? read.integer(Param::voronoi_type)
                                                           : -1;
}

void renewSeeds(VNShatter& engine, Host::TimeValue t) {
    EngineOwner& owner = *engine.owner;
    FragmentData& data = engine.fragmentData;
    ArmEscapeCheck();
    const bool resetPending = owner.GetResetPending();
    const std::optional<VoronoiType> formerCloud = data.voronoiType();
    readType(ParamReader(owner, t), data);

    const bool fits = !owner.GetJustLoaded() && (resetPending || !data.isTypeInitialized());
    if (owner.GetJustLoaded()) {
        data.setAllTypesInitialized();
        owner.SetJustLoaded(false);
    }
    // While a spinner is held the points of a cloud follow it, and the fragments wait as they are.
    const bool fragmentsWait =
        !fits && !owner.IsSpinnerIdle() && formerCloud && formerCloud == data.voronoiType();
    engine.fragment.verticesValidity = Host::NEVER;
    if (!fragmentsWait) engine.clearElements();

    if (fits) fitDefaults(engine, t);
    engine.fragment.seedsValidity = Host::FOREVER;
    Progress uncancellable;
    Progress escapable({}, IsEscapePressed);
    if (SeedMaker(engine, t).make(resetPending ? uncancellable : escapable)) return;

    // Escape during a slow lattice falls back to the default counts, which are never slow.
    ArmEscapeCheck();
    data.clearTypeInitialized();
    fitDefaults(engine, t);
    engine.fragment.seedsValidity = Host::FOREVER;
    SeedMaker(engine, t).make(uncancellable);
}

}  // namespace

bool VNShatter::latticeTurnedAway(const ParamReader& read) const {
    return fragmentData.latticeRotation != readLatticeRotation(read);
}

void VNShatter::prepareSeeds(Host::TimeValue t) {
    const std::int64_t withheld = fragmentData.withheldCount;
    const bool limitRaised = withheld > 0 && withheld <= mostElements(*this, t);
    if (fragment.seedsValidity.contains(t) && !limitRaised) {
        fragment.seedsValidity = Host::FOREVER;
    } else {
        renewSeeds(*this, t);
    }
    narrowBySeedParams(ParamReader(*owner, t, fragment.seedsValidity), fragmentData);
    validity &= fragment.seedsValidity;
}

}  // namespace Vitrane::VNShatter
