#pragma once

#include <cstdint>
#include <ranges>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "geometry/maths/bbox.h"
#include "geometry/maths/point.h"

namespace Vitrane {
class VNMatrix4;
class VNMesh;
}  // namespace Vitrane

namespace Vitrane::VNShatter {

class Cluster;

enum ElementFlag : std::uint32_t {
    ElementDamaged = 1u << 27,  ///< Removed by the Damage stage.
    ElementCut = 1u << 29,      ///< Straddles the surface of the input.
    ElementOutside = 1u << 30,  ///< Holds nothing of the input, so it has no fragment.
};

/// The plane normal · p = offset of one side of an element. The unit normal points inwards. Two
/// neighbours describe the side they share by exactly opposite numbers.
struct SidePlane {
    VNPoint3 normal;
    float offset = 0;
    int side = 0;
};

/// An element as a convex solid in the frame of the mesh.
struct ElementHull {
    std::vector<SidePlane> planes;  ///< In side order.
    std::vector<VNPoint3> corners;
};

/// A number of vertices and faces: the size of a piece of mesh, or the place where it begins.
struct MeshExtent {
    int vertices = 0;
    int faces = 0;
};

/// One convex part of space, and the fragment that it cuts from the input: the common base of
/// tetrahedra and Voronoi cells.
class ShatterElement {
public:
    virtual ~ShatterElement() = default;

    /// The element's index in its list.
    int id() const { return id_; }
    void setId(int id) { id_ = id; }

    /// Seeds the random size of the fragment when it becomes debris; -1 unless set.
    int groupId() const { return groupId_; }
    void setGroupId(int value) { groupId_ = value; }

    // Shape. `toMesh` maps the frame of the seeds to the frame of the mesh.

    virtual int neighbourCount() const = 0;
    /// The element across a side, or null.
    virtual ShatterElement* neighbour(int side) const = 0;
    /// Replaces `adjacent` by the elements into which damage spreads from this one, in the order it
    /// tries them, repeats allowed. By default, those across the sides.
    virtual void listAdjacent(std::vector<ShatterElement*>& adjacent) const;
    /// Replaces `hull`, reusing its storage.
    virtual void buildHull(const VNMatrix4& toMesh, ElementHull& hull) const = 0;
    /// How many records `appendToMesh` writes.
    virtual MeshExtent meshExtent() const = 0;
    /// Writes the whole element as a closed piece of inner faces into records from `at` on, which
    /// the caller has already made, so that many elements can write at once.
    virtual void appendToMesh(VNMesh& mesh, MeshExtent at, int materialId,
                              const VNMatrix4& toMesh) const = 0;

    // State

    bool hasFlags(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    void addFlags(std::uint32_t mask) { flags_ |= mask; }
    void clearFlags(std::uint32_t mask) { flags_ &= ~mask; }
    void resetFlags() { flags_ = 0; }

    bool isOutside() const { return hasFlags(ElementOutside); }
    bool isCut() const { return hasFlags(ElementCut); }
    /// An outside element is neither cut nor damaged.
    void setOutside() { flags_ = ElementOutside; }
    void clearOutside() { clearFlags(ElementOutside); }
    /// A cut element is not outside. Switching the flag off also forgets the damage.
    void setCut(bool on) {
        flags_ = on ? (flags_ & ~ElementOutside) | ElementCut : flags_ & ElementOutside;
    }

    // The fragment: one run of faces in the Fragment stage's mesh. Later stages delete faces and
    // so renumber them; on their meshes, ask each face's own data for its element.

    /// Takes the faces [first, first + count) of the Fragment stage's mesh, all of them this
    /// element's, and fits the box to them. An outside element keeps its box.
    void setFaces(int first, int count, const VNMesh& fragmentMesh);
    auto faces() const { return std::views::iota(faces_.first, faces_.first + faces_.count); }
    int faceCount() const { return faces_.count; }
    /// Whether a face lies on the input's surface, on side -1.
    bool hasSurfaceFaces() const { return faces_.onSurface; }
    const VNBBox& bbox() const { return bbox_; }
    VNPoint3 center() const { return bbox_.center(); }
    /// The volume of the box, not of the fragment.
    float volume() const;

    // Clusters. An element belongs to at most one cluster on each level of the cluster tree, and a
    // level is named by its path mask. `Cluster` keeps both ends of the link in step; the tree is
    // always cleared before its elements go.

    /// The element's cluster on a level, or null.
    Cluster* cluster(int pathMask) const {
        for (const ClusterSlot& slot : slots_) {
            if (slot.pathMask == pathMask) return slot.cluster;
        }
        return nullptr;
    }
    bool hasCluster(int pathMask) const { return cluster(pathMask) != nullptr; }
    bool isInCluster(const Cluster* cluster) const {
        for (const ClusterSlot& slot : slots_) {
            if (slot.cluster == cluster) return true;
        }
        return false;
    }
    /// Takes the place of any other cluster of that level.
    void attachCluster(Cluster* cluster, int pathMask);
    /// Does nothing when another cluster has taken this one's place.
    void detachCluster(const Cluster* cluster);
    void clearCluster(int pathMask);
    void clearClusters() { slots_.clear(); }

protected:
    explicit ShatterElement(int id = -1) : id_(id) {}
    ShatterElement(const ShatterElement&) = default;
    ShatterElement(ShatterElement&&) = default;
    ShatterElement& operator=(const ShatterElement&) = default;
    ShatterElement& operator=(ShatterElement&&) = default;

private:
    struct FaceRun {
        int first = 0;
        int count = 0;
        bool onSurface = false;
    };
    struct ClusterSlot {
        int pathMask;
        Cluster* cluster;
    };

    int id_;
    int groupId_ = -1;
    std::uint32_t flags_ = 0;
    FaceRun faces_;
    VNBBox bbox_;
    boost::container::small_vector<ClusterSlot, 4> slots_;
};

/// All elements of the current fragment type; an element's id is its index.
using ElementSpan = std::span<ShatterElement* const>;

/// The elements, sorted by what the last slicing made of them.
struct ShatterIndexLists {
    std::vector<int> outsideIds;  ///< No fragment.
    std::vector<int> cutIds;      ///< The fragment carries faces of the input's surface.
    std::vector<int> innerIds;    ///< The fragment consists of inner faces.
};

}  // namespace Vitrane::VNShatter
