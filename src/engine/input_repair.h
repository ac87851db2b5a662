#pragma once

namespace Vitrane {
class VNMesh;
}

namespace Vitrane::VNShatter {

class Progress;

struct RepairParams {
    bool orient = false;  ///< Wind and part the shells so that they bound volumes; nothing else is
                          ///< done without it.
    bool weld = false;    ///< Merge repeated faces, and open edges' ends within `weldThreshold`.
    bool cap = false;     ///< Close the holes that welding leaves.
    float weldThreshold = 0;
    float relativeError = 0;
};

/// Whether the mesh has faces, and all its positions are finite.
bool isUsableInput(const VNMesh& mesh);

/// The tolerance of all geometric tests: `relativeError` of the shortest edge that has a length.
float absoluteTolerance(const VNMesh& mesh, float relativeError);

enum class Repair {
    Closed,     ///< The mesh came out closed and facing out of its solid.
    Failed,     ///< Some of it stays open, its sheets meet at crowded edges in no way that closes
                ///< them, or no face is left.
    Cancelled,  ///< Asked to stop; the mesh is half repaired.
};

/// Welds the open edges' ends at most once, then winds and parts the shells, then caps at most once
/// what is still open. Heeds a cancel within each of these steps.
Repair repairInput(VNMesh& mesh, const RepairParams& params, Progress& progress);

/// Whether the shells together bound more than a negligible volume: more than their area times
/// `tolerance`, so that sheets of no thickness, a lone triangle or faces of no area do not pass
/// for a solid, on any scale. Wants the shells facing out of their solid, as `repairInput` leaves
/// them. Ignores deleted faces. Equal on any number of threads.
bool boundsVolume(const VNMesh& mesh, float tolerance);

}  // namespace Vitrane::VNShatter
