/*
 * Keeps three things in step: a cluster's list of members, the links those members hold back to
 * it, and its bounding box. Additions grow the box at once, but a member taken by another cluster
 * stays listed and boxed until `dropDeparted`.
 */
#include "damage_clusters/clusters/cluster.h"

#include <utility>

#include "damage_clusters/clusters/cluster_level.h"

namespace Vitrane::VNShatter {

Cluster::Cluster(const ClusterLevel& level, Cluster* parent)
    : parent(parent), pathMask_(level.pathMask()) {}

Cluster::~Cluster() {
    releaseElements();
}

void Cluster::addElement(ShatterElement* element) {
    elements_.push_back(element);
    element->attachCluster(this, pathMask_);
    bbox_.expand(element->bbox());
}

void Cluster::addElements(ElementSpan elements) {
    // Reserving on later calls too could fit the capacity exactly each time and force a
    // reallocation for every small addition.
    if (elements_.empty()) elements_.reserve(elements.size());
    for (ShatterElement* element : elements) addElement(element);
}

void Cluster::setElements(ElementGroup elements) {
    releaseElements();
    elements_ = std::move(elements);
    for (ShatterElement* element : elements_) {
        element->attachCluster(this, pathMask_);
        bbox_.expand(element->bbox());
    }
}

void Cluster::assignContents(const Cluster& other) {
    // The list is copied into the by-value parameter, so the source goes on listing its members.
    setElements(other.elements_);
    flags_ = other.flags_;
}

void Cluster::mergeInto(Cluster& target) {
    target.addElements(elements_);
    target.clearFlags(ClusterUnsplittable);
}

void Cluster::dropDeparted() {
    std::erase_if(elements_, [this](const ShatterElement* e) { return !e->isInCluster(this); });
    recomputeBBox();
}

void Cluster::recomputeBBox() {
    // Expanding never shrinks a box, so the refit has to start from empty.
    bbox_.setEmpty();
    for (const ShatterElement* element : elements_) bbox_.expand(element->bbox());
}

void Cluster::releaseElements() {
    for (ShatterElement* element : elements_) element->detachCluster(this);
    elements_.clear();
    bbox_.setEmpty();
}

}  // namespace Vitrane::VNShatter
