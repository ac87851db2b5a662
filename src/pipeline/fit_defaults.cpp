/*
 * Derives starting values for the current fragment type, and the places of the gizmos, from the
 * box of the modifier context. The public function brackets the writes: it raises the reset flag
 * and opens the undo record first, and marks the type as initialized last. That mark decides
 * whether the next call counts as a reset.
 */
#include "pipeline/fit_defaults.h"

#include "engine/bridge/host_bridge.h"
#include "pipeline/seed_params.h"
#include "pipeline/shatter.h"
#include "platform/host/core/hold.h"

namespace Vitrane::VNShatter {
namespace {

/// One more than the whole cells that fit. A box without a size has room for none.
int countFor(float cells) {
    constexpr float most = 1000;
    // 3.4 cells give 4. A flat box leads to 0 / 0, and as NaN fails both comparisons it ends at 1,
    // as do 1000 cells and more, so the cast stays within an int.
    return cells > 0 && cells < most ? static_cast<int>(cells + 1) : 1;
}

void fitLattice(EngineOwner& owner, Host::TimeValue t, TetraType type, const VNPoint3& size) {
    // In a cell of these proportions the twelve tetrahedra are closest to regular.
    constexpr VNPoint3 proportions(175, 375, 245);
    // Chosen so that the longest side holds 7 cells. A box of 200 x 100 x 100 has a unit of 200 /
    // 1225, which gives 1.63 cells in y and 2.5 in z, and so counts of 2 and 3.
    const float unit = size.maxComponent() / (7 * proportions[size.maxComponentIndex()]);
    for (int axis = 0; axis < 3; ++axis) {
        // Five has cubic cells, 10 along the longest side: 200 x 100 x 100 gives 10, 5 and 5
        // cells, and counts of 11, 6 and 6.
        const float cells = type == TetraType::Five ? 10 * (size[axis] / size.maxComponent())
                                                    : size[axis] / (unit * proportions[axis]);
        PBSetInt(owner, latticeCountParams(type)[axis], t, countFor(cells));
    }
}

void fitPointCloud(EngineOwner& owner, Host::TimeValue t, VoronoiType type, const VNPoint3& size) {
    switch (type) {
        case VoronoiType::Random:
        case VoronoiType::Uniform: PBSetInt(owner, randomCountParam(type), t, 200); break;
        case VoronoiType::Custom:
            // Fitting empties both lists, so a reset drops the custom points. The Object type, in
            // contrast, gets no new values.
            PBSetCount(owner, Param::voronoi_custom_points, 0);
            PBSetCount(owner, Param::voronoi_custom_selection, 0);
            break;
        case VoronoiType::Radial:
            PBSetInt(owner, Param::voronoi_rad_rings_count, t, 10);
            PBSetInt(owner, Param::voronoi_rad_rays_count, t, 20);
            PBSetFloat(owner, Param::voronoi_rad_radius, t, size.maxComponent() / 2);
            break;
        case VoronoiType::Object: break;
    }
}

void fitGizmos(EngineOwner& owner, Host::TimeValue t, const VNBBox& box) {
    const auto place = [&](GizmoId gizmo, const VNPoint3& scale) {
        VNMatrix4 transform;
        transform.setScale(scale);
        transform.setTranslationRow(box.center());
        SetGizmoTM(owner, t, gizmo, transform);
    };
    ResetGizmoController(owner, t, GizmoId::Lattice, box.center());
    ResetGizmoController(owner, t, GizmoId::Mapping, box.center());
    // These two are unit cubes. Damage gets a margin, so that it holds every fragment.
    place(GizmoId::Damage, box.size() + VNPoint3(0.05f * box.size().maxComponent()));
    place(GizmoId::Clusters, box.size());
    ResetGizmoController(owner, t, GizmoId::Map, box.center());
    ResetGizmoController(owner, t, GizmoId::Center, box.center());
}

void writeDefaults(VNShatter& engine, Host::TimeValue t) {
    EngineOwner& owner = *engine.owner;
    const FragmentData& data = engine.fragmentData;
    const VNPoint3 size = engine.modContextBox.size();

    // Only the reset's own undo record, if one was made, takes these back.
    const OwnWrites own(owner);
    // The former value is put back afterwards, not plain false, so a caller that already ignores
    // these notices goes on doing so.
    const bool ignoredGizmos = owner.GetIgnoreGizmoNotify();
    owner.SetIgnoreGizmoNotify(true);
    if (data.tetraType()) fitLattice(owner, t, *data.tetraType(), size);
    if (data.voronoiType()) fitPointCloud(owner, t, *data.voronoiType(), size);
    fitGizmos(owner, t, engine.modContextBox);
    owner.SetIgnoreGizmoNotify(ignoredGizmos);
}

}  // namespace

void fitDefaults(VNShatter& engine, Host::TimeValue t) {
    EngineOwner& owner = *engine.owner;
    FragmentData& data = engine.fragmentData;

    owner.SetResetPending(true);
    std::unique_ptr<Host::RestoreObj> undo;
    // Opened before the first write. After Escape in a slow lattice the caller clears the type's
    // mark, so that fallback makes no undo entry.
    if (data.isTypeInitialized() && !owner.GetSkipResetUndo()) undo = owner.BeginResetUndo(t);
    // The request to skip holds for one fit, whether or not an undo record was due.
    owner.SetSkipResetUndo(false);

    // Has to come before the defaults are written, as they take their size and centre from the
    // context box.
    owner.RefreshModContextData();
    data.seedSet.reset();
    writeDefaults(engine, t);
    owner.SetResetPending(false);
    data.setTypeInitialized();
    if (undo) HoldPutAccept(std::move(undo), "VNShatter Reset");
}

}  // namespace Vitrane::VNShatter
