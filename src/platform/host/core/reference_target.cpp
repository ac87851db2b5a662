#include "platform/host/core/reference_target.h"

#include <unordered_set>
#include <utility>

#include "platform/host/core/hold.h"

namespace Host {
namespace {

int messageBlocks = 0;

// Each dependent once, kept alive while a message is out: its receivers may delete nodes. One that
// is still being constructed has no owner yet, and is not ready to listen.
std::vector<std::shared_ptr<ReferenceTarget>> listeners(const ReferenceTarget& target) {
    std::vector<std::shared_ptr<ReferenceTarget>> found;
    std::unordered_set<const ReferenceTarget*> seen;
    for (ReferenceTarget* dependent : target.dependents())
        if (auto owned = dependent->weak_from_this().lock(); owned && seen.insert(dependent).second)
            found.push_back(std::move(owned));
    return found;
}

}  // namespace

ReferenceTarget::~ReferenceTarget() {
    for (int index = 0; index < NumRefs(); ++index) ReplaceReference(index, nullptr);
}

ReferenceTarget* ReferenceTarget::GetReference(int index) const {
    return index >= 0 && index < NumRefs() ? references_[index].target.get() : nullptr;
}

void ReferenceTarget::ReplaceReference(int index, std::shared_ptr<ReferenceTarget> target) {
    if (index >= NumRefs()) references_.resize(index + 1);
    Reference& reference = references_[index];
    if (target == reference.target) return;
    if (reference.target) reference.target->dependents_.erase(reference.place);
    if (target) reference.place = target->dependents_.insert(target->dependents_.end(), this);
    reference.target = std::move(target);
}

void ReferenceTarget::NotifyDependents(const Interval& changed, PartID parts, RefMessage message) {
    const bool isTest = message == REFMSG_TEST_DEPENDENCY;
    if (messageBlocks > 0 && !isTest) return;
    for (const auto& dependent : listeners(*this)) {
        if (isTest) dependent->SetAFlag(A_DEPENDENCY_TEST);
        if (isTest || dependent->NotifyRefChanged(changed, this, parts, message) == REF_SUCCEED)
            dependent->NotifyDependents(changed, parts, message);
    }
}

RefResult ReferenceTarget::NotifyRefChanged(const Interval&, ReferenceTarget*, PartID, RefMessage) {
    return REF_SUCCEED;
}

std::shared_ptr<ReferenceTarget> RemapDir::cloneOnce(const ReferenceTarget* target) {
    if (!target) return nullptr;
    std::shared_ptr<ReferenceTarget>& clone = clones_[target];
    if (!clone) {
        // Undoing the action that made a copy drops the copy whole.
        const HoldSuspend unrecorded;
        clone = target->Clone(*this);
    }
    return clone;
}

DisableRefMsgs::DisableRefMsgs() {
    ++messageBlocks;
}

DisableRefMsgs::~DisableRefMsgs() {
    --messageBlocks;
}

}  // namespace Host
