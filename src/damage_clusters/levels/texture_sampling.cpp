#include "damage_clusters/levels/texture_sampling.h"

#include "platform/host/objects/texmap.h"

namespace Vitrane::VNShatter {
namespace {

/// Answers a map's questions from one point and one time.
class TetSC final : public Host::ShadeContext {
public:
    TetSC(const VNPoint3& uvw, Host::TimeValue t) : uvw_(uvw), t_(t) {}

    Host::Point3 UVW(int) const override { return {uvw_.x, uvw_.y, uvw_.z}; }
    Host::TimeValue CurTime() const override { return t_; }

private:
    VNPoint3 uvw_;
    Host::TimeValue t_;
};

float SampleTexmapMono(const Host::Texmap& map, const VNPoint3& uvw, Host::TimeValue t) {
    return map.EvalMono(TetSC(uvw, t));
}

/// An axis along which the box is flat reads 0.
VNPoint3 relativeTo(const VNBBox& box, const VNPoint3& point) {
    const VNPoint3 size = box.size();
    VNPoint3 relative;
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] > 0) relative[axis] = (point[axis] - box.min[axis]) / size[axis];
    }
    return relative;
}

}  // namespace

std::vector<bool> sampleWhiteElements(Host::Texmap& map, Host::TimeValue t,
                                      const MapProjection& projection, ElementSpan elements) {
    map.LoadMapFiles(t);
    const VNMatrix4 toMap = projection.mapTM.inverse();
    std::vector<bool> white(elements.size());
    for (const ShatterElement* element : elements) {
        if (element->isOutside()) continue;
        const VNPoint3 uvw =
            relativeTo(projection.contextBox, element->center() * projection.contextTM * toMap);
        const bool beyondMap = uvw.x < 0 || uvw.y < 0 || uvw.x > 1 || uvw.y > 1;
        white[element->id()] = (beyondMap && !projection.tile) ||
                               SampleTexmapMono(map, uvw, t) > projection.threshold;
    }
    return white;
}

}  // namespace Vitrane::VNShatter
