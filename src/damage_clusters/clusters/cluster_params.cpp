/*
 * Decides whether a level's settings have changed, and shares out the steps of a by-half level
 * between its ways of picking a cluster. Plain values are compared exactly, while transforms go
 * through `equalsAffine`. A new setting has to join its record's comparison, or a change of it
 * goes unnoticed.
 */
#include "damage_clusters/clusters/cluster_params.h"

#include <cmath>

namespace Vitrane::VNShatter {
namespace {

bool moved(const VNMatrix4& a, const VNMatrix4& b) {
    return !VNMatrix4::equalsAffine(a, b);
}

// The centre matters only while a bias pulls towards it.
template <class Params>
bool biasDiffers(const Params& a, const Params& b) {
    // `a.bias` speaks for both records in the second test, since the first has found them equal.
    return a.bias != b.bias || (a.bias != 0 && a.centre != b.centre);
}

template <class Params>
bool noiseDiffers(const Params& a, const Params& b) {
    return a.noiseStrength != b.noiseStrength || a.noiseScale != b.noiseScale;
}

}  // namespace

bool ByTxtMapParams::differs(const ByTxtMapParams& other) const {
    return blackAsDebris != other.blackAsDebris || useDamage != other.useDamage ||
           white != other.white;
}

bool ByRadialParams::differs(const ByRadialParams& other) const {
    return count != other.count || seed != other.seed || chaos != other.chaos ||
           noiseDiffers(*this, other) || useDamage != other.useDamage ||
           moved(centreTM, other.centreTM) || moved(gizmoTM, other.gizmoTM);
}

// A share below one step still counts as one, and larger shares are cut down: at 25 percent, 1
// step gives 0.25 and so 1, while 10 steps give 2.5 and so 2.
int ByHalfParams::randomHalves(int steps) const {
    const float share = static_cast<float>(steps * variation) * 0.01f;
    return share > 0 && share < 1 ? 1 : static_cast<int>(share);
}

// The sign of the bias has no effect here. With 10 steps, 25 percent and a bias of 0.5 or -0.5, 2
// steps are random, 8 * 0.5 = 4 go by size, and 4 are left for the centre.
int ByHalfParams::sizeHalves(int steps) const {
    return static_cast<int>(static_cast<float>(steps - randomHalves(steps)) * (1 - std::abs(bias)));
}

bool ByHalfParams::differs(const ByHalfParams& other) const {
    return count != other.count || differsIgnoringCount(other);
}

bool ByHalfParams::differsIgnoringCount(const ByHalfParams& other) const {
    return seed != other.seed || chaos != other.chaos || variation != other.variation ||
           noiseDiffers(*this, other) || useDamage != other.useDamage ||
           biasDiffers(*this, other) || moved(gizmoTM, other.gizmoTM);
}

bool ByPCloudParams::differs(const ByPCloudParams& other) const {
    return count != other.count || seed != other.seed || useDamage != other.useDamage ||
           biasDiffers(*this, other) || moved(gizmoTM, other.gizmoTM);
}

bool ByDebrisParams::differs(const ByDebrisParams& other) const {
    return layers != other.layers || amount != other.amount;
}

bool ByCrumbParams::differs(const ByCrumbParams& other) const {
    return seed != other.seed || minSize != other.minSize || maxSize != other.maxSize;
}

}  // namespace Vitrane::VNShatter
