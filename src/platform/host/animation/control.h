#pragma once

#include "platform/host/animation/track.h"
#include "platform/host/core/reference_target.h"

namespace Host {

enum GetSetMethod {
    CTRL_ABSOLUTE,  ///< The value replaces the given matrix.
    CTRL_RELATIVE,  ///< The value is applied before the given matrix.
};

/// A change of a transform. `parent` leads from the controller's space to the world; `axis` is the
/// world-space frame in which the change is meant. Turning and scaling pivot on that frame's
/// origin, or with `localOrigin` on the transform's own.
class SetXFormPacket {
public:
    static SetXFormPacket Set(const Matrix3& value);
    static SetXFormPacket Move(Point3 offset, const Matrix3& parent = {}, const Matrix3& axis = {});
    static SetXFormPacket Rotate(Quat rotation, bool localOrigin = true, const Matrix3& parent = {},
                                 const Matrix3& axis = {});
    static SetXFormPacket Scale(Point3 factors, bool localOrigin = true, const Matrix3& parent = {},
                                const Matrix3& axis = {});

    Matrix3 appliedTo(const Matrix3& value) const;

private:
    enum class Kind { Replace, Follow, FollowInPlace };

    SetXFormPacket(Kind kind, const Matrix3& matrix) : kind_(kind), matrix_(matrix) {}
    static SetXFormPacket inFrame(const Matrix3& change, bool localOrigin, const Matrix3& frame);

    Kind kind_;
    Matrix3 matrix_;
};

/// A transform that can be keyed. Changes are undoable and sent to the dependents.
class Control final : public ReferenceTarget {
public:
    explicit Control(Track<Matrix3> track = {}) : track_(std::move(track)) {}

    /// Narrows `valid` to the times at which the value holds.
    void GetValue(TimeValue t, Matrix3& value, Interval& valid,
                  GetSetMethod method = CTRL_ABSOLUTE) const;
    Matrix3 GetValue(TimeValue t) const;

    /// Changes the value, or the key at `t` once there are keys.
    void SetValue(TimeValue t, const SetXFormPacket& packet);
    void SetKey(TimeValue t, const Matrix3& value);

    const Track<Matrix3>& track() const { return track_; }
    /// Replaces the value and all keys.
    void setTrack(Track<Matrix3> track);

    std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const override;

private:
    Track<Matrix3> track_;
    std::uint64_t holdTicket_ = 0;
};

/// At the identity, without keys.
std::shared_ptr<Control> NewDefaultMatrix3Controller();

}  // namespace Host
