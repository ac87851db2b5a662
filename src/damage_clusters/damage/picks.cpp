/*
 * Chooses damaged ids from a candidate list, either by drawing them from a seeded `Urn` without
 * looking at the elements, or by running a size or noise test on the element behind each id
 * through `pickWhere`.
 */
#include "damage_clusters/damage/picks.h"

#include "damage_clusters/damage/urn.h"
#include "geometry/bit_set.h"
#include "platform/runtime_random.h"

namespace Vitrane::VNShatter {
namespace {

/// The candidates that pass `test`, in their order.
template <class Test>
std::vector<int> pickWhere(ElementSpan elements, std::span<const int> candidates,
                           const Test& test) {
    const auto passes = [&](int i) { return test(*elements[candidates[i]]); };
    std::vector<int> picks;
    forEachBit(bitsWhere(std::ssize(candidates), passes, mediumGrain),
               [&](int i) { picks.push_back(candidates[i]); });
    return picks;
}

}  // namespace

std::vector<int> pickAtRandom(std::span<const int> candidates, float percent, int seed) {
    Runtime::srand(seed);
    Urn urn(candidates);
    // The product is cut down to a whole number: 7 candidates at 50 percent give 3. From 100
    // percent up the size itself is used, so the count never exceeds what the urn holds.
    const int count = percent >= 100 ? urn.size() : static_cast<int>(urn.size() * percent * 0.01f);
    std::vector<int> picks(count);
    for (int& pick : picks) pick = urn.draw(Runtime::rand());
    return picks;
}

std::vector<int> ParallelDamageBySizeProc::run(std::span<const int> candidates) const {
    return pickWhere(elements, candidates,
                     [&](const ShatterElement& element) { return element.volume() <= threshold; });
}

std::vector<int> ParallelDamageNoiseProc::run(std::span<const int> candidates) const {
    const Noise::NoiseKit lookup;
    Noise::NoiseSettings settings = noise;
    // The settings hold only a pointer, so `lookup` is declared before `field` and outlives it.
    settings.lookup = &lookup;
    const Noise::NoiseKit field(settings);
    return pickWhere(elements, candidates, [&](const ShatterElement& element) {
        const VNPoint3 p = element.center();
        const float value = field.at(p.x, p.y, p.z);
        // A value equal to either bound is not picked.
        return value < low || value > high;
    });
}

}  // namespace Vitrane::VNShatter
