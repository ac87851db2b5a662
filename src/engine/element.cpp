/*
 * Keeps an element's ties to its fragment's faces and to its clusters. The face run, its surface
 * mark and the box are set together from the fragment mesh, while cluster slots are found by path
 * mask to attach and by pointer to detach.
 */
#include "engine/element.h"

#include <algorithm>
#include <cassert>

#include "geometry/mesh/mesh.h"

namespace Vitrane::VNShatter {

void ShatterElement::listAdjacent(std::vector<ShatterElement*>& adjacent) const {
    adjacent.clear();
    for (int side = 0; side < neighbourCount(); ++side) {
        if (ShatterElement* other = neighbour(side)) adjacent.push_back(other);
    }
}

void ShatterElement::setFaces(int first, int count, const VNMesh& fragmentMesh) {
    // Replaces the whole run first, because `faces()` reads it below and `onSurface` must start
    // from false again.
    faces_ = {.first = first, .count = count};
    for (const int face : faces()) {
        const VNShatterFaceData& data = fragmentMesh.face(face).shatterData();
        assert(data.elementId == id());
        faces_.onSurface |= data.elementSide < 0;
    }
    if (isOutside()) return;
    bbox_.setEmpty();
    for (const int face : faces()) {
        for (int vertex : fragmentMesh.face(face).v) bbox_.expand(fragmentMesh.position(vertex));
    }
}

float ShatterElement::volume() const {
    const VNPoint3 size = bbox_.size();
    return size.x * size.y * size.z;
}

void ShatterElement::attachCluster(Cluster* cluster, int pathMask) {
    const auto slot = std::ranges::find(slots_, pathMask, &ClusterSlot::pathMask);
    if (slot == slots_.end()) {
        slots_.push_back({pathMask, cluster});
    } else {
        slot->cluster = cluster;
    }
}

void ShatterElement::detachCluster(const Cluster* cluster) {
    // Searching by pointer, not by path mask, keeps a replaced cluster from removing its
    // successor's slot.
    const auto slot = std::ranges::find(slots_, cluster, &ClusterSlot::cluster);
    if (slot != slots_.end()) slots_.erase(slot);
}

void ShatterElement::clearCluster(int pathMask) {
    detachCluster(cluster(pathMask));
}

}  // namespace Vitrane::VNShatter
