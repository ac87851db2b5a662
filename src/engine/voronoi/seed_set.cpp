/*
 * Scatters seed points through a mesh and keeps the random sequence, so that a larger count draws
 * only the points it adds. A scatter first picks the faces that lie in the noise band, then gives
 * each new index a seed and fills its slot in parallel, by trial inside the box or else on one of
 * those faces. The filled slots are then copied out in order.
 */
#include "engine/voronoi/seed_set.h"

#include <algorithm>
#include <random>

#include "engine/classify.h"
#include "geometry/bit_set.h"
#include "geometry/maths/random.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {
namespace {

/// The part of space in which the noise lies within its limits.
class NoiseBand {
public:
    explicit NoiseBand(const RandomCloudParams& params)
        : params_(params),
          noise_({.seed = params.seed,
                  .type = params.noiseType,
                  .frequency = params.frequency,
                  .interpolation = Noise::Interpolation::Linear,
                  .octaves = 3,
                  .lacunarity = 5,
                  .gain = params.roughness,
                  .cellularDistance = Noise::CellularDistance::Natural,
                  .cellularReturn = Noise::CellularReturn::Distance}) {}

    bool contains(const VNPoint3& p) const {
        if (params_.noiseType == Noise::NoiseType::None) return true;
        const float value = noise_.at(p.x, p.y, p.z);
        return params_.low <= value && value <= params_.high;
    }

private:
    // Held by reference, so the band must not outlive the parameters it was built from.
    const RandomCloudParams& params_;
    Noise::NoiseKit noise_;
};

std::vector<int> selectNoiseBandFaces(const VNMesh& mesh, const NoiseBand& band) {
    const VNBitSet inBand = bitsWhere(
        mesh.numVertices(), [&](int v) { return band.contains(mesh.position(v)); }, mediumGrain);
    std::vector<int> faces;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (std::ranges::all_of(mesh.face(f).v, [&](int v) { return inBand[v]; }))
            faces.push_back(f);
    }
    return faces;
}

std::optional<VNPoint3> drawInside(std::mt19937& generator, InsideTest& inside,
                                   const RandomCloudParams& params, const NoiseBand& band) {
    constexpr int attempts = 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        VNPoint3 p;
        // The order of the axes decides which random number each one gets, so changing it would
        // move the points of a given seed.
        for (const int axis : {2, 1, 0}) {
            p[axis] = randomRange(generator, 1, -1) * (params.size[axis] / 2);
        }
        // Noise and mesh are tested in the frame of the mesh, but the point returned stays in that
        // of the box.
        const VNPoint3 onMesh = p * params.toMesh;
        if (band.contains(onMesh) && inside.contains(onMesh)) return p;
    }
    return std::nullopt;
}

VNPoint3 drawOnFaces(std::mt19937& generator, const VNMesh& mesh, std::span<const int> faces) {
    const int face = faces[randomIntInRange(generator, static_cast<int>(faces.size()), 0)];
    const auto [a, b, c] = mesh.cornerPositions(mesh.face(face));
    const float u = randomRange(generator, 1, 0);
    // Capping v at 1 - u keeps the weights from going negative: u = 0.7 leaves v at most 0.3, and
    // c gets the rest.
    const float v = randomRange(generator, 1 - u, 0);
    return a * u + b * v + c * (1 - u - v);
}

}  // namespace

void VoroSeedSet::assign(std::vector<VNPoint3> points) {
    reset();
    points_ = std::move(points);
}

void VoroSeedSet::scatter(const VNMesh& mesh, const RandomCloudParams& params, int count) {
    const NoiseBand band(params);
    // An empty drawnWith_ equals no parameters, so the first call after a reset comes in here too.
    if (drawnWith_ != params) {
        reset();
        drawnWith_ = params;
        bandFaces_ = selectNoiseBandFaces(mesh, band);
    }

    // Each point has a generator of its own, so it depends on neither the count nor the threads.
    const int drawn = std::min(count, static_cast<int>(draws_.size()));
    std::mt19937 seeder(params.seed);
    // Skips the seeds of points already drawn. With 40 drawn and a count of 100, 60 seeds follow,
    // and seeds[0] belongs to point 40.
    seeder.discard(drawn);
    std::vector<std::uint32_t> seeds(count - drawn);
    for (std::uint32_t& seed : seeds) seed = nextRandom(seeder);

    constexpr int grain = 16;
    const VNMatrix4 fromMesh = params.toMesh.inverse();
    draws_.resize(count);
    const auto draw = [&](int i, InsideTest& inside) {
        std::mt19937 generator(seeds[i - drawn]);
        draws_[i] = drawInside(generator, inside, params, band);
        if (draws_[i] || bandFaces_.empty()) return;
        // Beyond a squeezed box a point would get no cell, so there it is squeezed as well.
        const VNPoint3 p = drawOnFaces(generator, mesh, bandFaces_) * fromMesh;
        draws_[i] = VNBBox(-params.size / 2, params.size / 2).contains(p) ? p : p * params.stretch;
    };
    const auto drawRange = [&](LoopRange range) {
        InsideTest inside(mesh);
        for (int i = range.begin; i < range.end; ++i) draw(i, inside);
    };
    guardedParallelForRanges(drawn, count, drawRange, grain);

    // Empty slots are left out here but stay in draws_, where the index ties a slot to its seed.
    // There may thus be fewer points than count.
    points_.clear();
    for (const std::optional<VNPoint3>& point : draws_) {
        if (point) points_.push_back(*point);
    }
}

}  // namespace Vitrane::VNShatter
