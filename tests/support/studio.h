#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/bridge/param_ids.h"
#include "platform/host/animation/control.h"
#include "platform/host/core/hold.h"
#include "platform/host/mesh/mesh.h"
#include "platform/host/params/param_block.h"
#include "platform/host/plugins/plugin_library.h"
#include "platform/host/plugins/publishing.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"

/// Drives the built plug-in from outside, as the host and an artist do:
///
///     Studio studio;
///     Subject box = studio.shatter(mesh, VoronoiType::Random);
///     box.set({{Param::voronoi_irr_num, 20}, {Param::damage_go, 1}});
///     const Host::Mesh pieces = box.evaluate();
///
/// A request that makes no sense, such as a number for a list, throws `std::invalid_argument`.
namespace Vitrane::Testing {

using VNShatter::FragmentType;
using VNShatter::GizmoId;
using VNShatter::Param;
using VNShatter::TetraType;
using VNShatter::VoronoiType;

/// A lattice or a point cloud.
using Fracture = std::variant<TetraType, VoronoiType>;

/// A value for a switch, an integer or a float.
struct Setting {
    Param param;
    double value;
};

using Settings = std::vector<Setting>;

/// A node and the modifier on top of its stack. Copies refer to the same two.
class Subject {
public:
    explicit Subject(Host::INode& node);

    Host::INode& node() const { return *node_; }
    Host::Modifier& modifier() const { return *modifier_; }
    Host::IParamBlock2& params() const { return *modifier_->GetParamBlock(); }
    Host::Control& gizmo(GizmoId gizmo) const;
    Host::FPInterface& script() const;

    /// Opens the modifier in the command panel, unless it is open.
    void edit() const;
    /// Chooses a type and lets an evaluation without fragments fit its defaults.
    void choose(Fracture fracture) const;

    /// At the host's current time, as a reader gets it.
    double get(Param param) const;
    /// Assigns as a script does, outside any undo hold.
    void set(Param param, double value) const;
    void set(const Settings& settings) const;
    void setKey(Param param, Host::TimeValue t, double value) const;
    /// Changes a value as an artist does: one undo entry.
    void enter(Param param, double value) const;
    /// Presses the Reset, Snapshot or Explode button, which reports the press by writing 0.
    void press(Param button) const { enter(button, 0); }

    /// Chooses the Custom cloud and gives it these world-space points.
    void setPoints(std::vector<Host::Point3> points) const;
    /// Chooses the Object cloud and adds a source to it.
    void addSource(Host::INode& source) const;
    /// Sets and enables the clustering's texture map.
    void setMap(const std::shared_ptr<Host::Texmap>& map) const;

    // Whole drags of a gizmo along the world's axes, one undo entry each. They open the modifier
    // and the gizmo's level, and leave both open.
    void move(GizmoId gizmo, Host::Point3 offset) const;
    void rotate(GizmoId gizmo, Host::Point3 degrees) const;
    void scale(GizmoId gizmo, Host::Point3 factors) const;
    void openLevel(GizmoId gizmo) const;

    /// The node's mesh at the host's current time, in the object's space. After an abort this is
    /// the input, and the status line says why.
    Host::Mesh evaluate() const;
    /// The output that a copy of the modifier gives on a copy of the node outside the scene: what
    /// the settings alone make, whatever was edited before.
    Host::Mesh evaluateAnew() const;

private:
    Host::PB2Value valueFor(Param param, double value) const;

    std::shared_ptr<Host::INode> node_;
    std::shared_ptr<Host::Modifier> modifier_;
};

/// An empty scene with the plug-in loaded. There is one host, so make one studio at a time.
class Studio {
public:
    Studio();
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    /// Loaded on first use, for the life of the process.
    static Host::PluginLibrary& library();
    static Host::Interface& host() { return *Host::GetCOREInterface(); }
    /// The parameter that scripts know by that name; "tesselate" is the switch.
    static Param param(std::string_view name);

    Host::INode& addNode(Host::Mesh mesh, std::string name = "Object001");
    /// Puts a new modifier on the node and opens it. Nothing is evaluated yet.
    Subject apply(Host::INode& node);
    /// A new node whose modifier is open, fitted to the type and has Fragment switched on; the next
    /// evaluation cuts.
    Subject shatter(Host::Mesh mesh, Fracture fracture, const Settings& settings = {});

    /// What the status line shows now.
    const std::string& prompt() const { return host().prompt(); }
    /// Every text that the status line has shown since the last call, in order.
    std::vector<std::string> takePrompts() { return std::exchange(prompts_, {}); }
    /// Holds Escape down from the first prompt that contains `text`, once `skip` such prompts have
    /// passed, until no prompt is pushed any more.
    void pressEscapeAt(std::string text, int skip = 0);

private:
    void promptShown(const std::string& text);

    std::vector<std::string> prompts_;
    std::optional<std::string> escapeText_;
    int escapeSkip_ = 0;
    Host::Subscription promptSubscription_;
};

/// The mesh of a node at the host's current time, with positions and normals in world space.
Host::Mesh worldMesh(Host::INode& node);

}  // namespace Vitrane::Testing
