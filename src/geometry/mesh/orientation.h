#pragma once

#include <functional>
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
    /// The work stopped when asked to, and left the mesh as it was.
    bool cancelled = false;

    bool changed() const { return turnedFaces > 0 || splitEdges > 0; }
};

struct VNOrientOptions {
    /// Part the sheets at edges of more than two faces. Where each such edge holds as many faces
    /// running one way as the other, the mesh is closed either way.
    bool partSheets = true;
    /// Asked now and then, from any thread; once it says true, the work stops.
    std::function<bool()> cancelled;
};

/// Winds the faces of each shell alike, turns each closed shell to face as the mesh means it, and
/// parts the sheets that meet at an edge of more than two faces into manifold ones, when asked to.
///
/// A sheet is a set of faces joined through edges of two faces; within it, faces turn to agree with
/// the face of lowest index. Two sheets that are open at the same edges, all of them crowded (of
/// more than two faces) and each with one face there, join into one shell as through edges of two
/// faces. A shell is closed when it uses each of its edges as often in one direction as in the
/// other. A closed shell encloses another when the other's points that lie clearly off its surface
/// lie inside it; its depth is the number of shells that enclose it. A closed shell whose faces
/// agree as given keeps its direction against the shell that encloses it most closely, if that
/// one's faces agree too, and its own direction otherwise; the outermost of a nest faces out of
/// its solid, so that a nest given inside out turns whole. A shell whose faces had to be turned
/// faces out at even depth and bounds a cavity at odd depth.
/// Around a crowded edge, faces are paired in order of angle, each pair enclosing solid between
/// its two faces: first the faces of closed shells, then within a shell, then across shells where
/// the shells so paired close one another. Each pair, and each face left over, gets a copy of the
/// edge's ends of its own where no other edge joins them. Where the turns would leave some edge
/// used more often one way than the other while the mesh as given uses each alike, the solids it
/// bounds touch along edges: each set of faces joined through any edge then keeps its faces as
/// they run and turns only whole, to face out of its material.
///
/// A mesh whose faces already agree, whose closed shells face as they should and whose edges have
/// at most two faces is left exactly as it is. Otherwise the turned faces keep their attributes at
/// their corners, new vertices are appended, and of the parts only the faces and map channels and
/// normals stay current. Ignores deleted faces. Reads the edges where the mesh holds them current.
VNOrientation orientShells(VNMesh& mesh, const VNOrientOptions& options = {});

}  // namespace Vitrane
