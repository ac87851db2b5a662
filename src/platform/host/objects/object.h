#pragma once

#include <array>

#include "platform/host/core/class_id.h"
#include "platform/host/core/reference_target.h"

namespace Host {

inline constexpr Class_ID defObjectClassID{0x10, 0};  ///< Anything whose points can be moved.
inline constexpr Class_ID triObjectClassID{9, 0};
inline constexpr Class_ID polyObjectClassID{0x5d21369a, 0};
inline constexpr Class_ID patchObjectClassID{0x1030, 0};

/// What a node shows: the foot of its modifier stack, or a result on its way up.
class Object : public ReferenceTarget {
public:
    /// Channel n is the part with bit n of a `PartID`: topology, geometry, and so on.
    static constexpr int channelCount = 8;
    static constexpr int geometryChannel = 1;

    Object() { validity_.fill(FOREVER); }

    /// The object as it is at `t`: itself, unless it is animated.
    virtual std::shared_ptr<Object> Eval(TimeValue) { return share(*this); }

    virtual bool IsSubClassOf(Class_ID) const { return false; }
    virtual bool CanConvertToType(Class_ID type) const { return IsSubClassOf(type); }
    /// Itself when it is of that type already; null when it cannot be converted.
    virtual std::shared_ptr<Object> ConvertToType(TimeValue, Class_ID type) {
        return IsSubClassOf(type) ? share(*this) : nullptr;
    }

    virtual bool IsShapeObject() const { return false; }
    virtual bool IsParticleSystem() const { return false; }

    /// The times at which all channels hold.
    Interval ObjectValidity() const {
        Interval valid = FOREVER;
        for (const Interval& channel : validity_) valid &= channel;
        return valid;
    }
    /// Narrows the times at which a channel holds.
    void UpdateValidity(int channel, const Interval& valid) { validity_[channel] &= valid; }

private:
    std::array<Interval, channelCount> validity_;
};

/// What flows up a modifier stack. A modifier may change the object, or put another in its place.
struct ObjectState {
    std::shared_ptr<Object> obj;
};

/// An object that marks a place and has no geometry.
class DummyObject final : public Object {
public:
    std::shared_ptr<ReferenceTarget> Clone(RemapDir&) const override {
        return std::make_shared<DummyObject>();
    }
};

}  // namespace Host
