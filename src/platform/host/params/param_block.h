#pragma once

#include <array>

#include "platform/host/animation/track.h"
#include "platform/host/core/observers.h"
#include "platform/host/core/reference_target.h"
#include "platform/host/params/param_desc.h"

namespace Host {

/// The values of the parameters of one description.
///
/// Every change is undoable and, while notifications are on, sent to the dependents as
/// `REFMSG_CHANGE`. Undo and redo send it exactly when the change itself did. A write that leaves
/// the value as it was is sent all the same, but has nothing to undo.
///
/// A call fails, and changes nothing, when the block has no such parameter or entry, or the
/// parameter is of another type. `index` selects the entry of a list.
class IParamBlock2 final : public ReferenceTarget {
public:
    /// An entry of a node list. The block does not keep the node alive or hear of its changes.
    struct NodeLink {
        std::weak_ptr<INode> node;

        bool operator==(const NodeLink& other) const { return node.lock() == other.node.lock(); }
    };
    using Stored = std::variant<int, float, Point3, std::string, std::shared_ptr<Texmap>, NodeLink>;
    /// All that is stored of one parameter: one track, or one for each entry of a list.
    using Entries = std::vector<Track<Stored>>;

    /// Starts with the defaults.
    explicit IParamBlock2(const ParamBlockDesc2& desc);

    const ParamBlockDesc2& GetDesc() const { return desc_; }
    BlockID ID() const { return desc_.header().id; }
    /// The target that refers to the block, or null.
    ReferenceTarget* GetOwner() const;

    /// The value at `t`, as the parameter's accessor leaves it. Narrows `valid` to the times at
    /// which it holds. A node that is not in the scene reads as null.
    std::optional<PB2Value> GetValue(ParamID id, TimeValue t, Interval& valid, int index = 0) const;

    /// The same into an `int`, `float`, `Point3`, `std::string`, `Texmap*` or `INode*`.
    template <class Value>
    bool GetValue(ParamID id, TimeValue t, Value& out, Interval& valid, int index = 0) const {
        const std::optional<PB2Value> value = GetValue(id, t, valid, index);
        if (!value || !std::holds_alternative<Value>(*value)) return false;
        out = std::get<Value>(*value);
        return true;
    }

    // Reads without an interval. A failed one gives zero, null or the empty text.
    int GetInt(ParamID id, TimeValue t = 0, int index = 0) const { return get<int>(id, t, index); }
    float GetFloat(ParamID id, TimeValue t = 0) const { return get<float>(id, t, 0); }
    std::string GetStr(ParamID id, TimeValue t = 0) const { return get<std::string>(id, t, 0); }
    Texmap* GetTexmap(ParamID id, TimeValue t = 0) const { return get<Texmap*>(id, t, 0); }
    Point3 GetPoint3(ParamID id, TimeValue t, int index) const { return get<Point3>(id, t, index); }
    INode* GetINode(ParamID id, TimeValue t, int index) const { return get<INode*>(id, t, index); }

    /// Sets the value, or the key at `t` once the parameter has keys. A texture map must be owned
    /// by a `std::shared_ptr`; the block takes a share.
    bool SetValue(ParamID id, TimeValue t, const PB2Value& value, int index = 0);
    /// Sets a key of an animatable parameter. Switches keep their value until the next key.
    bool SetKey(ParamID id, TimeValue t, const PB2Value& value);
    /// What an assignment in a script does: asks the parameter's validator, then sets the value. An
    /// index just past the end of a list appends.
    bool SetFromScript(ParamID id, TimeValue t, const PB2Value& value, int index = 0);

    /// The length of a list; 0 for anything else.
    int Count(ParamID id) const;
    /// New entries are zero or null.
    bool SetCount(ParamID id, int count);
    bool Append(ParamID id, const PB2Value& value);
    bool Delete(ParamID id, int start, int count = 1);

    /// The parameter as stored, keys and deleted nodes included. It must exist.
    const Entries& entries(ParamID id) const;
    /// Replaces a parameter whole. The entries must be of its type.
    void setEntries(ParamID id, Entries entries);

    void EnableNotifications(bool on) { notifying_ = on; }
    bool IsNotificationEnabled() const { return notifying_; }
    /// The parameter whose change is being sent; -1 at any other time.
    ParamID LastNotifyParamID() const { return notifiedId_; }

    /// `observer` hears of every change, after the dependents, even while notifications are off.
    [[nodiscard]] Subscription observe(std::function<void(ParamID)> observer) {
        return observers_.add(std::move(observer));
    }

    /// The copy shares the texture maps and lists the same nodes.
    std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const override;

private:
    struct Param {
        Entries entries;
        std::array<std::uint64_t, 2> holdTickets{};  ///< For quiet and for notified changes.
    };

    template <class Value>
    Value get(ParamID id, TimeValue t, int index) const {
        Value value{};
        Interval valid;
        GetValue(id, t, value, valid, index);
        return value;
    }

    bool hasEntry(ParamID id, int index) const;
    bool hasTab(ParamID id) const;
    bool takes(ParamID id, const PB2Value& value) const;
    void change(ParamID id, const std::function<void(Entries&)>& edit);
    void announce(ParamID id, bool toDependents);

    const ParamBlockDesc2& desc_;
    std::vector<Param> params_;
    Observers<ParamID> observers_;
    ParamID notifiedId_ = -1;
    bool notifying_ = true;
};

}  // namespace Host
