#pragma once

#include <vector>

#include "engine/element.h"
#include "geometry/maths/matrix.h"
#include "platform/host/maths/interval.h"

namespace Host {
class Texmap;
}

namespace Vitrane::VNShatter {

/// How a texture map is laid over the fragments.
struct MapProjection {
    VNMatrix4 contextTM;  ///< From the frame of the fragments to that of the modifier context.
    VNMatrix4 mapTM;      ///< The Map gizmo, which stands at the middle of the map.
    VNPoint3 size;        ///< Of the unit cube of texture coordinates, in the gizmo's frame.
    float threshold = 0;  ///< A brighter sample is white.
    bool tile = false;    ///< Otherwise everything beyond the unit square is white.
};

/// Whether the map is white at each element's centre. Host thread only.
std::vector<bool> sampleWhiteElements(Host::Texmap& map, Host::TimeValue t,
                                      const MapProjection& projection, ElementSpan elements);

}  // namespace Vitrane::VNShatter
