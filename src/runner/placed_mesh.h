#pragma once

#include <memory>
#include <string>

#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/node.h"

namespace Vitrane::Runner {

/// What a node showed at one moment: all that a file or a picture needs of it.
struct PlacedMesh {
    std::string name;
    std::shared_ptr<const Host::TriObject> object;
    Host::Matrix3 toWorld;
    std::shared_ptr<const Host::Mtl> material;  ///< May be null.
    std::uint32_t wireColor = Host::INode::defaultWireColor;
    bool showsVertexColors = false;

    const Host::Mesh& mesh() const { return object->GetMesh(); }

    /// The mesh's normals if every corner has one, otherwise null.
    const Host::MeshNormalSpec* normals() const;
};

/// The result of the node's stack at `t`; an empty mesh for an object without faces.
PlacedMesh placedMesh(Host::INode& node, Host::TimeValue t);

}  // namespace Vitrane::Runner
