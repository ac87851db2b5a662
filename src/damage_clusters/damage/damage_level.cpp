/*
 * Turns picks into damage flags on the elements, evens the flags out, and gathers elements of
 * equal state into clusters. The flags are the state that the steps share. Smoothing has to follow
 * `markDamaged`, which sets or clears the flag of each element that is not outside, and the level
 * has to be built after both.
 */
#include "damage_clusters/damage/damage_level.h"

#include "damage_clusters/clusters/connected_groups.h"
#include "geometry/bit_set.h"

namespace Vitrane::VNShatter {
namespace {

bool isDamaged(const ShatterElement& element) {
    return element.hasFlags(ElementDamaged);
}

void setDamaged(ShatterElement& element, bool on) {
    on ? element.addFlags(ElementDamaged) : element.clearFlags(ElementDamaged);
}

// An outside neighbour is unlike any element, whatever its flag, so it neither supports a state
// nor gets drawn into a neighbour's group.
bool areAlike(const ShatterElement& a, const ShatterElement& b) {
    return !b.isOutside() && isDamaged(a) == isDamaged(b);
}

}  // namespace

bool DamageRegion::allows(const ShatterElement& element) const {
    return unitBox.contains(element.center() * meshToGizmo) != outside;
}

void markDamaged(ElementSpan elements, std::span<const int> picks, const DamageRegion& region,
                 bool invert) {
    VNBitSet picked(elements.size());
    for (int id : picks) picked.set(id);
    guardedParallelFor(0, std::ssize(elements), [&](int id) {
        ShatterElement& element = *elements[id];
        if (element.isOutside()) return;
        // `invert` turns the whole verdict round, so a pick that the region refuses becomes
        // damaged along with the elements that were not picked.
        setDamaged(element, (picked[id] && region.allows(element)) != invert);
    });
}

void smoothLatticeDamage(ElementSpan tetrahedra, const DamageRegion& region) {
    constexpr int passes = 2;
    for (int pass = 0; pass < passes; ++pass) {
        // Changes take effect at once and are seen by the tetrahedra that follow, so the result
        // depends on their order and the loop cannot simply be made parallel.
        for (ShatterElement* element : tetrahedra) {
            if (element->isOutside()) continue;
            int alike = 0;
            forEachNeighbour(*element, [&](const ShatterElement* other) {
                alike += areAlike(*element, *other);
            });
            if (alike > 1) continue;
            // A damaged tetrahedron heals wherever it lies; an undamaged one turns only where the
            // region allows it.
            setDamaged(*element, !isDamaged(*element) && region.allows(*element));
        }
    }
}

ClusterLevel& buildDamageLevel(ClusterLevel& root, ElementSpan elements, int minElements) {
    ClusterLevel& level = root.findOrCreateLevel(damageLevelMask);
    level.clearAll();
    GroupFinder finder(std::ssize(elements));
    for (const Cluster& whole : root.clusters()) {
        for (ElementGroup& group : finder.connectedGroups(whole.elements(), areAlike)) {
            Cluster& region = level.addCluster();
            // A group has one state, so its first element speaks for all. With `minElements` at 5,
            // an undamaged group of 4 is damaged and one of 5 stays. The groups are already fixed
            // by then, so a damaged island remains a cluster of its own.
            if (isDamaged(*group.front()) || std::ssize(group) < minElements) {
                region.addFlags(ClusterDamaged);
                for (ShatterElement* member : group) setDamaged(*member, true);
            }
            region.setElements(std::move(group));
        }
    }
    return level;
}

}  // namespace Vitrane::VNShatter
