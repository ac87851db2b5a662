#pragma once

#include <array>
#include <span>

#include "platform/host/mesh/mesh.h"

/// Closed meshes that face outwards, with texture coordinates in channel 1 and material 0. The
/// coordinates of every vertex are its position times `texturePerUnit`, so that a test can tell
/// what they should be anywhere on the surface.
namespace Vitrane::Testing {

inline constexpr float texturePerUnit = 0.01f;

using Voxel = std::array<int, 3>;

// These are centred on the origin.

/// Each side is `segments` by `segments` quads, in a smoothing group of its own.
Host::Mesh makeBox(Host::Point3 size = {100, 100, 100}, int segments = 1);
/// Has `segments` meridians and half as many bands: about `segments`² faces.
Host::Mesh makeSphere(float radius = 50, int segments = 24);
/// Lies round the z axis. Has `segments` by `segments` / 2 quads.
Host::Mesh makeTorus(float radius = 35, float tubeRadius = 15, int segments = 24);
/// Three cubes of half that size, in the xy plane.
Host::Mesh makeL(float size = 100);
/// A cube with a cubic cavity a third as wide: two pieces, the inner one facing inwards.
Host::Mesh makeHollowBox(float size = 100);

/// The surface of a set of cubes. Voxel (0, 0, 0) reaches from the origin to `size` on each axis.
Host::Mesh makeVoxels(std::span<const Voxel> voxels, float size);

/// Moves the vertices and leaves their texture coordinates.
Host::Mesh transformed(Host::Mesh mesh, const Host::Matrix3& transform);

}  // namespace Vitrane::Testing
