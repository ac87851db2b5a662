#pragma once

#include <memory>
#include <optional>

#include "platform/host/maths/matrix3.h"

namespace Host {

class INode;

/// What a modifier keeps for one of its applications. It is copied with the node, and not saved.
class LocalModData {
public:
    virtual ~LocalModData() = default;
    virtual std::unique_ptr<LocalModData> Clone() const = 0;
};

/// One application of a modifier to a node.
struct ModContext {
    /// The box of the object when the modifier was applied, in the modifier's space.
    std::optional<Box3> box;
    /// From the object's space to the modifier's.
    std::optional<Matrix3> tm;
    std::unique_ptr<LocalModData> localData;

    ModContext Clone() const { return {box, tm, localData ? localData->Clone() : nullptr}; }
};

/// A context of a modifier, and its node. Both last as long as this record.
struct NodeContext {
    std::shared_ptr<INode> node;
    std::shared_ptr<ModContext> context;
};

}  // namespace Host
