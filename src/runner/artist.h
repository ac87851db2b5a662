#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/host/params/param_block.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/viewport/graphics_window.h"
#include "runner/options.h"
#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// Works one modifier in the host, step by step. The modifier is open in the command panel for as
/// long as the artist lives, and is evaluated only when `evaluate` says so.
class Artist {
public:
    explicit Artist(std::shared_ptr<Host::Modifier> modifier);
    ~Artist();
    Artist(const Artist&) = delete;
    Artist& operator=(const Artist&) = delete;

    const Host::Modifier& modifier() const { return *modifier_; }

    int getInt(std::string_view parameter) const;
    /// What the modifier reads now, which may be limited to the parameter's range.
    Host::PB2Value get(std::string_view parameter) const;
    void set(std::string_view parameter, const Host::PB2Value& value);

    /// Gives the Custom cloud these points of the world. It must be the chosen cloud.
    void setCustomPoints(std::vector<Host::Point3> points);

    /// Adds a node to the Object cloud's list.
    void pickSource(Host::INode& node);

    void editGizmo(const GizmoEdit& edit);

    /// The result of each node that has the modifier. Throws `GaveUp` or `Cancelled`.
    std::vector<PlacedMesh> evaluate();

    /// What the modifier draws at a sub-object level.
    Host::GraphicsWindow drawing(int level);

    /// Brings all the rollouts up to date, and opens them.
    const Host::Interface& openPanel();

    /// Presses a button that makes nodes, and gives those. Throws `GaveUp` when there are none.
    std::vector<PlacedMesh> press(std::string_view button);

private:
    Host::ParamID idOf(std::string_view parameter) const;

    std::shared_ptr<Host::Modifier> modifier_;
    Host::IParamBlock2& block_;
};

}  // namespace Vitrane::Runner
