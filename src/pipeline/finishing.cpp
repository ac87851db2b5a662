/*
 * Finishes a cut mesh: glues clusters by the settings at time `t`, and carries mapping and, on
 * request, normals over from the input mesh.
 */
#include "damage_clusters/gluing/glue.h"
#include "engine/bridge/host_bridge.h"
#include "engine/surface/attributes.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {

void VNShatter::glueElements(VNMesh& mesh, Host::TimeValue t, std::span<Cluster* const> removal,
                             std::span<Cluster* const> glue) {
    const ParamReader read(*owner, t);
    const GlueParams params{.weldThreshold = read.real(Param::glue_weld_threshold),
                            .tolerance = read.tolerance(Param::abs_err)};
    glueClusters(mesh, fragmentData.elements(), removal, glue, params);
}

void VNShatter::restoreAttributes(VNMesh& mesh, Host::TimeValue t) {
    const ParamReader read(*owner, t);
    // Both transfers take `input.mesh` as their source, so it must still be the mesh that the
    // fragments were cut from.
    transferMapping(input.mesh, mesh,
                    {read.gizmo(GizmoId::Mapping), read.real(Param::mesh_map_scale)});
    if (read.isOn(Param::preserve_normals)) transferNormals(input.mesh, mesh);
}

}  // namespace Vitrane::VNShatter
