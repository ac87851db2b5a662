/*
 * Takes from a node what writers and pictures need, so that they can work without the node.
 */
#include "runner/placed_mesh.h"

#include <algorithm>

namespace Vitrane::Runner {

const Host::MeshNormalSpec* PlacedMesh::normals() const {
    const auto& spec = mesh().specifiedNormals;
    // Normals for another number of faces cannot be matched to this mesh.
    if (!spec || spec->faces.size() != mesh().faces.size()) return nullptr;
    const bool complete = std::ranges::all_of(spec->faces, [](const Host::MeshNormalFace& face) {
        return std::ranges::min(face.normalID) >= 0;
    });
    // The pointer leads into the mesh and lasts as long as the object does.
    return complete ? &*spec : nullptr;
}

PlacedMesh placedMesh(Host::INode& node, Host::TimeValue t) {
    const std::shared_ptr<Host::TriObject> object = Host::asTriObject(node.EvalWorldState(t), t);
    return {.name = node.GetName(),
            .object = object ? object : Host::CreateNewTriObject(),
            .toWorld = node.GetObjTMAfterWSM(t),
            .material = node.GetMtl(),
            .wireColor = node.GetWireColor(),
            .showsVertexColors = node.GetCVertMode() != 0};
}

}  // namespace Vitrane::Runner
