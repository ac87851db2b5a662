#pragma once

#include <vector>

namespace Vitrane {

class VNMesh;

struct VNOrientation {
    int turnedFaces = 0;
    int splitEdges = 0;  ///< Edges of more than two faces whose sheets were parted.
    /// Each edge is used as often in one direction as in the other, so that the faces bound a
    /// volume.
    bool closed = false;
    /// Sheets met at an edge of more than two faces in a way that leaves open which of them bound
    /// a volume together: a face there stayed unpaired although its shell is open nowhere else.
    bool ambiguous = false;
    /// By vertex, once sheets were parted: parts in which no two sets of faces joined through
    /// vertices that met at an edge of more than two faces lie together; empty when no sheets were
    /// parted. Caps that keep within parts join no sheets that were parted.
    std::vector<int> partOfVertex;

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
/// A sheet is a set of faces joined through edges of two faces; within it, faces turn to agree with
/// the face of lowest index. Two sheets that are open at the same edges, all of them crowded (of
/// more than two faces) and each with one face there, join into one shell as through edges of two
/// faces. A shell is closed when it uses each of its edges as often in one direction as in the
/// other. The depth of a closed shell is the number of other closed shells that enclose it, by
/// their winding numbers at points of it. Around a crowded edge, faces are paired in order of
/// angle, each pair enclosing solid between its two faces: first the faces of closed shells, then
/// within a shell, then across shells where the shells so paired close one another. Each pair, and
/// each face left over, gets a copy of the edge's ends of its own where no other edge joins them.
///
/// A mesh whose faces already agree, whose closed shells face as they should and whose edges have
/// at most two faces is left exactly as it is. Otherwise the turned faces keep their attributes at
/// their corners, new vertices are appended, and of the parts only the faces and map channels and
/// normals stay current. Ignores deleted faces. Reads the edges where the mesh holds them current.
VNOrientation orientShells(VNMesh& mesh, VNOrientOptions options = {});

}  // namespace Vitrane
