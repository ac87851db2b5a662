// The Damage stage: picks fragments by six kinds of damage, each cached while its own parameters
// hold, deletes them from a copy of the fragment mesh and glues what is left.

#include "damage_clusters/damage/damage_level.h"
#include "damage_clusters/damage/marks.h"
#include "damage_clusters/damage/picks.h"
#include "damage_clusters/gluing/relax.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "engine/surface/inner_faces.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

// Serves one run at one time: either `recompute` or `refresh`, then `renewIntervals`. It holds
// references into the engine, so the elements and index lists must stay in place while it works.
class DamageStage {
public:
    DamageStage(VNShatter& engine, Host::TimeValue t)
        : engine_(engine),
          damage_(engine.damage),
          elements_(engine.fragmentData.elements()),
          cutIds_(engine.indexLists.cutIds),
          t_(t),
          read_(*engine.owner, t) {}

    // The total interval covers the choice of fragments only. Material, tessellation and relaxing
    // are left to `refresh`, which keeps the picks and the glued base mesh.
    bool needsRecompute() const {
        // Not every release of a spinner sends a change, but the gluing that it held back is due.
        return !damage_.totalValidity.contains(t_) || (engine_.wantsGlue(t_) && !damage_.glued);
    }

    void recompute() {
        const ScopedPrompt prompt("Damage process...");
        // The cluster levels lie below the damage level rebuilt here, so they can no longer be
        // current. An interval of NEVER contains no time and forces the next Clustering run to be
        // a full one.
        engine_.clustering.clusteringValidity = Host::NEVER;

        const DamageRegion region = readRegion();
        // Marks first, then smoothing, then grouping: the level is built from the elements as the
        // two earlier steps left them. Only tetrahedral fragments form a lattice that can be
        // smoothed.
        markDamaged(elements_, pick(), region, read_.isOn(Param::damage_opt_inv));
        if (engine_.fragmentData.isTetra()) smoothLatticeDamage(elements_, region);
        ClusterLevel& level = buildDamageLevel(engine_.clustering.root, elements_,
                                               read_.integer(Param::damage_opt_min_tets));

        buildBaseMesh(level);
        buildOutput();
    }

    /// Redoes only what leaves the choice of fragments alone.
    void refresh() {
        if (!damage_.materialValidity.contains(t_)) {
            const int materialId = read_.innerMaterialId();
            // The base mesh gets the new id as well, or the next `buildOutput` would copy the old
            // one back.
            setInnerMaterialId(materialId, damage_.baseMesh);
            setInnerMaterialId(materialId, damage_.mesh);
        }
        if (!damage_.strValidity.contains(t_)) buildOutput();
    }

    /// Makes every interval that of the parameters behind it, and narrows the engine's.
    void renewIntervals() {
        using enum Param;
        // These intervals are what `pick` consults on the next run, so they may be replaced only
        // after this run's picks are made. The seed stands behind the random, scratch, dent and
        // noise picks: a new seed redoes those four and keeps the picks by size.
        damage_.innerValidity = read_.validityOf({damage_all_inner});
        damage_.randomValidity = read_.validityOf({damage_random, damage_opt_seed});
        damage_.bySizeValidity = read_.validityOf({damage_by_size});
        damage_.scratchesValidity = read_.validityOf(
            {damage_scr_count, damage_scr_only_surf, damage_opt_seed, damage_scr_var,
             damage_scr_length, damage_scr_width, damage_scr_bend});
        damage_.dentsValidity =
            read_.validityOf({damage_chnk_count, damage_chnk_only_surf, damage_opt_seed,
                              damage_chnk_var, damage_chnk_size});
        damage_.noiseValidity = read_.validityOf(
            {damage_noise_type_ui, damage_noise_frequence, damage_noise_low, damage_noise_high,
             damage_noise_gain, damage_noise_only_surf, damage_opt_seed});
        damage_.materialValidity = read_.validityOf({mesh_material_id});
        damage_.strValidity = read_.validityOf({tesselate, mesh_relax});

        // The intersection of the cached kinds and of the settings that act on all picks together.
        // A change to the inversion or the smallest group size thus causes a recompute in which
        // the cached picks are reused.
        damage_.totalValidity =
            read_.validityOf({damage_opt_min_tets, damage_opt_invert_gizmo, damage_opt_inv}) &
            engine_.fragment.sliceValidity & damage_.innerValidity & damage_.randomValidity &
            damage_.bySizeValidity & damage_.scratchesValidity & damage_.dentsValidity &
            damage_.noiseValidity;
        // The gizmo's matrix is not used here; reading it cuts the total interval down to the time
        // over which the gizmo holds still.
        ParamReader(*engine_.owner, t_, damage_.totalValidity).gizmo(GizmoId::Damage);

        engine_.validity &= damage_.totalValidity & damage_.materialValidity & damage_.strValidity;
    }

private:
    // `gizmoToMesh` leads from the gizmo to the mesh, and its inverse brings mesh positions into
    // the gizmo's space, where the region is tested.
    DamageRegion readRegion() const {
        return {.meshToGizmo = engine_.gizmoToMesh(GizmoId::Damage, t_).inverse(),
                .outside = read_.isOn(Param::damage_opt_invert_gizmo)};
    }

    /// The picks of all kinds, with repeats.
    std::vector<int> pick() {
        // Each kind is picked again only if its own interval has run out. When just the scratch
        // width is animated, the scratches are redone and the other lists are used as they are.
        if (!damage_.randomValidity.contains(t_)) damage_.randomIds = pickRandom();
        if (!damage_.bySizeValidity.contains(t_)) damage_.bySizeIds = pickBySize();
        if (!damage_.scratchesValidity.contains(t_)) damage_.scratchesIds = pickScratches();
        if (!damage_.dentsValidity.contains(t_)) damage_.dentsIds = pickDents();
        if (!damage_.noiseValidity.contains(t_)) damage_.noiseIds = pickByNoise();

        std::vector<int> picks;
        // The inner fragments are already listed by the engine, so they need no cache. Being an
        // assignment, this must come before the other kinds are appended.
        if (read_.isOn(Param::damage_all_inner)) picks = engine_.indexLists.innerIds;
        for (const std::vector<int>* ids :
             {&damage_.randomIds, &damage_.bySizeIds, &damage_.scratchesIds, &damage_.dentsIds,
              &damage_.noiseIds}) {
            picks.insert(picks.end(), ids->begin(), ids->end());
        }
        return picks;
    }

    std::vector<int> pickRandom() const {
        return pickAtRandom(cutIds_, read_.real(Param::damage_random),
                            read_.integer(Param::damage_opt_seed));
    }

    std::vector<int> pickBySize() const {
        const float percent = read_.real(Param::damage_by_size);
        // Zero switches this kind off. Without the early return the tolerance alone would remain
        // as a threshold and could still pick the tiniest pieces.
        if (percent <= floatEpsilon) return {};
        // The percentage is taken of the largest element: 5 percent of a volume of 200 gives 10,
        // to which the tolerance is added.
        const float threshold =
            percent * engine_.fragment.maxElementVolume * 0.01f + read_.tolerance(Param::abs_err);
        return ParallelDamageBySizeProc{elements_, threshold}.run(cutIds_);
    }

    // Not const, like `pickDents`, because `readMarks` may write a lowered count to the parameter
    // block.
    std::vector<int> pickScratches() {
        using enum Param;
        const ParallelDamageScratchesProc scratches{
            .elements = elements_,
            .marks = readMarks(damage_scr_count, damage_scr_var, damage_scr_only_surf),
            .length = read_.real(damage_scr_length),
            .width = read_.real(damage_scr_width),
            .bend = read_.real(damage_scr_bend)};
        return scratches.run(cutIds_);
    }

    std::vector<int> pickDents() {
        using enum Param;
        const ParallelDamageChunksProc dents{
            .elements = elements_,
            .marks = readMarks(damage_chnk_count, damage_chnk_var, damage_chnk_only_surf),
            .size = read_.real(damage_chnk_size)};
        return dents.run(cutIds_);
    }

    /// A count beyond the number of elements is lowered to it, in the block too.
    MarkParams readMarks(Param count, Param variation, Param onlySurface) {
        // With 120 elements, a count of 500 is stored as 120, and the user sees the lowered
        // number. A count within the limit writes nothing.
        if (const int limit = std::ssize(elements_); read_.integer(count) > limit) {
            const OwnWrites own(*engine_.owner);
            PBSetInt(*engine_.owner, count, t_, limit);
        }
        // The count is read again here, so the marks get the value after any lowering.
        return {.count = read_.integer(count),
                .seed = read_.integer(Param::damage_opt_seed),
                .variation = read_.real(variation),
                .onlySurface = read_.isOn(onlySurface)};
    }

    std::vector<int> pickByNoise() const {
        using enum Param;
        const auto type = read_.choice<Noise::NoiseType>(damage_noise_type_ui);
        if (type == Noise::NoiseType::None) return {};

        // Copied, because the list is extended below and `cutIds_` refers to the engine's own.
        // Inner fragments join in unless only the surface is to be damaged.
        std::vector<int> candidates = cutIds_;
        if (!read_.isOn(damage_noise_only_surf)) {
            const std::vector<int>& innerIds = engine_.indexLists.innerIds;
            candidates.insert(candidates.end(), innerIds.begin(), innerIds.end());
        }
        // The frequency is entered in hundredths: 5 becomes 0.05.
        const Noise::NoiseSettings noise{
            .seed = read_.integer(damage_opt_seed),
            .type = type,
            .frequency = read_.real(damage_noise_frequence) * 0.01f,
            .interpolation = read_.choice<Noise::Interpolation>(damage_noise_interp_type),
            .fractalType = read_.choice<Noise::FractalType>(damage_noise_fractal__type),
            .octaves = read_.integer(damage_noise_octaves),
            .lacunarity = read_.real(damage_noise_lacunarity),
            .gain = read_.real(damage_noise_gain),
            .cellularDistance = read_.choice<Noise::CellularDistance>(damage_noise_distance_type),
            .cellularReturn = read_.choice<Noise::CellularReturn>(damage_noise_return_type)};
        // The band's parameters run from 0 to 2, the noise from -1 to 1.
        const ParallelDamageNoiseProc outsideBand{.elements = elements_,
                                                  .noise = noise,
                                                  .low = read_.real(damage_noise_low) - 1,
                                                  .high = read_.real(damage_noise_high) - 1};
        // A low of 0.5 and a high of 1.5 have become -0.5 and 0.5 by now, on the scale of the
        // noise itself.
        return outsideBand.run(candidates);
    }

    void buildBaseMesh(ClusterLevel& level) {
        // Kept for `needsRecompute`, which compares it with the engine's wish on the next run. If
        // gluing is held back, the list stays empty while the damaged clusters are still handed
        // over for removal.
        damage_.glued = engine_.wantsGlue(t_);
        std::vector<Cluster*> glued;
        if (damage_.glued) glued = level.clustersWithout(ClusterDamaged);
        damage_.baseMesh = engine_.fragment.bareMesh();
        engine_.glueElements(damage_.baseMesh, t_, level.clustersWith(ClusterDamaged), glued);
        selectInnerFaces(damage_.baseMesh);
    }

    void buildOutput() {
        // Works on a copy, so that a new relax value starts from the unrelaxed base instead of
        // relaxing the last result further.
        damage_.mesh = damage_.baseMesh;
        // The inner faces are refined and relaxed only on a glued mesh; otherwise the output
        // equals the base.
        if (!damage_.glued) return;
        if (read_.isOn(Param::tesselate)) tessellateInnerFaces(damage_.mesh);
        relaxInnerFaces(damage_.mesh, elements_, damageLevelMask, read_.real(Param::mesh_relax));
    }

    VNShatter& engine_;
    DamageData& damage_;
    ElementSpan elements_;
    const std::vector<int>& cutIds_;
    Host::TimeValue t_;
    ParamReader read_;
};

}  // namespace

bool VNShatter::runDamage(Host::TimeValue t) {
    // Giving false leaves `doneMask` without the Damage bit, so Clustering then treats the stage
    // as not done.
    if (fragmentData.elementCount() == 0 || !fragment.sliceValidity.contains(t)) return false;

    DamageStage stage(*this, t);
    if (stage.needsRecompute()) {
        stage.recompute();
    } else {
        stage.refresh();
    }
    // Follows both paths, since a mere refresh must also narrow the engine's interval.
    stage.renewIntervals();
    doneMask |= ClusterKind::Damage;
    return true;
}

}  // namespace Vitrane::VNShatter
