#pragma once

#include <memory>

#include "engine/slicing/face_likeness.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

/// Removes vertices that carry no shape, and refills their place with fewer faces.
///
/// The new faces have exactly the border of the old ones, so a closed mesh stays closed. A vertex
/// stays where its removal would fold a face, move the surface by more than the tolerance or change
/// the attributes of any point. What goes is only flagged; compact afterwards. One object serves
/// one thread, and keeps its storage from mesh to mesh.
class CollinearCleaner {
public:
    /// The faces to be cleaned are inner ones, or name their face in `source`.
    CollinearCleaner(const VNMesh& source, const Tolerances& tolerances);
    ~CollinearCleaner();
    CollinearCleaner(CollinearCleaner&&) noexcept;

    /// For a mesh just sliced, whose new records begin at `firstVertex` and `firstFace`: removes
    /// the vertices that the cut made on diagonals inside one source face or one cap. Leaves the
    /// visibility of the new faces' edges undefined.
    void straightenBorder(VNMesh& mesh, int firstVertex, int firstFace);

    /// For a finished fragment: removes the vertices inside flat regions and on straight creases.
    /// Visible edges stay straight and visible.
    void removeCollinearVertices(VNMesh& mesh);

    struct Workspace;

private:
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace Vitrane::VNShatter
