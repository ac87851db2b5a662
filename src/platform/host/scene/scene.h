#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Host {

class INode;

/// The nodes, and an index of their names. Every change takes logarithmic time.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { clear(); }

    /// Both are undoable, and do nothing when there is nothing to do.
    void add(std::shared_ptr<INode> node);
    void remove(INode& node);
    void clear();

    /// In the order of their handles.
    std::vector<INode*> nodes() const;

    /// `name` with its trailing number replaced by one higher than any node has after that stem.
    std::string uniqueName(const std::string& name) const;

private:
    friend class INode;

    void change(std::shared_ptr<INode> node, bool present);
    void setPresent(const std::shared_ptr<INode>& node, bool present);
    void indexName(const std::string& name);
    void forgetName(const std::string& name);

    std::map<std::uint32_t, std::shared_ptr<INode>> nodes_;
    std::map<std::string, std::multiset<std::uint64_t>> numbersByStem_;
    std::uint32_t lastHandle_ = 0;
};

}  // namespace Host
