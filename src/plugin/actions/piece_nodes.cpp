/*
 * Cuts a mesh into recentred pieces and makes a scene node of each. The cutting runs in parallel,
 * each task writing only its own entry of a presized vector; the scene is changed afterwards, in a
 * plain loop. replaceByPieces has to follow makePieceNodes, which still reads the source.
 */
#include "plugin/actions/piece_nodes.h"

#include "geometry/parallel.h"
#include "platform/host/mesh/detach.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/interface.h"

namespace Vitrane::VNShatter {
namespace {

/// Some faces of a mesh, moved so that the centre of their box is the origin.
struct Piece {
    Host::Mesh mesh;
    Host::Point3 center;  ///< Where that centre was.
};

Piece detachCentered(const Host::Mesh& mesh, std::span<const int> faces) {
    Piece piece{Host::Detach(mesh, faces)};
    piece.center = piece.mesh.getBoundingBox().Center();
    for (Host::Point3& vertex : piece.mesh.verts) vertex -= piece.center;
    // The box was computed from the old positions, so anything cached has to go once the vertices
    // have moved.
    piece.mesh.InvalidateGeomCache();
    return piece;
}

}  // namespace

std::vector<Host::INode*> makePieceNodes(const Host::INode& source, const Host::Mesh& mesh,
                                         std::span<const std::vector<int>> faceLists,
                                         const std::string& suffix, Host::TimeValue t) {
    std::vector<Piece> pieces(faceLists.size());
    const auto detach = [&](int i) { pieces[i] = detachCentered(mesh, faceLists[i]); };
    guardedParallelFor(0, std::ssize(pieces), detach, heavyGrain);

    Host::Interface& host = *Host::GetCOREInterface();
    const Host::Matrix3 toWorld = source.GetObjTMBeforeWSM(t);
    std::string name = source.GetName() + suffix;
    std::vector<Host::INode*> nodes;
    for (Piece& piece : pieces) {
        if (piece.mesh.getNumFaces() < 1 || piece.mesh.getNumVerts() < 3) continue;
        Host::INode* node = host.CreateObjectNode(Host::CreateNewTriObject(std::move(piece.mesh)));
        // The centre is added back in world axes, without toWorld's translation. At a scale of 2,
        // a centre at 3 moves the node by 6, so a vertex at 4, now stored as 1, still lands at 8.
        node->SetNodeTM(t, toWorld * Host::TransMatrix(toWorld.VectorTransform(piece.center)));
        // The name carries over between pieces, and the node before has just taken it.
        host.MakeNameUnique(name);
        node->SetName(name);
        node->CopyProperties(source);
        node->SetMtl(source.GetMtl());
        nodes.push_back(node);
    }
    return nodes;
}

void replaceByPieces(Host::INode& source, std::span<Host::INode* const> pieces) {
    Host::Interface& host = *Host::GetCOREInterface();
    host.DeleteNode(source);
    host.SelectNodeTab(pieces);
}

}  // namespace Vitrane::VNShatter
