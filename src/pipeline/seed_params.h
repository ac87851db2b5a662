#pragma once

#include <array>

#include "engine/bridge/host_bridge.h"
#include "engine/fragment_data.h"
#include "engine/voronoi/object_cloud.h"
#include "engine/voronoi/radial_cloud.h"

/// From the parameters to the settings of each kind of seeds. What depends on the object's box is
/// left to the caller.
namespace Vitrane::VNShatter {

constexpr std::array<Param, 3> latticeCountParams(TetraType type) {
    using enum Param;
    if (type == TetraType::Five) return {num_cubes_x, num_cubes_y, num_cubes_z};
    return {fragment_density_x, fragment_density_y, fragment_density_z};
}

/// The Random and the Uniform cloud differ in nothing else.
constexpr Param randomCountParam(VoronoiType type) {
    return type == VoronoiType::Uniform ? Param::voronoi_uni_num : Param::voronoi_irr_num;
}

/// The most elements that the Fragment stage takes on.
std::int64_t readElementLimit(const ParamReader& read);
VNPoint3 readStretch(const ParamReader& read);
/// Lattices are built along the Lattice gizmo's axes; its scale and move only cut them.
VNMatrix4 readLatticeRotation(const ParamReader& read);
LatticeParams readLatticeParams(const ParamReader& read, TetraType type);
RandomCloudParams readRandomCloudParams(const ParamReader& read);
RadialCloudParams readRadialCloudParams(const ParamReader& read);
ObjectCloudParams readObjectCloudParams(const ParamReader& read);

/// Narrows the reader's interval by all that the seeds of the prepared type depend on.
void narrowBySeedParams(const ParamReader& read, const FragmentData& data);

}  // namespace Vitrane::VNShatter
