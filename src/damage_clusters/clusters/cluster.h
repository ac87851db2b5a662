#pragma once

#include <cstdint>
#include <vector>

#include "engine/element.h"
#include "geometry/maths/bbox.h"
#include "geometry/maths/point.h"

namespace Vitrane::VNShatter {

class ClusterLevel;

using ElementGroup = std::vector<ShatterElement*>;

enum ClusterFlag : std::uint32_t {
    ClusterUnsplittable = 1u << 23,  ///< A by-half cut failed on it; later steps pass it over.
    ClusterCrumbSeed = 1u << 24,     ///< Debris that has had its turn to grow into a crumb.
    ClusterOutsideGizmo = 1u << 26,  ///< Lies outside the Clusters gizmo, so it is never cut.
    ClusterDebris = 1u << 27,        ///< One fragment of debris, or the crumb that grew from it.
    ClusterDamaged = 1u << 28,       ///< Fragments that the Damage stage removed.
    ClusterTinyDebris = 1u << 29,    ///< Debris whose faces were deleted as too small.
    ClusterAbsorbed = 1u << 30,      ///< Debris that a crumb took in.
};

/// A group of fragments on one level of the cluster tree.
///
/// A cluster lists its members and each member points back to it; every operation here keeps both
/// ends in step. An element has one cluster on a level, so adding it here takes it from its former
/// cluster, which goes on listing it until it calls `dropDeparted` or is destroyed.
class Cluster {
public:
    /// Clusters are made by `ClusterLevel::addCluster`.
    Cluster(const ClusterLevel& level, Cluster* parent);
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    /// Names the cluster's level to its elements.
    int pathMask() const { return pathMask_; }

    ElementSpan elements() const { return elements_; }
    ShatterElement* element(int index) const { return elements_[index]; }
    int elementCount() const { return static_cast<int>(elements_.size()); }
    /// Too small to be cut, or to be left over from a cut.
    bool isSmall() const { return elementCount() < 8; }
    /// Encloses the members' boxes.
    const VNBBox& bbox() const { return bbox_; }

    void addElement(ShatterElement* element);
    void addElements(ElementSpan elements);
    /// Lets go of the present members and takes these.
    void setElements(ElementGroup elements);
    /// Takes the members and flags of a cluster of another level.
    void assignContents(const Cluster& other);
    /// Hands every member to `target`, which may then be cut again. Erase this cluster afterwards.
    void mergeInto(Cluster& target);
    /// Stops listing the members that other clusters have taken, and refits the box.
    void dropDeparted();

    std::uint32_t flags() const { return flags_; }
    bool hasFlags(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    void addFlags(std::uint32_t mask) { flags_ |= mask; }
    void clearFlags(std::uint32_t mask) { flags_ &= ~mask; }

    Cluster* parent;    ///< The cluster of the same level that this one was cut or peeled from.
    int splitStep = 0;  ///< The by-half step that made it, counted from 1.
    VNPoint3 color;     ///< In the preview; black until it is first shown.

private:
    void releaseElements();
    void recomputeBBox();

    int pathMask_;
    std::uint32_t flags_ = 0;
    ElementGroup elements_;
    VNBBox bbox_;
};

}  // namespace Vitrane::VNShatter
