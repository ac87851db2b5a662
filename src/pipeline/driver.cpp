/*
 * Takes one evaluation from the object's mesh to the finished output: input check and repair,
 * seeds, then Fragment, and on its result Damage and Clustering, each behind its own switch. The
 * steps share `validity`, which opens at FOREVER and is narrowed as they go. Results stay in the
 * engine between runs, so a failed run has to mark itself with NEVER.
 */
#include <new>
#include <string>

#include "engine/bridge/exceptions.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

std::string completionMessage(bool damaged, bool clustered) {
    std::string message = "Fragment";
    if (damaged) message += ", Damage";
    if (clustered) message += " and Clustering";
    return message + " is done.";
}

}  // namespace

void VNShatter::runPipeline(Host::TimeValue t, Host::Interval objectValidity) {
    hasOutput_ = false;
    doneMask = 0;
    validity = Host::FOREVER;
    try {
        if (modContextBox.isEmpty()) throw ModBoxException();
        if (!PreShatter(t, objectValidity)) throw InputMeshException();
        runStages(t);
    } catch (const ShatterException&) {
        validity = Host::NEVER;
        throw;
    } catch (const std::bad_alloc&) {
        // Memory can run out halfway through a stage, so half-made results are dropped here and
        // not kept for the next run.
        forgetResults();
        throw OutOfMemoryException();
    }
}

void VNShatter::forgetResults() {
    validity = Host::NEVER;
    hasOutput_ = false;
    doneMask = 0;
    clearElements();
    input = {};
    fragment = {};
    damage = {};
    static_cast<ClusteringResult&>(clustering) = {};
}

void VNShatter::runStages(Host::TimeValue t) {
    const ParamReader read(*owner, t);
    prepareSeeds(t);

    if (!mappingValidity_.contains(t)) invalidateMapping();

    const bool fragmented = read.isOn(Param::fragment_go) && runFragment(t);
    const bool damaged = fragmented && read.isOn(Param::damage_go) && runDamage(t);
    // Clustering asks for fragments, not for damage. With Damage off and Clustering on, the stage
    // is Clusters and the prompt reads "Fragment and Clustering is done."
    const bool clustered = fragmented && read.isOn(Param::clusters_go) && runClustering(t);
    stageCode = clustered    ? Stage::Clusters
                : damaged    ? Stage::Damage
                : fragmented ? Stage::Fragment
                             : Stage::Input;
    hasOutput_ = true;

    mappingValidity_ = read.validityOf({Param::mesh_map_scale});
    // The gizmo's value is dropped: the read only narrows the interval, which starts as that of
    // the scale.
    ParamReader(*owner, t, mappingValidity_).gizmo(GizmoId::Mapping);
    if (fragmented) {
        restoreAttributes(*output(), t);
        validity &= mappingValidity_;
    }

    owner->SetPreviewColorDisplay(t, read.isOn(Param::clusters_preview_color));
    if (fragmented) ReplacePrompt(completionMessage(damaged, clustered));
}

}  // namespace Vitrane::VNShatter
