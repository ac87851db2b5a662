/*
 * Lays points out on rings and rays around the origin in the XY plane, then lets them stray. The
 * ring radii are settled first and shared by all rays. A single generator feeds the rings, the ray
 * turns and the strays in that order, so moving a draw changes the cloud that a seed gives.
 */
#include "engine/voronoi/radial_cloud.h"

#include <cmath>
#include <random>

#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

/// Where the ring of radius `r` lies when it is drawn all the way towards the focus.
float focused(float r, float focus, float radius) {
    // Both ends of this stretch stay put while the rings between move inwards. With a focus of 2
    // and a radius of 10, a ring at 6 goes to exp(log(9) / 2) - 1 + 2 = 4.
    if (r > focus) {
        const float beyond = radius - focus;
        return std::exp(std::log(beyond + 1) * (r - focus) / (beyond != 0 ? beyond : 1)) - 1 +
               focus;
    }
    return r < focus ? focus * std::exp(1 / focus - 1 / r) : focus;
}

std::vector<float> ringRadii(const RadialCloudParams& params, std::mt19937& generator) {
    std::vector<float> radii;
    for (int ring = 1; ring <= params.rings; ++ring) {
        const float even = float(ring) * (1 / float(params.rings)) * params.radius;
        const float crowded = focused(even, params.focus * params.radius, params.radius);
        radii.push_back(even + (crowded - even) * params.strength);
    }
    if (params.ringsRandom <= 0) return radii;
    // The inner neighbour has already moved and the outer one has not. Limiting each ring to the
    // gap between them keeps the rings in order as long as `ringsRandom` is at most 1.
    for (int k = 0; k < params.rings; ++k) {
        const float inner = k > 0 ? radii[k - 1] : 0;
        const float outer = k + 1 < params.rings ? radii[k + 1] : params.radius;
        radii[k] += randomRange(generator, outer - radii[k], inner - radii[k]) * params.ringsRandom;
    }
    return radii;
}

VNPoint3 drawStray(std::mt19937& generator, float reach, bool restrictToPlane) {
    const float height = restrictToPlane ? 0 : reach;
    VNPoint3 stray;
    stray.z = randomRange(generator, height, -height);
    stray.y = randomRange(generator, reach, -reach);
    stray.x = randomRange(generator, reach, -reach);
    return stray;
}

}  // namespace

std::vector<VNPoint3> radialCloud(const RadialCloudParams& params) {
    std::mt19937 generator(params.seed);
    const std::vector<float> radii = ringRadii(params, generator);
    const auto rays = static_cast<std::size_t>(params.rays);
    const float rayGap = 2 * pi / float(rays);

    std::vector<VNPoint3> points(radii.size() * rays);
    for (std::size_t ray = 0; ray < rays; ++ray) {
        // Drawn even when unused, so that switching it on leaves the later draws as they were.
        const float turn = randomRange(generator, rayGap, -rayGap) * params.raysRandom;
        const float rayAngle = float(ray) * (1 / float(rays)) * (2 * pi) + turn;
        for (std::size_t ring = 0; ring < radii.size(); ++ring) {
            // Twist and stray both grow in proportion to the radius: a ring halfway out gets half
            // of each.
            const float outwards = radii[ring] * (1 / params.radius);
            const float angle = rayAngle - params.twist * outwards;
            // Points are stored ring by ring although the loop runs ray by ray. With 4 rays, ray 2
            // of ring 1 is at index 6.
            VNPoint3& p = points[ring * rays + ray];
            p = VNPoint3(std::cos(angle), std::sin(angle), 0) * radii[ring];
            if (params.divergence == 0) continue;
            p += drawStray(generator, params.divergence * outwards, params.restrictToPlane);
        }
    }
    return points;
}

}  // namespace Vitrane::VNShatter
