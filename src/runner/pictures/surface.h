#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/host/viewport/graphics_window.h"
#include "runner/pictures/camera.h"
#include "runner/pictures/rasterizer.h"
#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// Meshes as the camera sees them: lit, darker in their hollows, with a seam around each piece.
///
/// Inner faces, which the modifier leaves selected, are terracotta, or a paler shade of the colour
/// where a node has a colour of its own or shows its vertex colours.
class Surface {
public:
    Surface(std::span<const PlacedMesh> meshes, const Camera& camera, int width, int height);

    const Grid<Hit>& hits() const { return hits_; }

    /// The colour at a sample that has a hit.
    Host::Color colorAt(int x, int y) const;

private:
    struct Look {
        std::array<Host::Point3, 3> normals;
        Host::Color color;
        int piece = 0;
    };

    void add(const PlacedMesh& placed, const Camera& camera);
    Host::Point3 normalAt(int x, int y) const;
    float opennessAt(int x, int y, Host::Point3 normal) const;
    bool isOnSeam(int x, int y) const;
    float measureSeamStrength() const;

    std::vector<ScreenTriangle> triangles_;
    std::vector<Look> looks_;  ///< One for each triangle.
    int pieceCount_ = 0;
    Grid<Hit> hits_{0, 0};
    float seamStrength_ = 1;
};

}  // namespace Vitrane::Runner
