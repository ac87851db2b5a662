#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/host/objects/texmap.h"
#include "platform/host/scene/interface.h"
#include "platform/host/viewport/graphics_window.h"
#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// The pictures' entry points. They live in a library of their own because the drawing library
/// behind them takes long to load and much memory, and most runs draw nothing.
struct PictureLibrary {
    std::string (*viewportPicture)(std::span<const PlacedMesh> meshes,
                                   const Host::GraphicsWindow& drawing);
    std::string (*panelPicture)(const Host::Interface& host);
    Host::Bitmap (*parsePng)(std::string_view bytes);
};

/// The name under which the library offers its entry points.
inline constexpr const char* pictureLibraryEntry = "VitranePictureLibrary";

/// Opens the library, which lies beside the modifier's, on the first call; throws
/// `std::runtime_error` when it cannot.
const PictureLibrary& pictureLibrary();

}  // namespace Vitrane::Runner
