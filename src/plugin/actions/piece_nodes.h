#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/host/mesh/mesh.h"
#include "platform/host/scene/node.h"

namespace Vitrane::VNShatter {

/// Makes a node of each list of faces of `mesh`, which lies in the object space of `source`. A list
/// that makes no surface is passed over. The faces keep their place in the world; each node has the
/// source's axes, properties and material, its pivot at the centre of its box, and a unique name
/// made of the source's and `suffix`.
std::vector<Host::INode*> makePieceNodes(const Host::INode& source, const Host::Mesh& mesh,
                                         std::span<const std::vector<int>> faceLists,
                                         const std::string& suffix, Host::TimeValue t);

/// Deletes `source` and selects `pieces`.
void replaceByPieces(Host::INode& source, std::span<Host::INode* const> pieces);

}  // namespace Vitrane::VNShatter
