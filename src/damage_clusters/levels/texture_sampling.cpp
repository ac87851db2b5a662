/*
 * Marks the fragment elements at whose centre a texture map is white: each centre is carried
 * through the modifier context into the gizmo's frame, scaled to texture coordinates and sampled
 * against the threshold.
 */
#include "damage_clusters/levels/texture_sampling.h"

#include "damage_clusters/levels/sample_context.h"
#include "platform/host/objects/texmap.h"

namespace Vitrane::VNShatter {
namespace {

float SampleTexmapMono(const Host::Texmap& map, const VNPoint3& uvw, Host::TimeValue t) {
    VNTexMap::TetSC context({uvw.x, uvw.y, uvw.z}, t);
    return map.EvalMono(context);
}

/// An axis along which the map has no size reads its middle.
VNPoint3 textureCoordinates(const VNPoint3& fromMiddle, const VNPoint3& size) {
    // Offsets count from the middle: with a size of 4, an offset of 1 gives 0.5 + 1/4 = 0.75, and
    // one of -3 gives -0.25, beyond the map.
    VNPoint3 uvw(0.5f);
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] > 0) uvw[axis] += fromMiddle[axis] / size[axis];
    }
    return uvw;
}

}  // namespace

std::vector<bool> sampleWhiteElements(Host::Texmap& map, Host::TimeValue t,
                                      const MapProjection& projection, ElementSpan elements) {
    map.LoadMapFiles(t);
    const VNMatrix4 toMap = projection.mapTM.inverse();
    // Indexed by element id, so ids must stay below the size of the span; outside elements keep
    // false.
    std::vector<bool> white(elements.size());
    for (const ShatterElement* element : elements) {
        if (element->isOutside()) continue;
        const VNPoint3 uvw =
            textureCoordinates(element->center() * projection.contextTM * toMap, projection.size);
        // Depth is not tested. Without tiling, such an element is white and the map is not
        // evaluated for it.
        const bool beyondMap = uvw.x < 0 || uvw.y < 0 || uvw.x > 1 || uvw.y > 1;
        white[element->id()] =
            (beyondMap && !projection.tile) || SampleTexmapMono(map, uvw, t) > projection.threshold;
    }
    return white;
}

}  // namespace Vitrane::VNShatter
