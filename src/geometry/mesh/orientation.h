#pragma once

namespace Vitrane {

class VNMesh;

struct VNOrientation {
    int turnedFaces = 0;
    int splitEdges = 0;  ///< Edges of more than two faces whose sheets were parted.
    /// Each edge is used as often in one direction as in the other, so that the faces bound a
    /// volume.
    bool closed = false;

    bool changed() const { return turnedFaces > 0 || splitEdges > 0; }
};

struct VNOrientOptions {
    /// Part the sheets at edges of more than two faces. Where each such edge holds as many faces
    /// running one way as the other, the mesh is closed either way.
    bool partSheets = true;
};

/// Winds the faces of each shell alike, turns each closed shell to bound its volume from outside,
/// except one nested at odd depth inside others, which bounds a cavity from inside, and parts the
/// sheets that meet at an edge of more than two faces into manifold ones, when asked to.
///
/// A shell is a set of faces joined through edges of two faces. Within it, faces turn to agree with
/// the face of lowest index. A shell is closed when each of its edges is used as often in one
/// direction as in the other; its depth is the number of other closed shells that enclose it, by
/// their winding numbers at points of it. Around an edge of more than two faces, faces are paired
/// in order of angle, each pair enclosing solid between its two faces: within a shell where they
/// can, and across shells only where those shells close one another. Each pair, and each face left
/// over, gets a copy of the edge's ends of its own where no other edge joins them.
///
/// A mesh whose faces already agree, whose closed shells face as they should and whose edges have
/// at most two faces is left exactly as it is. Otherwise the turned faces keep their attributes at
/// their corners, new vertices are appended, and of the parts only the faces and map channels and
/// normals stay current. Ignores deleted faces.
VNOrientation orientShells(VNMesh& mesh, VNOrientOptions options = {});

}  // namespace Vitrane
