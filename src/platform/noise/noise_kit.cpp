// Value and gradient noise on a cubic grid (Perlin 1985), simplex noise (Perlin 2001) and cellular
// noise (Worley 1996). All randomness is a hash of the seed and a grid point, not a table.

#include "platform/noise/noise_kit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>

namespace Noise {
namespace {

using Vector = std::array<double, 3>;
using GridPoint = std::array<std::int64_t, 3>;
using Hash = std::uint64_t;

constexpr int maxOctaves = 100;

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Folds a position into the range in which grid points fit an integer and fractions still count.
Vector toGrid(Vector p, double frequency) {
    constexpr double period = 0x1p40;
    for (double& c : p) {
        c *= frequency;
        if (!(std::abs(c) < period)) c = std::isfinite(c) ? std::fmod(c, period) : 0;
    }
    return p;
}

GridPoint cellOf(const Vector& p) {
    const auto down = [](double c) { return static_cast<std::int64_t>(std::floor(c)); };
    return {down(p[0]), down(p[1]), down(p[2])};
}

Vector offsetFrom(const GridPoint& g, const Vector& p) {
    return {p[0] - double(g[0]), p[1] - double(g[1]), p[2] - double(g[2])};
}

Hash mix(Hash h) {
    constexpr Hash goldenRatio = 0x9e3779b97f4a7c15;  // 2^64 / phi: odd, and without a pattern
    h = (h ^ (h >> 32)) * goldenRatio;
    h = (h ^ (h >> 29)) * goldenRatio;
    return h ^ (h >> 32);
}

Hash hashOf(Hash seed, const GridPoint& g) {
    for (const std::int64_t c : g) seed = mix(seed + static_cast<Hash>(c) + 1);
    return seed;
}

// One of the four 16-bit fields of a hash, as a number from -1 to 1.
double field(Hash h, int index) {
    return double((h >> (16 * index)) & 0xffff) / 32767.5 - 1;
}

// The slope along one of the twelve directions from a cube's centre to the middles of its edges.
double slope(Hash h, const Vector& offset) {
    const auto axis = (h >> 2) % 3;
    const double u = offset[(axis + 1) % 3], v = offset[(axis + 2) % 3];
    return ((h & 1) != 0 ? u : -u) + ((h & 2) != 0 ? v : -v);
}

double ease(Interpolation interpolation, double t) {
    switch (interpolation) {
        case Interpolation::Hermite: return t * t * (3 - 2 * t);
        case Interpolation::Quintic: return t * t * t * (10 + t * (6 * t - 15));
        default: return t;
    }
}

// Blends valueAt(hash, offset) over the eight corners of the grid cell around p.
template <class CornerValue>
double blendCorners(Hash seed, const Vector& p, Interpolation interpolation, CornerValue valueAt) {
    const GridPoint cell = cellOf(p);
    Vector toFar = offsetFrom(cell, p);
    for (double& t : toFar) t = ease(interpolation, t);

    double sum = 0;
    for (int corner = 0; corner < 8; ++corner) {
        GridPoint g = cell;
        double weight = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const bool far = (corner >> axis & 1) != 0;
            g[axis] += far;
            weight *= far ? toFar[axis] : 1 - toFar[axis];
        }
        sum += weight * valueAt(hashOf(seed, g), offsetFrom(g, p));
    }
    return sum;
}

// A shear along the main diagonal turns the cubic grid into one of nearly regular tetrahedra. The
// four corners of the one around p lie on a walk along the axes, largest fraction first.
double simplexNoise(Hash seed, const Vector& p) {
    constexpr double reachSquared = 0.5;  // a corner's influence ends at the opposite face
    constexpr double toUnitRange = 76;

    const double skew = (p[0] + p[1] + p[2]) / 3;
    const Vector skewed{p[0] + skew, p[1] + skew, p[2] + skew};
    GridPoint g = cellOf(skewed);
    const Vector fraction = offsetFrom(g, skewed);
    std::array<int, 3> walk{0, 1, 2};
    for (const int i : {0, 1, 0}) {
        if (fraction[walk[i]] < fraction[walk[i + 1]]) std::swap(walk[i], walk[i + 1]);
    }

    double sum = 0;
    for (int corner = 0; corner < 4; ++corner) {
        if (corner > 0) ++g[walk[corner - 1]];
        Vector offset = offsetFrom(g, skewed);
        const double unskew = (offset[0] + offset[1] + offset[2]) / 6;
        for (double& c : offset) c -= unskew;
        const double falloff = reachSquared - dot(offset, offset);
        if (falloff <= 0) continue;
        sum += falloff * falloff * falloff * falloff * slope(hashOf(seed, g), offset);
    }
    return toUnitRange * sum;
}

double distanceOf(CellularDistance metric, const Vector& d) {
    const double manhattan = std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]);
    switch (metric) {
        case CellularDistance::Manhattan: return manhattan;
        case CellularDistance::Natural: return manhattan + dot(d, d);
        default: return std::sqrt(dot(d, d));
    }
}

struct NearestFeatures {
    double f1 = std::numeric_limits<double>::max();
    double f2 = f1;
    Vector position{};  // of the nearest
    Hash hash = 0;
};

// Every grid cell holds one feature point, close enough to its middle for 27 cells to suffice.
NearestFeatures nearestFeatures(Hash seed, const Vector& p, CellularDistance metric) {
    constexpr double jitter = 0.35;
    const GridPoint cell = cellOf(p);
    NearestFeatures nearest;
    for (int i = 0; i < 27; ++i) {
        const GridPoint g{cell[0] + i % 3 - 1, cell[1] + i / 3 % 3 - 1, cell[2] + i / 9 - 1};
        const Hash hash = hashOf(seed, g);
        Vector offset = offsetFrom(g, p);
        for (int axis = 0; axis < 3; ++axis) offset[axis] -= 0.5 + jitter * field(hash, axis);
        const double distance = distanceOf(metric, offset);
        if (distance < nearest.f1) {
            const Vector position{p[0] - offset[0], p[1] - offset[1], p[2] - offset[2]};
            nearest = {distance, nearest.f1, position, hash};
        } else {
            nearest.f2 = std::min(nearest.f2, distance);
        }
    }
    return nearest;
}

double cellularNoise(const NoiseSettings& settings, Hash seed, const Vector& p) {
    const auto [f1, f2, position, hash] = nearestFeatures(seed, p, settings.cellularDistance);
    switch (settings.cellularReturn) {
        case CellularReturn::CellValue: return field(hash, 3);
        case CellularReturn::NoiseLookup:
            if (!settings.lookup) return 0;
            return settings.lookup->at(float(position[0]), float(position[1]), float(position[2]));
        case CellularReturn::Distance: return f1 - 1;
        case CellularReturn::Distance2: return f2 - 1;
        case CellularReturn::Distance2Add: return f2 + f1 - 1;
        case CellularReturn::Distance2Sub: return f2 - f1 - 1;
        case CellularReturn::Distance2Mul: return f2 * f1 - 1;
        case CellularReturn::Distance2Div: return f1 / f2 - 1;
    }
    return 0;
}

double whiteNoise(Hash seed, const Vector& p) {
    const auto bits = [](double c) { return std::bit_cast<std::int64_t>(c + 0.0); };  // -0 is 0
    return field(hashOf(seed, {bits(p[0]), bits(p[1]), bits(p[2])}), 0);
}

double octaveNoise(const NoiseSettings& settings, int octave, const Vector& p) {
    const Hash seed = mix(static_cast<Hash>(settings.seed) * maxOctaves + octave);
    switch (settings.type) {
        case NoiseType::Value:
        case NoiseType::ValueFractal:
            return blendCorners(seed, p, settings.interpolation,
                                [](Hash hash, const Vector&) { return field(hash, 0); });
        case NoiseType::Gradient:
        case NoiseType::GradientFractal:
            return blendCorners(seed, p, settings.interpolation, slope);
        case NoiseType::Simplex:
        case NoiseType::SimplexFractal: return simplexNoise(seed, p);
        case NoiseType::Cellular: return cellularNoise(settings, seed, p);
        case NoiseType::White: return whiteNoise(seed, p);
        default: return 0;
    }
}

double fractalNoise(const NoiseSettings& settings, std::span<const double> weights,
                    const Vector& p) {
    double sum = 0;
    double frequency = settings.frequency;
    for (int octave = 0; octave < std::ssize(weights); ++octave) {
        double n = octaveNoise(settings, octave, toGrid(p, frequency));
        if (settings.fractalType == FractalType::Billow) n = 2 * std::abs(n) - 1;
        if (settings.fractalType == FractalType::Rigid) n = 1 - 2 * std::abs(n);
        sum += weights[octave] * n;
        frequency *= settings.lacunarity;
    }
    return sum;
}

// The powers of the gain over their sum, counted from the largest so that none overflows.
std::vector<double> weighOctaves(int octaves, double gain) {
    std::vector<double> weights(std::clamp(octaves, 1, maxOctaves), 1);
    const double ratio = gain > 1 ? 1 / gain : gain > 0 ? gain : 0;
    for (std::size_t i = 1; i < weights.size(); ++i) weights[i] = weights[i - 1] * ratio;
    if (gain > 1) std::ranges::reverse(weights);
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (double& weight : weights) weight /= total;
    return weights;
}

bool isFractal(NoiseType type) {
    return type == NoiseType::ValueFractal || type == NoiseType::GradientFractal ||
           type == NoiseType::SimplexFractal;
}

}  // namespace

NoiseKit::NoiseKit(const NoiseSettings& settings)
    : settings_(settings), octaveWeights_(weighOctaves(settings.octaves, settings.gain)) {}

float NoiseKit::at(float x, float y, float z) const {
    const Vector p{x, y, z};
    const double value = isFractal(settings_.type)
                             ? fractalNoise(settings_, octaveWeights_, p)
                             : octaveNoise(settings_, 0, toGrid(p, settings_.frequency));
    return static_cast<float>(std::clamp(value, -1.0, 1.0));
}

}  // namespace Noise
