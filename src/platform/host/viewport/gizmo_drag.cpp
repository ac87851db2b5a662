#include "platform/host/viewport/gizmo_drag.h"

#include <cassert>
#include <stdexcept>
#include <utility>

#include "platform/host/core/hold.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"

namespace Host {
namespace {

// Collects the frame in which a drag works.
struct AxisFinder final : SubObjAxisCallback {
    void Center(Point3 center, int) override { axis.SetTrans(center); }
    void TM(const Matrix3& tm, int) override {
        axis = RotationMatrix(decomp_affine(tm).q) * TransMatrix(tm.GetTrans());
    }

    Matrix3 axis;
};

bool takeUp(Tool tool) {
    Interface& core = *GetCOREInterface();
    return core.SetTool(tool) && !core.GetModContexts(core.GetCommandMode()->modifier()).empty();
}

template <class Amount>
bool dragOnce(Tool tool, void (GizmoDrag::*step)(Amount), Amount amount) {
    if (!takeUp(tool)) return false;
    GizmoDrag drag(tool);
    (drag.*step)(amount);
    drag.release();
    return true;
}

}  // namespace

GizmoDrag::GizmoDrag(Tool tool, RefCoordSys axes)
    : tool_(tool), time_(GetCOREInterface()->GetTime()) {
    if (!takeUp(tool)) throw std::logic_error("there is no gizmo to drag with this tool");
    modifier_ = share(GetCOREInterface()->GetCommandMode()->modifier());

    // A gizmo that several nodes show is grabbed on the first of them.
    const auto [node, context] = GetCOREInterface()->GetModContexts(*modifier_).front();
    parent_ = Inverse(context->tm.value_or(Matrix3())) * node->GetObjTMBeforeWSM(time_);
    AxisFinder finder;
    if (axes == RefCoordSys::Local)
        modifier_->GetSubObjectTMs(finder, time_, node.get(), context.get());
    else
        modifier_->GetSubObjectCenters(finder, time_, node.get(), context.get());
    axis_ = finder.axis;

    modifier_->TransformStart(time_);
    theHold.Begin();
}

GizmoDrag::~GizmoDrag() {
    if (modifier_) cancel();
}

void GizmoDrag::move(Point3 offset) {
    assert(modifier_ && tool_ == Tool::Move);
    modifier_->Move(time_, parent_, axis_, offset, true);
}

void GizmoDrag::rotate(Quat rotation) {
    assert(modifier_ && tool_ == Tool::Rotate);
    modifier_->Rotate(time_, parent_, axis_, rotation, true);
}

void GizmoDrag::scale(Point3 factors) {
    assert(modifier_ && tool_ != Tool::Move && tool_ != Tool::Rotate);
    modifier_->Scale(time_, parent_, axis_, factors, true);
}

// The modifier finishes inside the hold, so that what it then writes is undone with the drag.
void GizmoDrag::release() {
    std::exchange(modifier_, nullptr)->TransformFinish(time_);
    theHold.Accept(tool_ == Tool::Move ? "Move" : tool_ == Tool::Rotate ? "Rotate" : "Scale");
}

void GizmoDrag::cancel() {
    theHold.Cancel();
    std::exchange(modifier_, nullptr)->TransformCancel(time_);
}

bool MoveGizmo(Point3 offset) {
    return dragOnce(Tool::Move, &GizmoDrag::move, offset);
}

bool RotateGizmo(Quat rotation) {
    return dragOnce(Tool::Rotate, &GizmoDrag::rotate, rotation);
}

bool ScaleGizmo(Point3 factors) {
    return dragOnce(Tool::NonUniformScale, &GizmoDrag::scale, factors);
}

}  // namespace Host
