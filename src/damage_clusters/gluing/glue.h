#pragma once

#include <span>

#include "damage_clusters/clusters/cluster.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

struct GlueParams {
    float weldThreshold = 0;  ///< The widest gap in a seam that is drawn shut instead of capped.
    float tolerance = 0;      ///< The length to which the fragments were cut.
};

/// Deletes the fragments of the clusters of `removal`, and joins the touching fragments of each
/// cluster of `glue`: the faces between them go, and their seams are closed.
///
/// Works on the mesh of any stage, since each face names its own element and side. Closed fragments
/// give closed pieces, whatever the parameters, and pieces that only touch share no vertex. Keeps
/// the map channels and normals, and leaves the vertices of the seams selected. With both lists
/// empty it changes nothing.
void glueClusters(VNMesh& mesh, ElementSpan elements, std::span<Cluster* const> removal,
                  std::span<Cluster* const> glue, const GlueParams& params);

}  // namespace Vitrane::VNShatter
