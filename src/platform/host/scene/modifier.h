#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host/objects/object.h"
#include "platform/host/params/param_desc.h"
#include "platform/host/scene/mod_context.h"

namespace Host {

class FPInterface;
class INode;
class Interface;
class IParamBlock2;
class ViewExp;
struct XFormModes;

/// A sub-object level as the modifier stack lists it.
struct GenSubObjType {
    std::string name;
    std::string_view iconFilePrefix;  ///< Names an icon file of the modifier's library.
    int iconIndex = 0;                ///< From 1.
};

/// Receives the places of the selected sub-objects, in world space.
class SubObjAxisCallback {
public:
    virtual ~SubObjAxisCallback() = default;
    virtual void Center(Point3 center, int id) = 0;
    virtual void TM(const Matrix3& tm, int id) = 0;
};

/// A step of a modifier stack. One modifier may serve several nodes, with a context for each.
///
/// A scene file keeps a modifier's class and those of its references that are parameter blocks and
/// controllers.
class Modifier : public ReferenceTarget {
public:
    virtual Class_ID ClassID() const = 0;
    virtual SClass_ID SuperClassID() const { return OSM_CLASS_ID; }
    virtual std::string GetClassName() const = 0;
    /// The name of its entry in the stack.
    virtual std::string GetObjectName() const { return GetClassName(); }
    /// The scripting interface with that id, or null.
    virtual FPInterface* GetInterface(Interface_ID) { return nullptr; }

    /// The blocks among the references, by their place and by their id; null when there is none.
    int NumParamBlocks() const;
    IParamBlock2* GetParamBlock(int index = 0) const;
    IParamBlock2* GetParamBlockByID(BlockID id) const;

    /// The animatable parts, which are the references, as the track view lists them.
    int NumSubs() const { return NumRefs(); }
    ReferenceTarget* SubAnim(int index) const { return GetReference(index); }
    virtual std::string SubAnimName(int) const { return {}; }
    /// The reference through which the artist may replace a part, or -1.
    virtual int SubNumToRefNum(int) const { return -1; }

    /// The modifier was read from a scene file, references and all.
    virtual void Load() {}

    // Evaluation.

    /// Changes the state's object, which is the pipeline's own copy. The object comes as it is,
    /// whether or not it is of the `InputType`.
    virtual void ModifyObject(TimeValue t, ModContext& context, ObjectState& state,
                              INode* node) = 0;
    /// The times around `t` at which the host may reuse the result instead of asking again.
    virtual Interval LocalValidity(TimeValue) const { return NEVER; }
    virtual Class_ID InputType() const { return defObjectClassID; }
    /// Changes of other parts of its input are not reported to the modifier.
    virtual PartID ChannelsUsed() const { return PART_ALL; }
    /// No other parts are reported as changed to the modifiers above.
    virtual PartID ChannelsChanged() const { return PART_ALL; }
    /// Something below the modifier changed in the stack of `context`.
    virtual void NotifyInputChanged(const Interval& /*changed*/, PartID, RefMessage,
                                    ModContext& /*context*/) {}
    virtual bool HasUVW(int /*channel*/) const { return false; }
    virtual void SetGenUVW(int /*channel*/, bool /*on*/) {}
    /// Around the collapse of a stack in which the modifier has the place `index`.
    virtual void NotifyPreCollapse(INode*, int /*index*/) {}
    virtual void NotifyPostCollapse(INode*, int /*index*/) {}

    /// A disabled modifier is left out of every evaluation.
    void SetEnabled(bool on);
    bool IsEnabled() const { return !TestAFlag(A_MOD_DISABLED | A_MOD_DISABLED_INVIEWS); }

    /// Runs `proc` over the contexts until it answers false. The contexts of deleted nodes that an
    /// undo could bring back are among them.
    void EnumModContexts(const std::function<bool(ModContext&)>& proc) const;

    /// How often the host has called `ModifyObject`, and the time spent in those calls.
    int evaluationCount() const { return evaluationCount_; }
    std::chrono::duration<double> evaluationTime() const { return evaluationTime_; }

    // Editing. The host opens one modifier at a time.

    virtual void BeginEditParams(Interface&) {}
    virtual void EndEditParams(Interface&) {}
    /// Draws the gizmos of one context; 1 when it drew anything.
    virtual int Display(TimeValue, INode*, ViewExp&, ModContext*) { return 0; }

    /// Type i is sub-object level i + 1; level 0 is the object itself.
    virtual int NumSubObjTypes() const { return 0; }
    virtual const GenSubObjType* GetSubObjType(int) const { return nullptr; }
    /// A level is opened; the modifier fills in the tools that it offers there.
    virtual void ActivateSubobjSel(int /*level*/, XFormModes&) {}
    virtual void GetSubObjectCenters(SubObjAxisCallback&, TimeValue, INode*, ModContext*) {}
    virtual void GetSubObjectTMs(SubObjAxisCallback&, TimeValue, INode*, ModContext*) {}

    // A drag of the active gizmo: the start, any number of steps, then the finish or the cancel.
    // The arguments of a step are those of a `SetXFormPacket`.

    virtual void TransformStart(TimeValue) {}
    virtual void Move(TimeValue, const Matrix3& /*parent*/, const Matrix3& /*axis*/,
                      Point3 /*offset*/, bool /*localOrigin*/) {}
    virtual void Rotate(TimeValue, const Matrix3& /*parent*/, const Matrix3& /*axis*/,
                        Quat /*rotation*/, bool /*localOrigin*/) {}
    virtual void Scale(TimeValue, const Matrix3& /*parent*/, const Matrix3& /*axis*/,
                       Point3 /*factors*/, bool /*localOrigin*/) {}
    virtual void TransformFinish(TimeValue) {}
    virtual void TransformCancel(TimeValue) {}

protected:
    /// For `Clone`: copies what the host keeps of a modifier.
    static void BaseClone(const Modifier& from, Modifier& to);

private:
    friend class INode;
    friend class Interface;

    /// All contexts, oldest node first.
    std::vector<NodeContext> applications() const;
    /// `ModifyObject`, counted and timed.
    void evaluate(TimeValue t, ModContext& context, ObjectState& state, INode* node);

    int evaluationCount_ = 0;
    std::chrono::duration<double> evaluationTime_{};
};

}  // namespace Host
