#pragma once

#include <utility>
#include <vector>

#include "engine/element.h"

namespace Vitrane::VNShatter {

/// Owns the elements of one type. They find their neighbours by id among their siblings, so the
/// elements of a copy refer to that copy alone.
template <class Element>
class ElementList {
public:
    ElementList() = default;
    explicit ElementList(std::vector<Element> items) : items_(std::move(items)) {
        pointers_.reserve(items_.size());
        for (Element& item : items_) {
            item.siblings_ = items_.data();
            pointers_.push_back(&item);
        }
    }
    ElementList(const ElementList& other) : ElementList(other.items_) {}
    ElementList& operator=(const ElementList& other) { return *this = ElementList(other); }
    ElementList(ElementList&&) = default;
    ElementList& operator=(ElementList&&) = default;

    int size() const { return static_cast<int>(items_.size()); }
    const Element& operator[](int id) const { return items_[id]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    ElementSpan span() const { return pointers_; }

private:
    std::vector<Element> items_;
    std::vector<ShatterElement*> pointers_;
};

}  // namespace Vitrane::VNShatter
