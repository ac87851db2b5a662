/*
 * Tells inner faces from surface faces by their element side, and keeps the flags of faces, sides
 * and vertices in step with that. `selectInnerFaces` has to run first, because the material and
 * tessellation steps read the flags it sets. It and the tessellation both end in the same vertex
 * and side pass.
 */
#include "engine/surface/inner_faces.h"

#include <algorithm>

namespace Vitrane::VNShatter {
namespace {

bool liesOnElementSide(const VNFace& face) {
    return face.shatterData().elementSide >= 0;
}

}  // namespace

void selectInnerVerticesAndEdges(VNMesh& mesh) {
    mesh.setAllVerticesSelected(true);
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        VNFace& face = mesh.face(i);
        setFlags(face.flags, FaceAllEdgesSelected, liesOnElementSide(face));
        if (liesOnElementSide(face)) return;
        // Faces handled on different threads can share a vertex, so the bit is cleared atomically.
        // Bits are only ever cleared here, so the order of the faces does not matter.
        for (const int vertex : face.v) {
            std::atomic_ref(mesh.vertex(vertex).flags)
                .fetch_and(~VertexSelected, std::memory_order_relaxed);
        }
    });
}

void selectInnerFaces(VNMesh& mesh) {
    if (mesh.faces.empty()) return;
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        setFlags(mesh.face(i).flags, FaceSelected | FaceInner, liesOnElementSide(mesh.face(i)));
    });
    selectInnerVerticesAndEdges(mesh);
}

void setInnerMaterialId(int materialId, VNMesh& mesh) {
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        if (mesh.face(i).isInner()) mesh.face(i).setMaterialId(materialId);
    });
}

bool tessellateInnerFaces(VNMesh& mesh) {
    if (mesh.vertices.empty()) return false;
    mesh.invalidateNormals();
    mesh.tessellateFaces(bitsWhere(mesh.numFaces(), [&](int i) {
        const VNFace& face = mesh.face(i);
        return face.isSelected() &&
               std::ranges::all_of(face.v, [&](int v) { return mesh.vertex(v).isSelected(); });
    }));
    selectInnerVerticesAndEdges(mesh);
    return true;
}

}  // namespace Vitrane::VNShatter
