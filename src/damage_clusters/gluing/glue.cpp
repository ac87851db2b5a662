// A mesh is closed when every edge is used as often one way as the other. Deleting the faces
// between fragments upsets that balance along the seams alone, and every later step keeps or
// restores it: merging vertices, splitting a side, removing a collapsed face or two opposite ones,
// and capping.

#include "damage_clusters/gluing/glue.h"

#include <algorithm>

#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/gluing/loose_faces.h"
#include "damage_clusters/gluing/seams.h"

namespace Vitrane::VNShatter {
namespace {

/// What becomes of each element's fragment.
class GluePlan {
public:
    GluePlan(const VNMesh& mesh, ElementSpan elements, std::span<Cluster* const> removal,
             std::span<Cluster* const> glue)
        : elements_(elements), fates_(elements.size(), absent) {
        for (const VNFace& face : mesh.faces) {
            if (const int id = elementOf(face); id >= 0) fates_[id] = untouched;
        }
        for (const Cluster* cluster : removal) {
            for (const ShatterElement* member : cluster->elements()) fates_[member->id()] = absent;
        }
        formGroups(glue);
    }

    bool isRemoved(const VNFace& face) const { return fateOf(face) == absent; }

    /// The connected group into which the face's fragment is glued; negative for none.
    int groupOf(const VNFace& face) const { return fateOf(face); }

    /// Whether the face lies between two fragments of one group.
    bool isShared(const VNFace& face) const {
        const int group = groupOf(face), side = face.shatterData().elementSide;
        if (group < 0 || side < 0) return false;
        const ShatterElement& element = *elements_[elementOf(face)];
        if (side >= element.neighbourCount()) return false;
        const ShatterElement* neighbour = element.neighbour(side);
        return neighbour && fates_[neighbour->id()] == group;
    }

private:
    static constexpr int untouched = -1;
    static constexpr int absent = -2;  ///< Removed, now or by an earlier stage.

    int elementOf(const VNFace& face) const {
        const int id = face.shatterData().elementId;
        return id < std::ssize(fates_) ? id : -1;
    }
    int fateOf(const VNFace& face) const {
        const int id = elementOf(face);
        return id < 0 ? untouched : fates_[id];
    }

    /// An absent member joins nothing, so its neighbours keep the sides that faced it.
    void formGroups(std::span<Cluster* const> glue) {
        const auto bothPresent = [&](const ShatterElement& a, const ShatterElement& b) {
            return fates_[a.id()] != absent && fates_[b.id()] != absent;
        };
        GroupFinder finder(static_cast<int>(fates_.size()));
        int groupCount = 0;
        for (const Cluster* cluster : glue) {
            for (const ElementGroup& group :
                 finder.connectedGroups(cluster->elements(), bothPresent)) {
                if (group.size() < 2) continue;
                for (const ShatterElement* member : group) fates_[member->id()] = groupCount;
                ++groupCount;
            }
        }
    }

    ElementSpan elements_;
    std::vector<int> fates_;  ///< By element: a group, `untouched` or `absent`.
};

/// Selects the corners of the shared faces, and no other vertex.
void selectSeams(VNMesh& mesh, const VNBitSet& sharedFaces) {
    mesh.setAllVerticesSelected(false);
    forEachBit(sharedFaces, [&](int face) {
        for (const int vertex : mesh.face(face).v) mesh.vertex(vertex).flags |= VertexSelected;
    });
}

/// Where whole tetrahedra of one group meet at a lattice node, they take the first one's vertex.
/// The other vertices are flagged as deleted.
void mergeLatticeNodes(VNMesh& mesh, const GluePlan& plan) {
    struct NodeVertex {
        std::pair<int, int> groupAndNode;
        int vertex;
    };
    std::vector<NodeVertex> onNodes;
    VNBitSet listed(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        const std::array<int, 3>& nodes = face.shatterData().cornerNodes;
        if (nodes[0] < 0 || plan.groupOf(face) < 0) continue;
        for (int k = 0; k < 3; ++k) {
            if (listed.test_set(face.v[k])) continue;
            onNodes.push_back({{plan.groupOf(face), nodes[k]}, face.v[k]});
        }
    }
    if (onNodes.empty()) return;
    guardedSort(onNodes, [](const NodeVertex& a, const NodeVertex& b) {
        return a.groupAndNode < b.groupAndNode;
    });

    const NodeVertex* first = &onNodes.front();
    for (const NodeVertex& entry : onNodes) {
        if (entry.groupAndNode != first->groupAndNode) first = &entry;
        if (&entry == first) continue;
        VNVertex& vertex = mesh.vertex(entry.vertex);
        mesh.vertex(first->vertex).flags |= vertex.flags & VertexSelected;
        vertex.link = first->vertex;
        vertex.setDeleted();
    }
    guardedParallelFor(0, mesh.numFaces(), [&](int i) {
        for (int& corner : mesh.face(i).v) {
            if (mesh.vertex(corner).isDeleted()) corner = mesh.vertex(corner).link;
        }
    });
}

std::vector<int> groupsOfVertices(const VNMesh& mesh, const GluePlan& plan) {
    std::vector<int> groups(mesh.vertices.size(), -1);
    for (const VNFace& face : mesh.faces) {
        for (const int vertex : face.v) groups[vertex] = plan.groupOf(face);
    }
    return groups;
}

/// Removes the faces flagged as deleted, and every vertex that is left without a face.
void sweep(VNMesh& mesh) {
    mesh.deleteFaces(bitsWhere(mesh.numFaces(), [&](int i) { return mesh.face(i).isDeleted(); }),
                     nullptr, ContentAttributes);
    VNBitSet used(mesh.numVertices());
    for (const VNFace& face : mesh.faces) {
        for (const int vertex : face.v) used.set(vertex);
    }
    mesh.deleteVertices(~used);
}

}  // namespace

void glueClusters(VNMesh& mesh, ElementSpan elements, std::span<Cluster* const> removal,
                  std::span<Cluster* const> glue, const GlueParams& params) {
    if (removal.empty() && glue.empty()) return;
    mesh.invalidate(ContentTopology | ContentSpatial);

    const GluePlan plan(mesh, elements, removal, glue);
    const auto facesWhere = [&](auto test) {
        return bitsWhere(mesh.numFaces(), [&](int i) { return (plan.*test)(mesh.face(i)); });
    };
    const VNBitSet shared = facesWhere(&GluePlan::isShared);
    const bool hasSeams = shared.any();
    const VNFace innerFace = hasSeams ? mesh.face(static_cast<int>(shared.find_first())) : VNFace();
    selectSeams(mesh, shared);
    mesh.deleteFacesAndOrphans(shared | facesWhere(&GluePlan::isRemoved));

    if (hasSeams) {
        mergeLatticeNodes(mesh, plan);
        // Either side of a seam may be off by the tolerance, however small the threshold is.
        const float widestGap = std::max(params.weldThreshold, 2 * params.tolerance);
        closeSeams(mesh, groupsOfVertices(mesh, plan), widestGap, innerFace);
    }
    flagLooseFaces(mesh, params.tolerance * params.tolerance);
    sweep(mesh);
    // Fragments of one group may also meet at a lone point or edge, which the seams then share.
    if (hasSeams) mesh.splitPinchedVertices();
}

}  // namespace Vitrane::VNShatter
