#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/host/mesh/mesh.h"

namespace Vitrane {
class VNMesh;
}

/// Judges meshes from their vertices and faces alone, with none of the code that made them.
namespace Vitrane::Testing {

struct MeshFigures {
    int faces = 0;
    int pieces = 0;      ///< Sets of faces joined through shared vertices.
    int openPieces = 0;  ///< Those with an edge that is used more often one way than the other.
    /// Vertices whose faces do not form one fan, in which each face follows the next across a side
    /// that only the two share: where shells touch, or one shell touches itself.
    int nonManifoldVertices = 0;
    bool finite = true;
    double volume = 0;
    double area = 0;
    double outerArea = 0;  ///< Of the faces that are not inner.
    /// Of the inner faces that lie upside down on a larger inner neighbour.
    double foldedArea = 0;
};

/// The inner faces are those of `innerMaterial` (counted from 0), or else the selected ones.
/// Two cuts that meet in a knife edge look like a fold, unless `cutOfFace` tells them apart.
MeshFigures measure(const Host::Mesh& mesh, std::optional<int> innerMaterial = {},
                    std::span<const int> cutOfFace = {});
MeshFigures measure(const VNMesh& mesh, std::optional<int> innerMaterial = {});

/// What keeps `result` from being a sound fracture of `input`; empty when nothing does. Its pieces
/// must be closed and manifold, hold the input's volume and outer area to 0.1%, and have next to no
/// folds.
std::string faultsOf(const MeshFigures& result, const MeshFigures& input);
/// The same for a result that may have lost or gained material: it need only be finite, closed and
/// manifold.
std::string faultsOf(const MeshFigures& result);

Host::Mesh toHostMesh(const VNMesh& mesh);
/// With faces, edges, box, map channels and normals, as the engine imports its input.
VNMesh toVNMesh(Host::Mesh mesh);

}  // namespace Vitrane::Testing
