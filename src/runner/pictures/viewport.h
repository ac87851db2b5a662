#pragma once

#include <span>
#include <string>

#include "platform/host/viewport/graphics_window.h"
#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// The bytes of a PNG picture: the shaded meshes and the drawing, both framed to fit.
std::string viewportPicture(std::span<const PlacedMesh> meshes,
                            const Host::GraphicsWindow& drawing);

}  // namespace Vitrane::Runner
