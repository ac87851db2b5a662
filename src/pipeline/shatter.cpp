/*
 * Keeps the cached results of the stages together: copies them, picks the mesh that counts as the
 * output, and marks parts of them stale. No stage is recomputed here; emptied intervals and
 * dropped channels tell the next evaluation what to redo. The methods that read parameters go
 * through `owner`, so a copy needs one before they are called.
 */
#include "pipeline/shatter.h"

#include "engine/bridge/host_bridge.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {

VNMesh VNShatterExtData::toVNMesh() const {
    return VNMesh(*hostMesh, ContentFaces | ContentEdges | ContentBBox | ContentAttributes);
}

VNShatter::VNShatter(const VNBBox& contextBox, const VNMatrix4& contextTM, EngineOwner* modifier)
    : owner(modifier), modContextBox(contextBox), modContextTM(contextTM) {
    if (!taskScheduler.isActive()) taskScheduler.initialize();
}

std::unique_ptr<Host::LocalModData> VNShatter::Clone() const {
    auto copy = std::make_unique<VNShatter>(modContextBox, modContextTM, nullptr);
    copy->validity = validity;
    copy->stageCode = stageCode;
    copy->doneMask = doneMask;
    copy->seedBox = seedBox;
    copy->latticeBox = latticeBox;
    copy->seedSize = seedSize;
    copy->fragmentData = fragmentData;
    copy->input = input;
    copy->fragment = fragment;
    copy->damage = damage;
    copy->indexLists = indexLists;
    copy->hasOutput_ = hasOutput_;
    copy->mappingValidity_ = mappingValidity_;

    // The cast limits the assignment to the part that refers to no element. The cluster tree is
    // copied separately against the copy's own elements, so `fragmentData` has to be in place by
    // now.
    static_cast<ClusteringResult&>(copy->clustering) = clustering;
    copy->clustering.root.copyTree(clustering.root, copy->fragmentData.elements());
    return copy;
}

VNMesh* VNShatter::output() {
    // `stageCode` starts as Input, so without this flag an engine that never ran would hand out
    // its empty input mesh.
    if (!hasOutput_) return nullptr;
    switch (stageCode) {
        case Stage::Input: return &input.mesh;
        case Stage::Fragment: return &fragment.mesh;
        case Stage::Damage: return &damage.mesh;
        case Stage::Clusters: return &clustering.mesh;
    }
    return nullptr;
}

VNMatrix4 VNShatter::gizmoToMesh(GizmoId gizmo, Host::TimeValue t) const {
    return ParamReader(*owner, t).gizmo(gizmo) * modContextTM.inverse();
}

bool VNShatter::wantsGlue(Host::TimeValue t) const {
    return ParamReader(*owner, t).isOn(Param::mesh_glue) && owner->IsSpinnerIdle();
}

void VNShatter::invalidateSeeds() {
    if (fragmentData.type == FragmentType::PointCloud) {
        fragment.invalidateSeeds();
    } else {
        fragment.invalidate();
    }
}

void VNShatter::invalidateMapping() {
    // The input mesh is left out, since the others get their channels from it again.
    for (VNMesh* mesh :
         {&fragment.mesh, &damage.mesh, &damage.baseMesh, &clustering.mesh, &clustering.baseMesh}) {
        mesh->invalidate(ContentMaps);
    }
    // The Clustering stage maps before it scales the pieces, so it has to scale them again.
    clustering.invalidateSTR();
}

}  // namespace Vitrane::VNShatter
