/*
 * Looks up a modifier's parameter blocks and contexts afresh on each call, from its references and
 * its dependents, so no list here has to be kept in step with them. Switching a modifier on or off
 * notifies its dependents, and a node then drops its result. Evaluation runs through a wrapper
 * that counts and times it.
 */
#include "platform/host/scene/modifier.h"

#include <algorithm>
#include <unordered_set>

#include "platform/host/params/param_block.h"
#include "platform/host/scene/node.h"

namespace Host {
namespace {

std::vector<IParamBlock2*> paramBlocksOf(const Modifier& modifier) {
    std::vector<IParamBlock2*> blocks;
    for (int index = 0; index < modifier.NumRefs(); ++index)
        if (auto* block = dynamic_cast<IParamBlock2*>(modifier.GetReference(index)))
            blocks.push_back(block);
    return blocks;
}

}  // namespace

int Modifier::NumParamBlocks() const {
    return static_cast<int>(paramBlocksOf(*this).size());
}

// Counts blocks only: with the references controller, block, null, block, index 1 gives reference
// 3.
IParamBlock2* Modifier::GetParamBlock(int index) const {
    const std::vector<IParamBlock2*> blocks = paramBlocksOf(*this);
    return index >= 0 && index < std::ssize(blocks) ? blocks[index] : nullptr;
}

IParamBlock2* Modifier::GetParamBlockByID(BlockID id) const {
    for (IParamBlock2* block : paramBlocksOf(*this))
        if (block->ID() == id) return block;
    return nullptr;
}

void Modifier::SetEnabled(bool on) {
    if (on == IsEnabled()) return;
    // Enabling must clear both flags, since `IsEnabled` wants neither set.
    on ? ClearAFlag(A_MOD_DISABLED | A_MOD_DISABLED_INVIEWS) : SetAFlag(A_MOD_DISABLED);
    NotifyRefChanged(FOREVER, this, PART_ALL, REFMSG_MOD_SWITCHED);
    // Nodes act on `REFMSG_CHANGE` alone, so without this second message they would keep their old
    // result.
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

std::vector<NodeContext> Modifier::applications() const {
    std::vector<NodeContext> found;
    std::unordered_set<const INode*> seen;
    for (ReferenceTarget* dependent : dependents()) {
        auto* node = dynamic_cast<INode*>(dependent);
        // One visit collects all of a node's applications, so a second would list them twice.
        if (!node || !seen.insert(node).second) continue;
        for (const ModApp& app : node->modifiers())
            if (app.modifier.get() == this) found.push_back({share(*node), app.context});
    }
    // Stable, so that contexts on one node stay in stack order.
    std::ranges::stable_sort(found, {}, [](const NodeContext& c) { return c.node->GetHandle(); });
    return found;
}

void Modifier::EnumModContexts(const std::function<bool(ModContext&)>& proc) const {
    for (const NodeContext& application : applications())
        if (!proc(*application.context)) return;
}

void Modifier::BaseClone(const Modifier& from, Modifier& to) {
    if (!from.IsEnabled()) to.SetAFlag(A_MOD_DISABLED);
}

void Modifier::evaluate(TimeValue t, ModContext& context, ObjectState& state, INode* node) {
    ++evaluationCount_;
    const auto start = std::chrono::steady_clock::now();
    ModifyObject(t, context, state, node);
    // Includes the evaluation of any other nodes that `ModifyObject` reads.
    evaluationTime_ += std::chrono::steady_clock::now() - start;
}

}  // namespace Host
