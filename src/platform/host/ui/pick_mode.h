#pragma once

namespace Host {

class INode;

/// A click of the left mouse button in a viewport.
struct ViewportClick {
    INode* closestHit = nullptr;  ///< Null for a click on empty space.
};

class PickNodeCallback {
public:
    virtual ~PickNodeCallback() = default;
    /// Whether the node may be picked.
    virtual bool Filter(INode& node) = 0;
};

/// The node that the click hit, if it passes the filter; else null.
inline INode* PickNode(const ViewportClick& click, PickNodeCallback& filter) {
    return click.closestHit && filter.Filter(*click.closestHit) ? click.closestHit : nullptr;
}

/// Takes over the clicks in the viewports, to let the artist point at nodes.
class PickModeCallback {
public:
    virtual ~PickModeCallback() = default;

    virtual void EnterMode() = 0;
    virtual void ExitMode() = 0;

    /// Whether the click is on something that can be picked. Any other click is ignored.
    virtual bool HitTest(const ViewportClick& click) = 0;
    /// Each answers true to end the mode.
    virtual bool Pick(const ViewportClick& click) = 0;
    virtual bool RightClick() = 0;
    /// When false, the first pick ends the mode whatever `Pick` answers.
    virtual bool AllowsRepeatedPicks() const = 0;
};

}  // namespace Host
