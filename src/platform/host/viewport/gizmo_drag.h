#pragma once

#include <memory>

#include "platform/host/maths/interval.h"
#include "platform/host/maths/matrix3.h"
#include "platform/host/viewport/command_modes.h"

namespace Host {

/// The axes along which a drag moves, turns and scales.
enum class RefCoordSys { World, Local };

/// The artist's drag of the edited modifier's active gizmo, from the press of the mouse button to
/// its release. It makes one undo entry. Steps add up, and pivot on the gizmo's own origin.
class GizmoDrag {
public:
    /// Takes up the tool and presses the button. Throws `std::logic_error` when the open level does
    /// not offer the tool, or no node has the modifier.
    explicit GizmoDrag(Tool tool, RefCoordSys axes = RefCoordSys::World);
    /// Cancels a drag that was not released.
    ~GizmoDrag();
    GizmoDrag(const GizmoDrag&) = delete;
    GizmoDrag& operator=(const GizmoDrag&) = delete;

    void move(Point3 offset);
    void rotate(Quat rotation);
    void scale(Point3 factors);

    void release();
    /// Puts the gizmo back and leaves no undo entry.
    void cancel();

private:
    std::shared_ptr<Modifier> modifier_;  ///< Null once the drag is over.
    Tool tool_;
    TimeValue time_;
    Matrix3 parent_;
    Matrix3 axis_;
};

/// Whole drags of one step, along the world's axes. Each is false, and does nothing, when the open
/// level does not offer its tool.
bool MoveGizmo(Point3 offset);
bool RotateGizmo(Quat rotation);
bool ScaleGizmo(Point3 factors);

}  // namespace Host
