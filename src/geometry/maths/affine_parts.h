#pragma once

#include "geometry/maths/matrix.h"

namespace Vitrane {

struct VNQuat {
    float x = 0, y = 0, z = 0, w = 1;

    /// The rotation, stored as `VNMatrix4::decompose` found it; exactly the identity for no turn.
    VNMatrix4 toMatrix() const;
};

/// The result of `VNMatrix4::decompose`. Reading the stored 3x3 block with column vectors,
/// it equals f · Q · U · K · Uᵀ.
struct VNAffineParts {
    VNPoint3 t;     ///< Column 3, which is zero for every transform of row vectors.
    VNQuat q;       ///< The rotation Q.
    VNQuat u;       ///< The axes U of the stretch, as close to the coordinate axes as they can be.
    VNPoint3 k{1};  ///< The scale factors along those axes; never negative.
    float f = 1;    ///< -1 for a mirror.
};

}  // namespace Vitrane
