#pragma once

namespace Vitrane {
class VNMesh;
}

namespace Vitrane::VNShatter {

struct RepairParams {
    bool weld = false;  ///< Merge repeated faces, and open edges' ends within `weldThreshold`.
    bool cap = false;   ///< Close the holes that welding leaves.
    float weldThreshold = 0;
    float relativeError = 0;
};

/// Whether the mesh has faces, and all its positions are finite.
bool isUsableInput(const VNMesh& mesh);

/// The tolerance of all geometric tests: `relativeError` of the shortest edge that has a length.
float absoluteTolerance(const VNMesh& mesh, float relativeError);

/// Welds at most once and caps at most once. False when the mesh is open and the last repair that
/// was asked for changed nothing, or when no face is left; a mesh that stays partly open passes.
bool repairInput(VNMesh& mesh, const RepairParams& params);

}  // namespace Vitrane::VNShatter
