/*
 * Brings the object's mesh into the form that cutting needs, and keeps it while its interval holds
 * the time. A new input first clears what was made from the old one, then is repaired, checked for
 * volume and given what later stages read: the rule for inside, source faces, a triangle tree and
 * the absolute tolerance.
 */
#include "engine/bridge/exceptions.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "engine/input_repair.h"
#include "engine/progress.h"
#include "geometry/parallel.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

RepairParams readRepairParams(const ParamReader& read) {
    // The main switch: welding and capping have no effect without it.
    const bool repair = read.isOn(Param::mesh_pre_shatter);
    return {.orient = repair,
            .weld = repair && read.isOn(Param::mesh_pre_weld),
            .cap = repair && read.isOn(Param::mesh_pre_cap),
            .weldThreshold = read.real(Param::mesh_pre_weld_threshold),
            .relativeError = read.real(Param::relative_error)};
}

}  // namespace

bool VNShatter::PreShatter(Host::TimeValue t, Host::Interval objectValidity) {
    if (!objectValidity.contains(t)) return false;
    if (input.validity.contains(t)) {
        input.validity = objectValidity;
        return true;
    }

    // Everything that was made from the old input goes, even if the new one is refused.
    input.invalidate();
    fragment.invalidate();
    clearElements();
    fragmentData.seedSet.reset();

    // `mesh` is bound to the stored input, so the repair and the face numbers below change the
    // engine's own mesh.
    VNMesh& mesh = input.mesh = extData.toVNMesh();
    const RepairParams params = readRepairParams(ParamReader(*owner, t));
    if (!isUsableInput(mesh)) return false;
    ArmEscapeCheck();
    Progress progress({}, IsEscapePressed);
    switch (repairInput(mesh, params, progress)) {
        case Repair::Closed: break;
        case Repair::Failed: return false;
        case Repair::Cancelled: throw CancelFragmentException();
    }
    // Measured on the repaired mesh, so it cannot move above the repair.
    const float tolerance = absoluteTolerance(mesh, params.relativeError);
    // Sheets without thickness would come out as pieces of no volume. Unrepaired, the input is
    // cut as it stands.
    if (params.orient && !boundsVolume(mesh, tolerance)) {
        InputMeshException refusal;
        refusal.reason = "it bounds no volume; give sheets a thickness";
        throw refusal;
    }

    // Winding needs faces that agree on a direction, which only the repair sees to. Otherwise
    // crossings are counted: 3 mean inside, 2 outside.
    input.insideRule = params.orient ? InsideRule::Winding : InsideRule::OddCrossings;
    // Follows the repair because the numbers are indices into the repaired mesh.
    guardedParallelFor(0, mesh.numFaces(),
                       [&](int f) { mesh.face(f).shatterData() = {.sourceFace = f}; });
    mesh.buildTriangleTree(true);

    const OwnWrites own(*owner);
    PBSetFloat(*owner, Param::abs_err, t, tolerance);
    // Set only once all has succeeded. After an earlier exit the input stays invalid, and the next
    // run starts over.
    input.validity = objectValidity;
    validity &= objectValidity;
    return true;
}

}  // namespace Vitrane::VNShatter
