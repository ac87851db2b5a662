/*
 * Lets the artist click nodes in a viewport to add them to the Object cloud's list, and decides
 * which nodes may go there. `Filter` and the script validator share one test,
 * `IsValidVoronoiSourceNode`. The first hit in a run of the mode opens an undo hold and `ExitMode`
 * closes it, so all the picks of one run are undone together.
 */
#include "plugin/rollouts/node_picker.h"

#include <algorithm>

#include "platform/host/scene/node.h"
#include "platform/windows/keyboard.h"
#include "plugin/changes/undo_records.h"
#include "plugin/modifier.h"
#include "plugin/parameters.h"
#include "plugin/rollouts/rollout_proc.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {
namespace {

constexpr Host::ParamID listId = idOf(Param::voronoi_object_obj_list);

constexpr Host::Class_ID geometryClasses[] = {Host::defObjectClassID, Host::triObjectClassID,
                                              Host::polyObjectClassID, Host::patchObjectClassID};

Host::Interface& host() {
    return *Host::GetCOREInterface();
}

// Marks the node, sends a test message from the modifier to everything that depends on it, and
// asks whether the node was reached. Listing such a node would make the modifier depend on itself.
bool dependsOn(Host::INode& node, VitraneShatter& modifier) {
    node.BeginDependencyTest();
    modifier.NotifyDependents(Host::FOREVER, 0, Host::REFMSG_TEST_DEPENDENCY);
    return node.EndDependencyTest();
}

bool isListed(const Host::INode& node, const Host::IParamBlock2& block) {
    for (int index = 0; index < block.Count(listId); ++index)
        if (block.GetINode(listId, host().GetTime(), index) == &node) return true;
    return false;
}

bool hasPoints(const Host::Object& object) {
    return object.IsShapeObject() || object.IsParticleSystem() ||
           std::ranges::any_of(geometryClasses,
                               [&](Host::Class_ID type) { return object.CanConvertToType(type); });
}

}  // namespace

// The order matters: `EvalWorldState` runs last, so a node that depends on the modifier is turned
// down before it is evaluated.
bool IsValidVoronoiSourceNode(Host::INode& node, VitraneShatter& modifier) {
    return !dependsOn(node, modifier) && !isListed(node, *modifier.paramBlock()) &&
           hasPoints(*node.EvalWorldState(host().GetTime()).obj);
}

bool VNVoronoiNodeValidator::Validate(const Host::PB2Value& value, Host::ReferenceTarget* owner,
                                      Host::ParamID, int) const {
    Host::INode* const* node = std::get_if<Host::INode*>(&value);
    auto* modifier = dynamic_cast<VitraneShatter*>(owner);
    return node && *node && modifier && IsValidVoronoiSourceNode(**node, *modifier);
}

void VNVoronoiNodePicker::toggle() {
    if (host().GetCurPickMode() == this) return host().ClearPickMode();
    pickArmed_ = true;
    host().SetPickMode(*this);
}

void VNVoronoiNodePicker::EnterMode() {
    pickCount_ = 0;
    showPicking(true);
    modifier_.RefreshObjectList(host().GetTime());
}

void VNVoronoiNodePicker::ExitMode() {
    // Without a hit no hold was opened, so there is nothing to accept and no change to announce.
    if (pickCount_ > 0) {
        Host::theHold.Accept(pickCount_ == 1 ? "Add Object" : "Add Objects");
        modifier_.NotifyDependents(Host::FOREVER, Host::PART_ALL, Host::REFMSG_CHANGE);
    }
    showPicking(false);
}

bool VNVoronoiNodePicker::HitTest(const Host::ViewportClick& click) {
    return Host::PickNode(click, *this);
}

bool VNVoronoiNodePicker::Pick(const Host::ViewportClick& click) {
    const bool wantsMore = pickArmed_ && Win::GetKeyState(Win::Key::Shift);
    if (click.closestHit) {
        // The hold has to be open and the restore record in it before the first `Append`, or undo
        // would miss that node. Later hits only raise the count.
        if (pickCount_++ == 0) {
            Host::theHold.Begin();
            Restore_ObjectChange::hold(modifier_);
        }
        modifier_.paramBlock()->Append(listId, click.closestHit);
    }
    modifier_.RefreshObjectList(host().GetTime());
    return !wantsMore;
}

void VNVoronoiNodePicker::showPicking(bool on) const {
    if (Win::Dialog* rollout = modifier_.rolloutWindow(Rollout::lattice)) {
        setButtonCheck(*rollout, Ctl::pickObject, on);
    }
}

}  // namespace Vitrane::VNShatter
