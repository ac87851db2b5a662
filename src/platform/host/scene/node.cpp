/*
 * Holds a node's transform and modifier stack, and evaluates the stack into an object that it
 * caches with the times for which it is valid. Stack edits go through `changeStack`, which records
 * the old stack for undo; `setStack` then installs the new one and mirrors it in the references.
 * Through these, a change of the object or of a modifier reaches `NotifyRefChanged`, which drops
 * the result and tells the modifiers above. The next `EvalWorldState` runs the stack again.
 */
#include "platform/host/scene/node.h"

#include <algorithm>
#include <cassert>

#include "platform/host/core/hold.h"
#include "platform/host/core/scoped_value.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"

namespace Host {
namespace {

// Modifiers evaluate the nodes they read, and those may read others. A chain this long is no
// artist's work, and must not overflow the call stack.
constexpr int maxEvaluationDepth = 32;
// Counts nested `runStack` calls across all nodes, where `evaluating_` guards just one.
int evaluationDepth = 0;

}  // namespace

INode::INode(std::shared_ptr<Object> object) {
    assert(object);
    setStack({std::move(object)});
}

// The scene's index must lose the old name before it is overwritten. A node outside the scene is
// indexed when it enters.
void INode::SetName(std::string name) {
    if (scene_) scene_->forgetName(name_);
    name_ = std::move(name);
    if (scene_) scene_->indexName(name_);
}

Matrix3 INode::GetNodeTM(TimeValue t) const {
    Interval valid;
    return tm_.at(t, valid);
}

void INode::SetNodeTM(TimeValue t, const Matrix3& tm) {
    Track<Matrix3> track = tm_;
    track.set(t, tm);
    setTMTrack(std::move(track));
}

void INode::SetNodeTMKey(TimeValue t, const Matrix3& tm) {
    Track<Matrix3> track = tm_;
    track.keys[t] = tm;
    setTMTrack(std::move(track));
}

void INode::setTMTrack(Track<Matrix3> track) {
    // Comes before the assignment, while `tm_` still has the old track.
    holdState(tm_, [self = share(*this)](const Track<Matrix3>& state) { self->tm_ = state; });
    tm_ = std::move(track);
}

Matrix3 INode::GetObjTMBeforeWSM(TimeValue t) const {
    // The leftmost factor acts first: with scale 2, no rotation and position (10, 0, 0), the point
    // (1, 0, 0) goes to (2, 0, 0), then (12, 0, 0), then through the node's transform.
    return ScaleMatrix(offsetScale_) * RotationMatrix(offsetRot_) * TransMatrix(offsetPos_) *
           GetNodeTM(t);
}

ModContext& INode::AddModifier(std::shared_ptr<Modifier> modifier) {
    const TimeValue t = GetCOREInterface()->GetTime();
    ModContext context{.tm = Matrix3()};
    // Evaluated before the new modifier joins the stack. The box stays empty when the result gives
    // no mesh.
    if (const auto input = asTriObject(EvalWorldState(t), t))
        context.box = input->GetMesh().getBoundingBox();
    return AddModifier(std::move(modifier), std::move(context));
}

ModContext& INode::AddModifier(std::shared_ptr<Modifier> modifier, ModContext context) {
    assert(modifier);
    Stack stack = stack_;
    stack.modifiers.push_back(
        {std::move(modifier), std::make_shared<ModContext>(std::move(context))});
    changeStack(std::move(stack));
    return *stack_.modifiers.back().context;
}

void INode::CollapseStack(TimeValue t) {
    // Copied, since `changeStack` empties the stack while the closing notices still need the
    // modifiers.
    const std::vector<ModApp> apps = stack_.modifiers;
    // A clone holds at all times, whatever the validity of the result.
    auto result = RemapDir().CloneRef(EvalWorldState(t).obj.get());
    for (int i = 0; i < std::ssize(apps); ++i) apps[i].modifier->NotifyPreCollapse(this, i);
    changeStack({std::move(result)});
    for (int i = 0; i < std::ssize(apps); ++i) apps[i].modifier->NotifyPostCollapse(this, i);
}

void INode::changeStack(Stack stack) {
    holdState(stack_, [self = share(*this)](const Stack& state) {
        self->setStack(state);
        // Contexts that were out of the stack have missed its changes.
        self->invalidateFrom(0, FOREVER, PART_ALL);
    });
    setStack(std::move(stack));
}

// The object is reference 0, and the modifiers follow.
void INode::setStack(Stack stack) {
    stack_ = std::move(stack);
    ReplaceReference(0, stack_.object);
    // Modifier i is reference i + 1. Going from three modifiers to one sets references 0 and 1,
    // and clears 2 and 3.
    int index = 1;
    for (const ModApp& app : stack_.modifiers) ReplaceReference(index++, app.modifier);
    while (index < NumRefs()) ReplaceReference(index++, nullptr);
    invalidateFrom(stack_.modifiers.size(), FOREVER, PART_ALL);
}

// Drops the result, and tells the modifiers from `first` upwards that their input changed.
void INode::invalidateFrom(std::size_t first, const Interval& changed, PartID parts) {
    // The whole result goes, even when `changed` covers only some times or no modifier uses
    // `parts`.
    cached_ = {};
    cacheValidity_ = evaluatedAt_ = NEVER;
    for (std::size_t i = first; i < stack_.modifiers.size(); ++i) {
        const auto& [modifier, context] = stack_.modifiers[i];
        if (const PartID used = parts & modifier->ChannelsUsed())
            modifier->NotifyInputChanged(changed, used, REFMSG_CHANGE, *context);
    }
}

RefResult INode::NotifyRefChanged(const Interval& changed, ReferenceTarget* target, PartID parts,
                                  RefMessage message) {
    if (message != REFMSG_CHANGE) return REF_SUCCEED;
    const std::vector<ModApp>& apps = stack_.modifiers;
    // A modifier applied twice is found at its lower place, so its upper application is notified
    // too. A change at place 1 of 4 notifies 2 and 3.
    const auto source =
        std::ranges::find_if(apps, [&](const ModApp& app) { return app.modifier.get() == target; });
    if (source == apps.end())
        invalidateFrom(0, changed, parts);
    else
        invalidateFrom(source - apps.begin() + 1, changed,
                       parts & source->modifier->ChannelsChanged());
    return REF_SUCCEED;
}

ObjectState INode::EvalWorldState(TimeValue t) {
    if (stack_.modifiers.empty() || evaluating_ || evaluationDepth >= maxEvaluationDepth)
        return {stack_.object->Eval(t)};

    ObjectState state = cached_;
    if (!cacheValidity_.contains(t)) {
        Interval valid = FOREVER;
        state = runStack(t, valid);
        // A single enabled modifier with the default `LocalValidity` empties `valid`, and nothing
        // is cached. With a validity of 0 to 100, a call at 60 reuses the result and one at 120
        // runs the stack.
        cached_ = valid.Empty() ? ObjectState() : state;
        cacheValidity_ = valid;
    }
    // Set even when nothing was cached, so that `needsEvaluation` turns false for this time.
    evaluatedAt_ = {t, t};
    return state;
}

ObjectState INode::runStack(TimeValue t, Interval& valid) {
    const ScopedValue evaluating(evaluating_, true);
    const ScopedValue deeper(evaluationDepth, evaluationDepth + 1);

    ObjectState state{stack_.object->Eval(t)};
    // Modifiers write into the state's object, so the node's own must be copied first.
    if (state.obj == stack_.object) state.obj = RemapDir().CloneRef(state.obj.get());
    // Runs over a copy, which keeps modifiers and contexts alive should one of them change this
    // stack.
    for (const auto& [modifier, context] : std::vector(stack_.modifiers)) {
        if (!modifier->IsEnabled()) continue;
        modifier->evaluate(t, *context, state, this);
        valid &= modifier->LocalValidity(t);
    }
    valid &= state.obj->ObjectValidity();
    return state;
}

bool INode::needsEvaluation(TimeValue t) const {
    return !stack_.modifiers.empty() && !evaluatedAt_.contains(t);
}

std::shared_ptr<ReferenceTarget> INode::Clone(RemapDir& remap) const {
    Stack stack{remap.CloneRef(stack_.object.get()), stack_.modifiers};
    for (ModApp& app : stack.modifiers) app.modifier = remap.CloneRef(app.modifier.get());
    return copyWith(std::move(stack));
}

std::shared_ptr<INode> INode::Instance() const {
    return copyWith(stack_);
}

std::shared_ptr<INode> INode::copyWith(Stack stack) const {
    for (ModApp& app : stack.modifiers)
        app.context = std::make_shared<ModContext>(app.context->Clone());
    const auto copy = std::make_shared<INode>(stack.object);
    // Set directly, as a copy outside the scene needs no undo entry and no indexed name. It takes
    // over neither handle nor selection; `Scene::add` assigns the handle.
    copy->setStack(std::move(stack));
    copy->name_ = name_;
    copy->tm_ = tm_;
    copy->offsetPos_ = offsetPos_;
    copy->offsetRot_ = offsetRot_;
    copy->offsetScale_ = offsetScale_;
    copy->material_ = material_;
    copy->look_ = look_;
    return copy;
}

}  // namespace Host
