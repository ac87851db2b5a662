/*
 * Builds the hierarchy of cluster levels that the settings ask for and works out how long those
 * settings hold. A builder reads the parameters of one kind after another and, for each kind that
 * is switched on, adds its bit to a path mask and fills the level found under that mask. Every
 * added level thus lies below the previous one, and the final mask names the deepest. A cancelled
 * level is emptied and ends the run with an exception. The validity function must cover what the
 * builder reads, or a changed setting would go unnoticed.
 */
#include "pipeline/cluster_tree.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "damage_clusters/levels/levels.h"
#include "damage_clusters/levels/texture_sampling.h"
#include "engine/bridge/exceptions.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "engine/progress.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

// Floor for the strength handed to the radial and half builders: a parameter of 0 arrives there as
// 0.02.
constexpr float leastNoiseStrength = 0.02f;

/// Shows a builder's percentage on the status line, and how to cancel where it heeds Escape.
class ClusteringPrompt {
public:
    // Builders report for every cluster, which is far more often than the text changes.
    void operator()(int percent, bool cancellable) {
        const std::string_view hint = cancellable ? " [Hold Esc to cancel the process]" : "";
        // The percentage starts at -1, so a first report of 0 is still shown. The kept hint is a
        // view of a string literal, which stays valid between calls.
        if (percent == percent_ && hint == hint_) return;
        percent_ = percent;
        hint_ = hint;
        ReplacePrompt("Clustering process..." + std::to_string(percent) + "%" + std::string(hint));
    }

private:
    int percent_ = -1;
    std::string_view hint_;
};

// Made for one run. `kinds_` starts as the mask of the stages already done and grows with each
// call of `add`, so the order of those calls decides which level is nested in which.
class TreeBuilder {
public:
    TreeBuilder(VNShatter& engine, Host::TimeValue t)
        : engine_(engine),
          t_(t),
          read_(*engine.owner, t),
          useDamage_(clustersUseDamage(engine, t)),
          kinds_(engine.doneMask) {}

    // With a base stage only, a radial count of 5 and a cloud count of 3, the radial level is
    // stored under Base | Radial and the cloud level under Base | Radial | PCloud. A kind whose
    // count is 0 adds no bit and no level.
    int build() {
        Host::Texmap* map = read_.isOn(clusters_by_texture_map_enable)
                                ? read_.texmap(clusters_by_texture_map)
                                : nullptr;
        if (map) add(ClusterKind::TxtMap, buildTextureMapLevel, readTextureMap(*map));
        if (const ByRadialParams radial = readRadial(); radial.count > 0) {
            add(ClusterKind::Radial, buildRadialLevel, radial);
        }
        if (const ByHalfParams half = readHalf(); half.count > 0) {
            add(ClusterKind::Half, buildHalfLevel, half);
        }
        if (const ByPCloudParams cloud = readPointCloud(); cloud.count > 0) {
            add(ClusterKind::PCloud, buildPointCloudLevel, cloud);
        }

        // Debris needs borders to peel from. They exist once one of the kinds above has added its
        // bit, or when the clusters divide the damaged part. This must be worked out before Debris
        // adds its own bit.
        const bool hasBorders = kinds_ != engine_.doneMask || useDamage_;
        const ByDebrisParams debris = readDebris();
        const bool peels = hasBorders && (debris.layers > 1 || debris.amount > 0);
        if (peels) add(ClusterKind::Debris, buildDebrisLevel, debris);

        // Crumbs are made from debris, whether peeled or taken from the black parts of the map. A
        // maximum size of 1 would group nothing, so it adds no level.
        const bool blackIsDebris = map && read_.isOn(clusters_by_texture_map_black_as_debris);
        if (const ByCrumbParams crumbs = readCrumbs();
            (peels || blackIsDebris) && crumbs.maxSize > 1) {
            add(ClusterKind::Crumb, buildCrumbLevel, crumbs);
        }
        return kinds_;
    }

private:
    /// A level that Escape cancels is cleared, so that the next run builds it afresh.
    template <class Builder, class Params>
    void add(int kind, Builder buildLevel, const Params& params) {
        // The bit goes in before the lookup, because the mask is the key of the level. Each level
        // gets a `Progress` of its own, so its percentage starts afresh.
        kinds_ |= kind;
        ClusterLevel& level = engine_.clustering.root.findOrCreateLevel(kinds_);
        Progress progress(ClusteringPrompt(), IsEscapePressed);
        const BuildContext context{engine_.fragmentData.elements(), engine_.fragmentData.isTetra(),
                                   progress};
        // Builders that return nothing cannot report a cancel. The others give false for it, and
        // the exception then skips the kinds that would have come below.
        if constexpr (std::is_void_v<decltype(buildLevel(level, params, context))>) {
            buildLevel(level, params, context);
        } else if (!buildLevel(level, params, context)) {
            level.clearAll();
            throw CancelClusteringException();
        }
    }

    float readNoiseStrength() const {
        return std::max(read_.real(clusters_noise_strength), leastNoiseStrength);
    }

    ByTxtMapParams readTextureMap(Host::Texmap& map) const {
        const MapProjection projection{.contextTM = engine_.modContextTM,
                                       .mapTM = read_.gizmo(GizmoId::Map),
                                       .size = engine_.modContextBox.size(),
                                       .threshold = read_.real(clusters_by_texture_map_threshold),
                                       .tile = read_.isOn(clusters_by_texture_map_tile)};
        return {.white = sampleWhiteElements(map, t_, projection, engine_.fragmentData.elements()),
                .blackAsDebris = read_.isOn(clusters_by_texture_map_black_as_debris),
                .useDamage = useDamage_};
    }

    ByRadialParams readRadial() const {
        return {.count = read_.integer(clusters_by_radial_count),
                .seed = read_.integer(clusters_seed),
                .chaos = read_.integer(clusters_chaos),
                .noiseStrength = readNoiseStrength(),
                .noiseScale = read_.real(clusters_noise_scale),
                .centreTM = engine_.gizmoToMesh(GizmoId::Center, t_),
                .gizmoTM = engine_.gizmoToMesh(GizmoId::Clusters, t_),
                .useDamage = useDamage_};
    }

    // Only row 3 of the centre's matrix, its translation, is passed on, so turning or scaling that
    // gizmo does not alter these clusters. `readRadial` hands over the whole matrix instead.
    ByHalfParams readHalf() const {
        return {.count = read_.integer(clusters_by_half_count),
                .seed = read_.integer(clusters_seed),
                .chaos = read_.integer(clusters_chaos),
                .variation = read_.integer(clusters_var_by_half),
                .bias = read_.real(clusters_bias),
                .noiseStrength = readNoiseStrength(),
                .noiseScale = read_.real(clusters_noise_scale),
                .centre = engine_.gizmoToMesh(GizmoId::Center, t_).getRow(3),
                .gizmoTM = engine_.gizmoToMesh(GizmoId::Clusters, t_),
                .useDamage = useDamage_};
    }

    ByPCloudParams readPointCloud() const {
        return {.count = read_.integer(clusters_by_pcloud_count),
                .seed = read_.integer(clusters_seed),
                .bias = read_.real(clusters_bias),
                .centre = engine_.gizmoToMesh(GizmoId::Center, t_).getRow(3),
                .gizmoTM = engine_.gizmoToMesh(GizmoId::Clusters, t_),
                .useDamage = useDamage_};
    }

    /// The parameter counts the whole layers; the amount is taken from one more.
    ByDebrisParams readDebris() const {
        // A parameter of 0 gives one layer, which peels only if the amount is above 0; a parameter
        // of 2 gives three. That is why `build` tests for more than one layer.
        return {.layers = read_.integer(clusters_single_layers_count) + 1,
                .amount = read_.integer(clusters_single_amount)};
    }

    ByCrumbParams readCrumbs() const {
        return {.seed = read_.integer(clusters_seed),
                .minSize = read_.integer(clusters_crumb_min),
                .maxSize = read_.integer(clusters_crumb_max)};
    }

    VNShatter& engine_;
    Host::TimeValue t_;
    ParamReader read_;
    bool useDamage_;
    int kinds_;
};

}  // namespace

// The reader narrows `valid` with every parameter it is asked about. If the seed holds over 0 to
// 100 and the bias over 50 to 200, what is left is 50 to 100. A parameter newly read by
// `TreeBuilder` has to be added here as well.
Host::Interval clusterSettingsValidity(const VNShatter& engine, Host::TimeValue t) {
    Host::Interval valid = Host::FOREVER;
    const ParamReader read(*engine.owner, t, valid);
    read.narrowBy({clusters_seed, clusters_bias, clusters_use_damage});
    read.narrowBy({clusters_by_texture_map, clusters_by_texture_map_enable,
                   clusters_by_texture_map_threshold, clusters_by_texture_map_tile,
                   clusters_by_texture_map_black_as_debris});
    read.narrowBy({clusters_by_radial_count, clusters_by_half_count, clusters_by_pcloud_count});
    read.narrowBy(
        {clusters_noise_strength, clusters_noise_scale, clusters_chaos, clusters_var_by_half});
    read.narrowBy({clusters_single_layers_count, clusters_single_amount, clusters_crumb_min,
                   clusters_crumb_max});
    for (const GizmoId gizmo : {GizmoId::Center, GizmoId::Clusters, GizmoId::Map}) {
        // Read for its effect on `valid` alone; the matrix is dropped.
        read.gizmo(gizmo);
    }
    return valid;
}

// The switch counts only once the Damage stage has run. The Clustering stage asks the same
// question when it chooses what to leave out of its mesh, so the levels and the mesh agree.
bool clustersUseDamage(const VNShatter& engine, Host::TimeValue t) {
    return (engine.doneMask & ClusterKind::Damage) &&
           ParamReader(*engine.owner, t).isOn(clusters_use_damage);
}

int buildClusterTree(VNShatter& engine, Host::TimeValue t) {
    return TreeBuilder(engine, t).build();
}

}  // namespace Vitrane::VNShatter
