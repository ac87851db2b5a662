#pragma once

#include "geometry/maths/matrix.h"
#include "geometry/mesh/mesh.h"

/// Rebuilds the texture coordinates and normals of a stage's mesh from those of the input. A face
/// that names a source face takes that face's values, interpolated where it is only a part of it.
/// Each transfer does nothing when the output already has that attribute, or the input lacks it.
/// What it writes is finite, whatever the input holds.
namespace Vitrane::VNShatter {

struct MappingParams {
    /// `mapScale` is the size of one repeat of the texture, in metres; a scene unit is an inch.
    MappingParams(const VNMatrix4& gizmo, float mapScale);

    VNMatrix4 transform;  ///< From the unit cube of the box mapping to the mesh.
};

/// Every channel gets three vertices of its own for each face. Inner faces are box-mapped.
void transferMapping(const VNMesh& input, VNMesh& output, const MappingParams& params);

/// Inner faces are flat. Whole faces go on sharing the normals that they shared in the input.
void transferNormals(const VNMesh& input, VNMesh& output);

}  // namespace Vitrane::VNShatter
