#pragma once

#include <optional>

#include "engine/bridge/host_bridge.h"
#include "platform/windows/window.h"

namespace Vitrane::VNShatter {

/// The part of the Lattice rollout that depends on the fragment type: three toolbars, and under
/// them the controls of the chosen type alone, in a rollout that is as tall as they need.
class TypeLayout {
public:
    /// Fills the toolbars. The dialog must still be as its template made it.
    explicit TypeLayout(Win::Dialog& dialog);

    /// Arranges the dialog for the types that `read` gives. The button of a chosen type shows
    /// pressed and cannot be pressed again. A type without a layout shows no controls of its own.
    void ApplyLayout(const ParamReader& read) const;

private:
    void resize(int extraHeight) const;

    Win::Dialog& dialog_;
    Win::Rect templateRect_;
    Win::Rect templateGroupRect_;
};

struct TypeChoice {
    Param param;
    int value;
};

/// What a toolbar button chooses; nothing for any other control.
std::optional<TypeChoice> typeChosenBy(int controlId);

}  // namespace Vitrane::VNShatter
