#pragma once

#include <span>

#include "platform/host/mesh/mesh.h"
#include "support/shapes.h"

/// Closed shells that nest in one another or touch, each facing as the solid that it stands for:
/// a solid faces out of its material and a cavity into it, so that the signed volume of the mesh
/// is the volume of its material. Vertices and faces only, near the origin and about 100 across.
namespace Vitrane::Testing {

/// Only the vertices and faces of a mesh whose lists were edited by hand, with selections of their
/// sizes.
Host::Mesh bare(const Host::Mesh& edited);
/// Adds the vertices and faces of `part`, which keep their own numbering after `mesh`'s.
void append(Host::Mesh& mesh, const Host::Mesh& part);
/// The vertices and faces of both.
Host::Mesh joined(Host::Mesh mesh, const Host::Mesh& part);
Host::Mesh moved(Host::Mesh mesh, Host::Point3 offset);
/// The vertices and faces, every face reversed.
Host::Mesh insideOut(Host::Mesh mesh);

/// A sphere whose radius rises and falls by up to 4%, like a head.
Host::Mesh makeBumpySphere(float radius, int segments);

/// `count` copies of `part` at the points of a cubic grid `spacing` apart, centred on the origin,
/// the points nearest it first, so that together they fill about a ball. Copies do not meet where
/// `part` fits in a cube of `spacing`.
Host::Mesh makeCluster(const Host::Mesh& part, int count, float spacing);

/// A sphere of radius 50, `segments` round, with one of radius 8 inside it off its centre.
Host::Mesh makeEyeInHead(int segments);
/// A torus with a ball inside its tube.
Host::Mesh makeBallInTube(int segments);
/// A hollow sphere, its walls 4 apart, holding a ball of `stones` small stones in its hollow.
Host::Mesh makeStonesInJar(int stones, int segments);

enum class Touch { Face, Edge, Corner };

/// A box of `cells`³ cubes of `size`, centred on the origin, and a box of `cavityCells`³ of them
/// inside it that faces inwards, a cavity that touches the outer box's wall at a face, along an
/// edge or at a corner. The cavity's first face lies on the wall.
Host::Mesh makeTouchingCavity(Touch touch, int cells, int cavityCells, float size = 20);

/// 78 cubes of a 5 x 5 x 5 block that touch along 35 edges, where the sheets of the surface cannot
/// all be paired.
std::span<const Voxel> edgeTouchingBlockOfFive();
/// 142 cubes of a 6 x 6 x 6 block that touch along many edges.
std::span<const Voxel> edgeTouchingBlockOfSix();

}  // namespace Vitrane::Testing
