/*
 * Flags faces for deletion in three steps whose order matters. Collapsed faces go first, so that
 * the search for opposite pairs passes over them; slivers hanging from a vertex with a single face
 * come last. The last two steps share the mesh's vertex-to-face table, which is built once between
 * them and the first. Faces are only flagged here, so their numbers stay valid throughout.
 */
#include "damage_clusters/gluing/loose_faces.h"

#include <algorithm>

namespace Vitrane::VNShatter {
namespace {

/// A live face on the same vertices with the opposite winding, or -1.
int findOpposite(const VNMesh& mesh, const VNFace& face) {
    // An opposite face uses all three vertices, so searching one corner is enough, and the one
    // with the fewest faces is quickest.
    const int k = std::ranges::min(
        {0, 1, 2}, {}, [&](int corner) { return mesh.vertexFaces[face.v[corner]].size(); });
    for (const auto [id, corner] : mesh.vertexFaces[face.v[k]]) {
        const VNFace& other = mesh.face(id);
        // The opposite of 4, 7, 9 is 4, 9, 7 in any rotation: from the shared corner, its next
        // vertex is this face's previous one.
        if (!other.isDeleted() && other.v[nextCorner(corner)] == face.v[previousCorner(k)] &&
            other.v[previousCorner(corner)] == face.v[nextCorner(k)]) {
            return id;
        }
    }
    return -1;
}

void flagOppositePairs(VNMesh& mesh, float sliverArea) {
    const auto hasOpposite = [&](int i) {
        return !mesh.face(i).isDeleted() && findOpposite(mesh, mesh.face(i)) >= 0;
    };
    forEachBit(bitsWhere(mesh.numFaces(), hasOpposite), [&](int i) {
        // An earlier pair may have used up the partner. Of two equal faces and one opposite, the
        // first takes the opposite and the second stays.
        if (!hasOpposite(i)) return;
        VNFace& face = mesh.face(i);
        VNFace& other = mesh.face(findOpposite(mesh, face));
        const bool onASeam = std::ranges::any_of(
            face.v, [&](int vertex) { return mesh.vertex(vertex).isSelected(); });
        if (face.isInner() || other.isInner() || onASeam || mesh.faceArea(face) <= sliverArea) {
            face.setDeleted();
            other.setDeleted();
        }
    });
}

/// A vertex with a single face occurs only where the input was open.
void flagDanglingSlivers(VNMesh& mesh, float sliverArea) {
    const auto isTip = [&](int vertex) { return mesh.vertexFaces[vertex].size() == 1; };
    std::vector<int> tips;
    forEachBit(bitsWhere(mesh.numVertices(), isTip), [&](int vertex) { tips.push_back(vertex); });
    while (!tips.empty()) {
        const int tip = tips.back();
        tips.pop_back();
        // A vertex can be stacked more than once, or lose its last face while it waits.
        if (!isTip(tip)) continue;
        const int id = mesh.vertexFaces[tip].front().face;
        // Written as a negation so that a face whose area is not a number stays.
        if (!(mesh.faceArea(mesh.face(id)) <= sliverArea)) continue;
        mesh.face(id).setDeleted();
        for (const int vertex : mesh.face(id).v) {
            mesh.vertexFaces.removeIf(vertex, [&](VNFaceCorner at) { return at.face == id; });
            // Taking a face away may leave its other vertices with a single face, so a chain of
            // slivers is peeled from its tip inwards.
            tips.push_back(vertex);
        }
    }
}

}  // namespace

void flagLooseFaces(VNMesh& mesh, float sliverArea) {
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        if (mesh.face(i).isCollapsed()) mesh.face(i).setDeleted();
    });
    mesh.buildVertexFaces();
    flagOppositePairs(mesh, sliverArea);
    flagDanglingSlivers(mesh, sliverArea);
    // The removals above edited the table, so it no longer matches the mesh's faces.
    mesh.invalidateVertexFaces();
}

}  // namespace Vitrane::VNShatter
