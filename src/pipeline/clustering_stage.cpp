// The Clustering stage. A full run brings the cluster tree up to date and glues the clusters of its
// deepest level into the base mesh. The output is made from the base mesh alone, so changing how
// the clusters are presented regroups nothing.

#include "damage_clusters/finishing/debris.h"
#include "damage_clusters/finishing/preview.h"
#include "damage_clusters/gluing/relax.h"
#include "engine/bridge/exceptions.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "engine/surface/inner_faces.h"
#include "pipeline/cluster_tree.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

// Shown at the start of a full run and again once gluing has replaced it.
constexpr char clusteringPrompt[] = "Clustering process...";
constexpr int abortPromptMilliseconds = 2000;

// Lives for one run at one time. `needsFullRun` picks the path, one of the two runs does the work,
// and `renewIntervals` comes last, because the steps before it compare the time with the intervals
// of the previous run.
class ClusteringStage {
public:
    ClusteringStage(VNShatter& engine, Host::TimeValue t)
        : engine_(engine),
          data_(engine.clustering),
          elements_(engine.fragmentData.elements()),
          t_(t),
          read_(*engine.owner, t) {}

    bool needsFullRun() const {
        // Not every release of a spinner sends a change, but the gluing that it held back is due.
        const bool glueIsDue = engine_.wantsGlue(t_) && !data_.glued;
        // Strips the cluster kinds from the stored mask. If it was Base | Damage | Radial and only
        // Base is done now, the levels hang below a stage that is gone and must be rebuilt. The
        // comparison relies on `doneMask` not yet holding this stage's own bits.
        const int stagesAbove = data_.kindsMask & (ClusterKind::Base | ClusterKind::Damage);
        return !data_.clusteringValidity.contains(t_) || stagesAbove != engine_.doneMask ||
               glueIsDue;
    }

    void fullRun() {
        const ScopedPrompt prompt(clusteringPrompt);
        ArmEscapeCheck();
        // Comes before the building, so that a cancel, which skips `renewIntervals`, does not
        // leave the former results marked as current.
        data_.invalidate();
        // Has to be set before the meshes are built, since `deepestLevel` looks the level up by
        // this mask.
        data_.kindsMask = buildClusterTree(engine_, t_);
        buildBaseMesh();
        buildOutput();
        updateColors();
    }

    void presentationRun() {
        if (!data_.materialValidity.contains(t_)) {
            const int materialId = read_.innerMaterialId();
            // Both meshes are changed: the output is what is shown now, and the base is what later
            // outputs are copied from.
            setInnerMaterialId(materialId, data_.baseMesh);
            setInnerMaterialId(materialId, data_.mesh);
        }
        // Colours are painted onto the output and cannot be taken off it, so switching them off
        // means copying the base mesh anew.
        const bool colorsMustGo = data_.colored && !read_.isOn(clusters_preview_color);
        if (!data_.strValidity.contains(t_) || colorsMustGo) buildOutput();
        updateColors();
    }

    /// Makes every interval that of the parameters behind it, and narrows the engine's.
    void renewIntervals() {
        data_.clusteringValidity =
            clusterSettingsValidity(engine_, t_) & engine_.fragment.sliceValidity;
        // New damage changes what there is to cluster, so its interval limits this one, but only
        // if that stage took part.
        if (engine_.doneMask & ClusterKind::Damage) {
            data_.clusteringValidity &= engine_.damage.totalValidity;
        }
        data_.materialValidity = read_.validityOf({mesh_material_id});
        data_.colorValidity = read_.validityOf({clusters_preview_color, clusters_seed});
        data_.strValidity = read_.validityOf({clusters_single_remove, clusters_single_scale,
                                              clusters_single_tessellate, clusters_preview_scale,
                                              tesselate, mesh_relax});

        engine_.validity &= data_.clusteringValidity & data_.materialValidity &
                            data_.colorValidity & data_.strValidity;
    }

private:
    ClusterLevel& deepestLevel() const { return data_.root.findLevel(data_.kindsMask); }

    void buildBaseMesh() {
        // What the Damage stage removed stays out, unless it is what is being clustered.
        const std::uint32_t leftOut =
            clustersUseDamage(engine_, t_) ? ClusterFlag{} : ClusterDamaged;
        // Damage is marked on the level just above the clusters, the one that `doneMask` names,
        // not on the deepest.
        const std::vector<Cluster*> removed =
            data_.root.findLevel(engine_.doneMask).clustersWith(leftOut);

        ClusterLevel& level = deepestLevel();
        std::vector<Cluster*> glued;
        // Remembered so that `needsFullRun` can tell when gluing is still owed. Without gluing the
        // list stays empty, yet the removed clusters are still passed on.
        data_.glued = engine_.wantsGlue(t_);
        if (data_.glued) {
            glued = level.clustersWithout(leftOut);
            ReplacePrompt("Gluing process...");
        }
        data_.baseMesh = engine_.fragment.bareMesh();
        engine_.glueElements(data_.baseMesh, t_, removed, glued);
        if (data_.glued) ReplacePrompt(clusteringPrompt);

        selectInnerFaces(data_.baseMesh);
        if (hasDebris(level)) {
            removeTinyDebris(data_.baseMesh, level, elements_, engine_.modContextBox);
        }
    }

    void buildOutput() {
        const ClusterLevel& level = deepestLevel();
        // Starts from a fresh copy each time, so tessellation, relaxing and shrinking never pile
        // up on an earlier output. The copy has no preview colours, hence the reset flag.
        VNMesh& mesh = data_.mesh = data_.baseMesh;
        data_.colored = false;

        bool showsDebris = hasDebris(level);
        if (showsDebris && read_.isOn(clusters_single_remove)) {
            removeDebris(mesh, level, elements_);
            // Debris that has been removed needs neither tessellation nor a scale of its own
            // below.
            showsDebris = false;
        }
        if (data_.glued) {
            // Faces are split first, so that relaxing has the added vertices to move.
            if (read_.isOn(tesselate)) tessellateInnerFaces(mesh);
            relaxInnerFaces(mesh, elements_, level.pathMask(), read_.real(mesh_relax));
        }
        if (showsDebris && read_.isOn(clusters_single_tessellate)) {
            tessellateDebris(mesh, level, elements_, data_.glued);
        }

        // Attributes are looked up by position, so they come before the pieces shrink.
        engine_.restoreAttributes(mesh, t_);

        // A preview scale of 80 becomes 0.8. At 100 it is 1, and with no debris shown the second
        // scale is 1 too, so the scaling is skipped.
        const ClusterScales scales{
            .all = static_cast<float>(read_.integer(clusters_preview_scale)) * 0.01f,
            .leastDebris = showsDebris ? read_.real(clusters_single_scale) : 1};
        if (scales.all < 1 || scales.leastDebris < 1) scaleElements(mesh, level, elements_, scales);
    }

    // Runs after `buildOutput`, which clears the flag and so has the colours painted again. A new
    // seed alone repaints them on the existing output.
    void updateColors() {
        if (data_.colored && data_.colorValidity.contains(t_)) return;
        if (!read_.isOn(clusters_preview_color)) return;
        applyPreviewColors(data_.mesh, deepestLevel(), elements_, read_.integer(clusters_seed));
        data_.colored = true;
    }

    VNShatter& engine_;
    ClusteringData& data_;
    ElementSpan elements_;
    Host::TimeValue t_;
    ParamReader read_;
};

}  // namespace

bool VNShatter::runClustering(Host::TimeValue t) {
    if (fragmentData.elementCount() == 0 || !fragment.sliceValidity.contains(t)) return false;

    ClusteringStage stage(*this, t);
    try {
        if (stage.needsFullRun()) {
            stage.fullRun();
        } else {
            stage.presentationRun();
        }
    } catch (const CancelClusteringException& cancel) {
        // The exception goes on to the caller, so neither the intervals nor `doneMask` are touched
        // after a cancel.
        DisplayTempPrompt(cancel.message, abortPromptMilliseconds);
        throw;
    }
    // Needed even if nothing was rebuilt, because the engine's interval must be narrowed by this
    // stage on each run.
    stage.renewIntervals();
    doneMask |= clustering.kindsMask;
    return true;
}

}  // namespace Vitrane::VNShatter
