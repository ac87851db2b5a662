/*
 * Turns raw parameters into the settings of each kind of seeds, with the units and limits that the
 * generators get. A reader that was given an interval narrows it with its reads, so the same
 * functions serve twice: to make seeds, and to learn how long they stay valid. A parameter that
 * newly affects the seeds must therefore also be reached from the narrowing function at the end.
 */
#include "pipeline/seed_params.h"

#include <algorithm>
#include <limits>

#include "geometry/maths/affine_parts.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

float readClamped(const ParamReader& read, Param id, float lower, float upper) {
    float value = read.real(id);
    clampFloat(value, lower, upper);
    return value;
}

// From percent to a share of 0 to 1: 40 gives 0.4, and 250 gives 1.
float readShare(const ParamReader& read, Param percentage) {
    return readClamped(read, percentage, 0, 100) * 0.01f;
}

}  // namespace

std::int64_t readElementLimit(const ParamReader& read) {
    // A limit that cannot be read restricts nothing that could be counted.
    const int limit = read.integer(max_tet_amount);
    // 0 is a real limit and admits no element, while -1 gives 2147483646. The result has to fit an
    // int, since the ceiling of the object cloud is derived from it and cast to one.
    return limit < 0 ? std::numeric_limits<int>::max() - 1 : limit;
}

VNPoint3 readStretch(const ParamReader& read) {
    const auto factor = [&](Param id) {
        // 0 percent gives 1, 30 gives 0.7, and 100 or more stops at 0.01. It must not reach 0,
        // because box sizes and gizmo scales are divided by it.
        return std::clamp(1 - static_cast<float>(read.integer(id)) * 0.01f, 0.01f, 1.0f);
    };
    return {factor(fragment_stretching_x), factor(fragment_stretching_y),
            factor(fragment_stretching_z)};
}

VNMatrix4 readLatticeRotation(const ParamReader& read) {
    // Also the yardstick of `latticeTurnedAway`, which compares with `!=`. Both sides must come
    // from this same computation, or rounding alone would count as a turn.
    return read.gizmo(GizmoId::Lattice).decompose().q.toMatrix();
}

LatticeParams readLatticeParams(const ParamReader& read, TetraType type) {
    const auto [x, y, z] = latticeCountParams(type);
    return {.type = type,
            .counts = {read.integer(x), read.integer(y), read.integer(z)},
            .rotation = readLatticeRotation(read),
            .noisePercent = read.integer(noise_scale),
            .seed = read.integer(fragment_seed)};
}

// A stored frequency of 25 becomes 0.25, and a lower limit of 1.5 becomes 0.5.
RandomCloudParams readRandomCloudParams(const ParamReader& read) {
    // The band's limits run from 0 to 2, and noise from -1 to 1.
    return {.seed = read.integer(fragment_seed),
            .noiseType = read.choice<Noise::NoiseType>(voronoi_irr_noise_type),
            .frequency = read.real(voronoi_irr_noise_frequence) * 0.01f,
            .roughness = read.real(voronoi_irr_noise_roughness),
            .low = read.real(voronoi_irr_noise_low) - 1,
            .high = read.real(voronoi_irr_noise_high) - 1};
}

// Out-of-range values are pulled in, not refused: a radius of 0 becomes a tiny positive one, fewer
// than 2 rings or rays become 2, and the twist ends up between -pi and pi.
RadialCloudParams readRadialCloudParams(const ParamReader& read) {
    constexpr float most = std::numeric_limits<float>::max();
    return {.seed = read.integer(fragment_seed),
            .radius = readClamped(read, voronoi_rad_radius, floatEpsilon, most),
            .divergence = read.real(voronoi_rad_divergence),
            .restrictToPlane = read.isOn(voronoi_rad_restrict_to_plane),
            .rings = std::max(2, read.integer(voronoi_rad_rings_count)),
            .focus = readShare(read, voronoi_rad_rings_focus),
            .strength = readShare(read, voronoi_rad_rings_streght),
            .ringsRandom = readShare(read, voronoi_rad_rings_random),
            .rays = std::max(2, read.integer(voronoi_rad_rays_count)),
            .raysRandom = readShare(read, voronoi_rad_rays_random),
            .twist = readClamped(read, voronoi_rad_rays_twist, -180, 180) * (pi / 180)};
}

// Values pass through as stored, without clamping. The ceiling is filled in by the caller.
ObjectCloudParams readObjectCloudParams(const ParamReader& read) {
    return {.seed = read.integer(fragment_seed),
            .divergence = read.real(voronoi_object_divergence),
            .percent = read.integer(voronoi_object_percentage),
            .splineStep = read.real(voronoi_object_spline_step),
            .splineLimit = read.integer(voronoi_object_spline_limit)};
}

void narrowBySeedParams(const ParamReader& read, const FragmentData& data) {
    // The results of this and the following reads are dropped; only their effect on the reader's
    // interval counts.
    readStretch(read);
    read.gizmo(GizmoId::Lattice);
    read.narrowBy({fragment_seed});
    if (data.tetraType()) {
        readLatticeParams(read, *data.tetraType());
        // Widens the box for lattices alone, so clouds stay valid when it changes.
        read.narrowBy({offset});
    }
    if (!data.voronoiType()) return;
    switch (const VoronoiType type = *data.voronoiType()) {
        case VoronoiType::Random:
        case VoronoiType::Uniform:
            readRandomCloudParams(read);
            // The count is no part of the cloud's settings, so it has to be named apart.
            read.narrowBy({randomCountParam(type)});
            break;
        // The selection of custom points is left out, so a change to it alone does not end the
        // interval.
        case VoronoiType::Custom: read.narrowBy({voronoi_custom_points}); break;
        case VoronoiType::Radial: readRadialCloudParams(read); break;
        case VoronoiType::Object: readObjectCloudParams(read); break;
    }
}

}  // namespace Vitrane::VNShatter
