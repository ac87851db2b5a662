/*
 * Keeps each parameter of a block as tracks of owned or weakly linked values, and converts them to
 * and from the plain values that callers use. Setters check their arguments with `hasEntry`,
 * `hasTab` and `takes`, then edit through `change`, which records undo and calls `announce`. Those
 * checks must come first, because `change` indexes `params_` by id without looking for a missing
 * parameter. Reads take the opposite way: from the track through `toValue` to the parameter's
 * accessor.
 */
#include "platform/host/params/param_block.h"

#include <cassert>
#include <optional>

#include "platform/host/core/hold.h"
#include "platform/host/core/scoped_value.h"
#include "platform/host/objects/texmap.h"
#include "platform/host/scene/node.h"

namespace Host {
namespace {

using Stored = IParamBlock2::Stored;
using NodeLink = IParamBlock2::NodeLink;

// Joins several lambdas into one visitor. An exact match beats the generic `const auto&` case, so
// only the alternatives that need special treatment are spelled out.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Gives a list the value of one blank entry. `takes` also uses the result to learn which
// alternative a parameter stores, so every type must yield its own alternative here. The casts are
// needed because a bare `nullptr` would not tell a texture map from a node.
PB2Value defaultOf(const ParamDef& def) {
    switch (def.type) {
        case ParamType::Bool:
        case ParamType::BoolTab:
        case ParamType::Int: return static_cast<int>(def.defaultNumber);
        case ParamType::Float: return static_cast<float>(def.defaultNumber);
        case ParamType::String: return std::string(def.defaultText);
        case ParamType::Texmap: return static_cast<Texmap*>(nullptr);
        case ParamType::NodeTab: return static_cast<INode*>(nullptr);
        case ParamType::PointTab: break;
    }
    return Point3{};
}

Stored toStored(const PB2Value& value) {
    return std::visit(
        Overloaded{
            [](Texmap* map) -> Stored { return map ? map->shared_from_this() : nullptr; },
            [](INode* node) -> Stored { return node ? NodeLink{share(*node)} : NodeLink{}; },
            [](const auto& plain) -> Stored { return plain; },
        },
        value);
}

PB2Value toValue(const Stored& stored) {
    return std::visit(Overloaded{
                          [](const std::shared_ptr<Texmap>& map) -> PB2Value { return map.get(); },
                          [](const NodeLink& link) -> PB2Value {
                              const auto node = link.node.lock();
                              // The link stays stored when its node leaves the scene, so the same
                              // entry reads as the node again if the node returns.
                              return node && node->IsInScene() ? node.get() : nullptr;
                          },
                          [](const auto& plain) -> PB2Value { return plain; },
                      },
                      stored);
}

// Decides by `type` and not by the stored alternative, because switches are stored as `int` too.
// Between keys 0 and 1 a switch therefore stays 0, while an `Int` is blended.
Stored valueAt(const Track<Stored>& track, ParamType type, TimeValue t, Interval& valid) {
    return track.at(t, valid, [type](const Stored& a, const Stored& b, double share) -> Stored {
        if (type == ParamType::Int) return blend(std::get<int>(a), std::get<int>(b), share);
        if (type == ParamType::Float) return blend(std::get<float>(a), std::get<float>(b), share);
        return a;
    });
}

}  // namespace

// Fills `params_` in the order of the description, so one index serves both. The vector never
// grows afterwards, which keeps the references held by undo records valid.
IParamBlock2::IParamBlock2(const ParamBlockDesc2& desc) : desc_(desc) {
    for (const ParamDef& def : desc.params())
        params_.push_back({Entries(isTab(def.type) ? 0 : 1, {toStored(defaultOf(def))})});
}

ReferenceTarget* IParamBlock2::GetOwner() const {
    return dependents().empty() ? nullptr : dependents().front();
}

// The accessor works on a converted copy, so it cannot alter what is stored. It has no say in
// `valid`, which comes from the track alone.
std::optional<PB2Value> IParamBlock2::GetValue(ParamID id, TimeValue t, Interval& valid,
                                               int index) const {
    if (!hasEntry(id, index)) return std::nullopt;
    const ParamDef& def = *desc_.GetParamDef(id);
    PB2Value value = toValue(valueAt(entries(id)[index], def.type, t, valid));
    if (def.accessor) def.accessor->Get(value, GetOwner(), id);
    return value;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, const PB2Value& value, int index) {
    if (!hasEntry(id, index) || !takes(id, value)) return false;
    change(id, [&](Entries& entries) { entries[index].set(t, toStored(value)); });
    return true;
}

// `takes` has to be asked first: it proves that the parameter exists before the description is
// dereferenced. Lists are refused, so `front()` is the single track.
bool IParamBlock2::SetKey(ParamID id, TimeValue t, const PB2Value& value) {
    if (!takes(id, value) || hasTab(id) || !desc_.GetParamDef(id)->animatable) return false;
    change(id, [&](Entries& entries) { entries.front().keys[t] = toStored(value); });
    return true;
}

// The validator sees the value before anything changes, also for an append. In a list of 3, index
// 3 appends and index 4 fails in `SetValue`. An append ignores `t`.
bool IParamBlock2::SetFromScript(ParamID id, TimeValue t, const PB2Value& value, int index) {
    if (!takes(id, value)) return false;
    const PBValidator* validator = desc_.GetParamDef(id)->validator;
    if (validator && !validator->Validate(value, GetOwner(), id, index)) return false;
    return hasTab(id) && index == Count(id) ? Append(id, value) : SetValue(id, t, value, index);
}

int IParamBlock2::Count(ParamID id) const {
    return hasTab(id) ? static_cast<int>(entries(id).size()) : 0;
}

bool IParamBlock2::SetCount(ParamID id, int count) {
    if (!hasTab(id) || count < 0) return false;
    const Stored blank = toStored(defaultOf(*desc_.GetParamDef(id)));
    change(id, [&](Entries& entries) { entries.resize(count, {blank}); });
    return true;
}

bool IParamBlock2::Append(ParamID id, const PB2Value& value) {
    if (!hasTab(id) || !takes(id, value)) return false;
    change(id, [&](Entries& entries) { entries.push_back({toStored(value)}); });
    return true;
}

bool IParamBlock2::Delete(ParamID id, int start, int count) {
    // Subtracting keeps the test free of the overflow that `start + count` could cause. With 5
    // entries and `start` 3, at most 2 can go; with `start` 6 the right side is -1, so even a
    // `count` of 0 fails.
    if (!hasTab(id) || start < 0 || count < 0 || count > Count(id) - start) return false;
    change(id, [&](Entries& entries) {
        entries.erase(entries.begin() + start, entries.begin() + start + count);
    });
    return true;
}

const IParamBlock2::Entries& IParamBlock2::entries(ParamID id) const {
    assert(desc_.GetParamDef(id));
    return params_[desc_.IDtoIndex(id)].entries;
}

void IParamBlock2::setEntries(ParamID id, Entries entries) {
    assert(desc_.GetParamDef(id) && (hasTab(id) || entries.size() == 1));
    change(id, [&](Entries& current) { current = std::move(entries); });
}

// Writes the entries directly, so copying leaves no undo record and tells nobody. Observers and
// the notification setting stay behind: the copy starts with notifications on.
std::shared_ptr<ReferenceTarget> IParamBlock2::Clone(RemapDir&) const {
    auto clone = std::make_shared<IParamBlock2>(desc_);
    for (std::size_t i = 0; i < params_.size(); ++i) clone->params_[i].entries = params_[i].entries;
    return clone;
}

bool IParamBlock2::hasEntry(ParamID id, int index) const {
    return desc_.GetParamDef(id) && index >= 0 && index < std::ssize(entries(id));
}

bool IParamBlock2::hasTab(ParamID id) const {
    const ParamDef* def = desc_.GetParamDef(id);
    return def && isTab(def->type);
}

// Compares alternatives only, without converting or checking the range. An `int` 1 is refused for
// a `Float` but accepted for a `Bool`.
bool IParamBlock2::takes(ParamID id, const PB2Value& value) const {
    const ParamDef* def = desc_.GetParamDef(id);
    return def && defaultOf(*def).index() == value.index();
}

void IParamBlock2::change(ParamID id, const std::function<void(Entries&)>& edit) {
    Param& param = params_[desc_.IDtoIndex(id)];
    // Quiet and notified changes have separate tickets, so a hold that mixes them records each
    // sort with its own way of announcing.
    std::uint64_t& ticket = param.holdTickets[notifying_];
    const std::uint64_t unusedTicket = ticket;
    std::optional<Entries> before;
    if (theHold.firstChange(ticket)) before = param.entries;
    edit(param.entries);
    if (before && *before == param.entries) {
        // Nothing to take back, as when a push button reports a press; a later change in this hold
        // is recorded from here.
        ticket = unusedTicket;
    } else if (before) {
        // The record shares ownership of the block, which keeps `param` alive for as long as undo
        // may need it. It also captures the notification setting of now, since that may differ
        // when undo runs.
        holdState(param.entries, std::move(*before),
                  [self = share(*this), &param, id, notified = notifying_](const Entries& state) {
                      param.entries = state;
                      self->announce(id, notified);
                  });
    }
    announce(id, notifying_);
}

// Locking the weak pointer gives null for a block without a shared owner, where `shared_from_this`
// would throw.
void IParamBlock2::announce(ParamID id, bool toDependents) {
    // A dependent may answer by deleting the last node that holds the block's owner.
    const auto self = weak_from_this().lock();
    // `notifiedId_` is set only while the dependents are told. Observers come after that scope and
    // get the id as their argument instead.
    if (toDependents) {
        const ScopedValue notified(notifiedId_, id);
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    }
    observers_.notify(id);
}

}  // namespace Host
