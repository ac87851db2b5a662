#pragma once

namespace Host {

class Modifier;

enum class Tool { Move, Rotate, NonUniformScale, UniformScale, Squash, Select };

/// A tool, bound to the modifier on whose active gizmo it works.
class CommandMode {
public:
    CommandMode(Tool tool, Modifier& modifier) : tool_(tool), modifier_(modifier) {}

    Tool tool() const { return tool_; }
    Modifier& modifier() const { return modifier_; }

private:
    Tool tool_;
    Modifier& modifier_;
};

template <Tool kind>
struct ModBoxCMode : CommandMode {
    explicit ModBoxCMode(Modifier& modifier) : CommandMode(kind, modifier) {}
};

using MoveModBoxCMode = ModBoxCMode<Tool::Move>;
using RotateModBoxCMode = ModBoxCMode<Tool::Rotate>;
using NUScaleModBoxCMode = ModBoxCMode<Tool::NonUniformScale>;
using UScaleModBoxCMode = ModBoxCMode<Tool::UniformScale>;
using SquashModBoxCMode = ModBoxCMode<Tool::Squash>;
using SelectModBoxCMode = ModBoxCMode<Tool::Select>;

/// The tools that a sub-object level offers; null for those it does not.
struct XFormModes {
    CommandMode* move = nullptr;
    CommandMode* rotate = nullptr;
    CommandMode* nuscale = nullptr;
    CommandMode* uscale = nullptr;
    CommandMode* squash = nullptr;
    CommandMode* select = nullptr;
};

}  // namespace Host
