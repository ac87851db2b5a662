/*
 * Keeps the scene's nodes by handle and, for each name stem, the numbers in use. `setPresent`
 * changes both together with the node's `scene_` pointer, and serves adding, removing, undo and
 * redo alike. `clear` goes round it and records nothing for undo.
 */
#include "platform/host/scene/scene.h"

#include <charconv>

#include "platform/host/core/hold.h"
#include "platform/host/scene/node.h"

namespace Host {
namespace {

struct NumberedName {
    std::string stem;
    std::uint64_t number = 0;  ///< 0 when there is none, or it is too long to count on from.
};

// "Box012" gives "Box" and 12; "007" gives an empty stem and 7. `from_chars` leaves the number at
// 0 when there are no digits or they overflow.
NumberedName split(const std::string& name) {
    NumberedName parts{name.substr(0, name.find_last_not_of("0123456789") + 1)};
    std::from_chars(name.data() + parts.stem.size(), name.data() + name.size(), parts.number);
    return parts;
}

}  // namespace

void Scene::add(std::shared_ptr<INode> node) {
    if (node->scene_) return;
    // Assigned once, so a node that comes back keeps its handle and its place in the order.
    if (node->handle_ == 0) node->handle_ = ++lastHandle_;
    change(std::move(node), true);
}

void Scene::remove(INode& node) {
    if (node.scene_) change(share(node), false);
}

void Scene::clear() {
    for (const auto& [handle, node] : nodes_) node->scene_ = nullptr;
    nodes_.clear();
    numbersByStem_.clear();
}

std::vector<INode*> Scene::nodes() const {
    std::vector<INode*> list;
    list.reserve(nodes_.size());
    for (const auto& [handle, node] : nodes_) list.push_back(node.get());
    return list;
}

std::string Scene::uniqueName(const std::string& name) const {
    constexpr std::size_t minDigits = 3;
    const std::string stem = split(name).stem;
    const auto taken = numbersByStem_.find(stem);
    // Gaps are not filled: with Box001 and Box007 present, "Box003" yields "Box008". The result is
    // not reserved until a node in the scene takes it.
    const std::uint64_t highest = taken == numbersByStem_.end() ? 0 : *taken->second.rbegin();
    std::string digits = std::to_string(highest + 1);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return stem + digits;
}

void Scene::change(std::shared_ptr<INode> node, bool present) {
    struct Presence final : RestoreObj {
        Presence(Scene& scene, std::shared_ptr<INode> node, bool present)
            : scene(scene), node(std::move(node)), present(present) {}

        void Restore(bool) override { scene.setPresent(node, !present); }
        void Redo() override { scene.setPresent(node, present); }

        Scene& scene;
        // Keeps a removed node alive for as long as the undo entry exists.
        std::shared_ptr<INode> node;
        bool present;
    };
    if (theHold.Holding()) theHold.Put(std::make_unique<Presence>(*this, node, present));
    setPresent(node, present);
}

void Scene::setPresent(const std::shared_ptr<INode>& node, bool present) {
    // A change made outside any hold may have got there before an undo.
    if (present == node->IsInScene()) return;
    node->scene_ = present ? this : nullptr;
    if (present) {
        nodes_.emplace(node->handle_, node);
        indexName(node->name_);
    } else {
        nodes_.erase(node->handle_);
        // The caller's pointer keeps the node alive here, after `nodes_` has released its own.
        forgetName(node->name_);
    }
}

void Scene::indexName(const std::string& name) {
    const auto [stem, number] = split(name);
    numbersByStem_[stem].insert(number);
}

void Scene::forgetName(const std::string& name) {
    const auto [stem, number] = split(name);
    std::multiset<std::uint64_t>& numbers = numbersByStem_.at(stem);
    // Erases one entry, not every equal one, as several nodes may share a name. An emptied set
    // must go too, because `uniqueName` reads the last number of any set it finds.
    numbers.erase(numbers.find(number));
    if (numbers.empty()) numbersByStem_.erase(stem);
}

}  // namespace Host
