#pragma once

#include "geometry/mesh/mesh.h"

/// An inner face lies on a side of its element; every other face is a part of the input's surface.
namespace Vitrane::VNShatter {

/// Marks and selects the inner faces and their sides, and selects the vertices that no other face
/// uses. Everything else ends unselected.
void selectInnerFaces(VNMesh& mesh);

/// Gives the material, counted from 0, to the faces marked as inner.
void setInnerMaterialId(int materialId, VNMesh& mesh);

/// Splits the selected faces that do not touch the input's surface into four, and brings the
/// selection of vertices and sides up to date. Drops the normals. False for an empty mesh.
bool tessellateInnerFaces(VNMesh& mesh);

/// Selects all vertices and sides but those of the faces on the input's surface.
void selectInnerVerticesAndEdges(VNMesh& mesh);

}  // namespace Vitrane::VNShatter
