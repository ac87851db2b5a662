/*
 * Turns edits of a transform into matrices and applies them to a track of keys. In a product the
 * left matrix applies first. SetValue and SetKey edit a copy of the track and hand it to setTrack,
 * which still finds the old one in place to record for undo, then replaces it and notifies the
 * dependents.
 */
#include "platform/host/animation/control.h"

#include "platform/host/core/hold.h"

namespace Host {

SetXFormPacket SetXFormPacket::Set(const Matrix3& value) {
    return {Kind::Replace, value};
}

SetXFormPacket SetXFormPacket::Move(Point3 offset, const Matrix3& parent, const Matrix3& axis) {
    // Under an unrotated parent scaled by 2, a world offset of 10 becomes 5 in the controller's
    // space.
    return {Kind::Follow,
            TransMatrix(Inverse(parent).VectorTransform(axis.VectorTransform(offset)))};
}

SetXFormPacket SetXFormPacket::Rotate(Quat rotation, bool localOrigin, const Matrix3& parent,
                                      const Matrix3& axis) {
    return inFrame(RotationMatrix(rotation), localOrigin, axis * Inverse(parent));
}

SetXFormPacket SetXFormPacket::Scale(Point3 factors, bool localOrigin, const Matrix3& parent,
                                     const Matrix3& axis) {
    return inFrame(ScaleMatrix(factors), localOrigin, axis * Inverse(parent));
}

SetXFormPacket SetXFormPacket::inFrame(const Matrix3& change, bool localOrigin,
                                       const Matrix3& frame) {
    // Goes into the frame, changes, and comes back: scaling by 2 about a frame at x = 10 takes 12
    // to 2, then 4, then 14.
    return {localOrigin ? Kind::FollowInPlace : Kind::Follow, Inverse(frame) * change * frame};
}

Matrix3 SetXFormPacket::appliedTo(const Matrix3& value) const {
    if (kind_ == Kind::Replace) return matrix_;
    Matrix3 result = value * matrix_;
    // Puts the old position back, so that only the axes turn or scale.
    if (kind_ == Kind::FollowInPlace) result.SetTrans(value.GetTrans());
    return result;
}

void Control::GetValue(TimeValue t, Matrix3& value, Interval& valid, GetSetMethod method) const {
    const Matrix3 own = track_.at(t, valid);
    value = method == CTRL_RELATIVE ? own * value : own;
}

Matrix3 Control::GetValue(TimeValue t) const {
    Interval valid;
    return track_.at(t, valid);
}

void Control::SetValue(TimeValue t, const SetXFormPacket& packet) {
    Track<Matrix3> track = track_;
    // Starts from the value at `t`: between keys at 0 and 100, an edit at 50 changes the blended
    // value and stores it as a new key.
    track.set(t, packet.appliedTo(GetValue(t)));
    setTrack(std::move(track));
}

void Control::SetKey(TimeValue t, const Matrix3& value) {
    Track<Matrix3> track = track_;
    track.keys[t] = value;
    setTrack(std::move(track));
}

void Control::setTrack(Track<Matrix3> track) {
    // Later changes in the same hold add no record, as the first already keeps the state to return
    // to.
    if (theHold.firstChange(holdTicket_))
        holdState(track_, [self = share(*this)](const auto& state) { self->setTrack(state); });
    track_ = std::move(track);
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

std::shared_ptr<ReferenceTarget> Control::Clone(RemapDir&) const {
    return std::make_shared<Control>(track_);
}

std::shared_ptr<Control> NewDefaultMatrix3Controller() {
    return std::make_shared<Control>();
}

}  // namespace Host
