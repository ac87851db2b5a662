#pragma once

#include <memory>

#include "platform/host/mesh/mesh.h"
#include "platform/host/objects/object.h"
#include "runner/files/obj_parser.h"

namespace Vitrane::Runner {

/// All the vertices, and the polygons as triangles whose diagonals are invisible edges. Smoothing
/// groups 1 to 32 keep their numbers; higher ones take numbers that are free, while there are any.
/// Texture coordinates that are missing or not finite become zero, such normals are computed.
/// Throws `Cancelled` after Ctrl-C.
Host::Mesh toMesh(const ObjContent& content);

/// Faces make a mesh; without them lines make a shape, and bare vertices particles.
std::shared_ptr<Host::Object> toObject(const ObjContent& content);

}  // namespace Vitrane::Runner
