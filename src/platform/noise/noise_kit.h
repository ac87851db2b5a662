#pragma once

#include <vector>

/// Coherent three-dimensional noise. The numbers of the enumerations are stored in scenes.
namespace Noise {

enum class NoiseType {
    None = 0,  ///< Zero everywhere, as is any number that has no name here.
    ValueFractal,
    GradientFractal,
    SimplexFractal,
    Cellular,
    Value,
    Gradient,
    Simplex,
    White,
};

/// How value and gradient noise blend the corners of their grid.
enum class Interpolation { Linear = 0, Hermite, Quintic };

/// What each octave n of a fractal contributes.
enum class FractalType {
    Brownian = 0,  ///< n
    Billow,        ///< 2|n| - 1
    Rigid,         ///< 1 - 2|n|
};

enum class CellularDistance {
    Euclidean = 0,
    Manhattan,
    Natural,  ///< The Manhattan distance plus the squared Euclidean one: cells with curved walls.
};

/// What cellular noise answers. F1 and F2 are the distances to the nearest feature point and to the
/// second nearest; answers made of them are lowered by 1.
enum class CellularReturn {
    CellValue = 0,  ///< A random constant for each cell.
    NoiseLookup,    ///< The lookup noise at the cell's feature point; 0 without a lookup.
    Distance,       ///< F1
    Distance2,      ///< F2
    Distance2Add,   ///< F2 + F1
    Distance2Sub,   ///< F2 - F1
    Distance2Mul,   ///< F2 × F1
    Distance2Div,   ///< F1 / F2
};

class NoiseKit;

struct NoiseSettings {
    int seed = 1337;
    NoiseType type = NoiseType::Simplex;
    float frequency = 0.01f;  ///< Grid cells per unit of length.
    Interpolation interpolation = Interpolation::Quintic;

    FractalType fractalType = FractalType::Brownian;
    int octaves = 3;       ///< Clamped to 1..100.
    float lacunarity = 2;  ///< The frequency of an octave over that of the one before.
    float gain = 0.5f;     ///< The same for the amplitude.

    CellularDistance cellularDistance = CellularDistance::Euclidean;
    CellularReturn cellularReturn = CellularReturn::CellValue;
    const NoiseKit* lookup = nullptr;  ///< Must outlive the kit and its copies.
};

/// One noise field. It never changes, so any number of threads may query it.
class NoiseKit {
public:
    explicit NoiseKit(const NoiseSettings& settings = {});

    /// Always a number from -1 to 1, whatever the settings and the coordinates.
    float at(float x, float y, float z) const;

private:
    NoiseSettings settings_;
    std::vector<double> octaveWeights_;  ///< They add up to 1.
};

}  // namespace Noise
