#pragma once

#include "platform/host/viewport/graphics_window.h"
#include "runner/pictures/camera.h"
#include "runner/pictures/rasterizer.h"

namespace Vitrane::Runner {

/// What covers one sample of the picture.
struct Ink {
    Host::Color color;
    float opacity = 0;
};

/// The lines and markers of a drawing, to be laid over a surface. They fade with distance, and show
/// faintly where the surface hides them: seed points lie inside the object. The more there are, the
/// finer they are drawn.
Grid<Ink> drawOverlay(const Host::GraphicsWindow& drawing, const Camera& camera,
                      const Grid<Hit>& surface);

}  // namespace Vitrane::Runner
