/*
 * Sets up a host scene for tests: a tetrahedron whose node carries a modifier that lifts it and
 * records evaluations, input changes and parameter messages. The fixture registers the modifier's
 * class, puts the modifier on the node, and empties the scene before it removes the class again.
 * The modifier and its descriptor depend on each other: the descriptor creates modifiers, and each
 * modifier has its parameter block made by the descriptor. Tests edit parameters through the
 * block, evaluate the node and read the lift from the height of the first vertex.
 */
#pragma once

#include <algorithm>

#include <gmock/gmock.h>

#include "platform/host/animation/control.h"
#include "platform/host/core/hold.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/params/param_block.h"
#include "platform/host/plugins/class_desc.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"

namespace Host {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Point3` for failures to show coordinates.
inline void PrintTo(Point3 p, std::ostream* out) {
    *out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}

namespace Testing {

MATCHER_P(IsNearPoint, expected, "") {
    return Length(arg - expected) < 1e-4f;
}

// Naming the type lets callers pass a braced list such as {0, 0, 2}, from which `IsNearPoint`
// could not deduce its parameter.
inline auto isNear(Point3 expected) {
    return IsNearPointMatcherP<Point3>(expected);
}

/// The corner of the unit cube at the origin, facing outwards.
inline Mesh tetrahedron() {
    // The corners run counterclockwise seen from outside: for {0, 2, 1} the edges (0, 1, 0) and
    // (1, 0, 0) have the cross product (0, 0, -1), which points down and away from the solid.
    // Vertex 0 has to stay at z = 0, because `heightOf` takes its z as the lift.
    return {.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            .faces = {{{0, 2, 1}}, {{0, 1, 3}}, {{0, 3, 2}}, {{1, 2, 3}}}};
}

// Declared ahead because members of `Lift` call it, while its definition needs `Lift` to be
// complete.
ClassDesc2& liftClass();

/// A small modifier: it raises the mesh by `height`, and keeps a record of what it hears. It has
/// one parameter of each type and one gizmo, which can be moved and turned.
class Lift final : public Modifier {
public:
    enum : ParamID { height = 1, steps, on, label, map, sources, points };

    /// Counts what happened to one context.
    struct Tally final : LocalModData {
        int evaluations = 0;
        int inputChanges = 0;

        // The copy keeps the counts reached so far; it does not start from zero.
        std::unique_ptr<LocalModData> Clone() const override {
            return std::make_unique<Tally>(*this);
        }
    };

    Lift() {
        // Slot 1 belongs to the gizmo. `gizmo()` casts whatever is there without a check, so only
        // a `Control` may be put in it.
        ReplaceReference(1, NewDefaultMatrix3Controller());
        liftClass().MakeAutoParamBlocks(*this);
    }

    IParamBlock2& block() const { return *GetParamBlock(); }
    Control& gizmo() const { return *static_cast<Control*>(GetReference(1)); }

    Class_ID ClassID() const override { return liftClass().ClassID(); }
    std::string GetClassName() const override { return "Lift"; }
    void Load() override { loaded = true; }
    Interval LocalValidity(TimeValue) const override { return validity; }
    PartID ChannelsUsed() const override { return PART_TOPO | PART_GEOM; }

    // The new object first makes its own gizmo, block and command modes, then every reference is
    // replaced by its remapped clone. The records `heard`, `validity` and `loaded` are not carried
    // over.
    std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const override {
        const auto clone = std::make_shared<Lift>();
        for (int i = 0; i < NumRefs(); ++i)
            clone->ReplaceReference(i, remap.CloneRef(GetReference(i)));
        return clone;
    }

    void ModifyObject(TimeValue t, ModContext& context, ObjectState& state, INode*) override {
        if (!context.localData) context.localData = std::make_unique<Tally>();
        ++static_cast<Tally&>(*context.localData).evaluations;
        // Only the first source is evaluated, and its result is dropped: it has no effect on the
        // height. An empty table gives null and is skipped.
        if (INode* source = block().GetINode(sources, t, 0)) source->EvalWorldState(t);
        for (Point3& p : asTriObject(state, t)->GetMesh().verts) p.z += block().GetFloat(height, t);
    }

    void NotifyInputChanged(const Interval&, PartID, RefMessage, ModContext& context) override {
        // The tally is made by the first `ModifyObject`, so changes heard before that evaluation
        // are not counted.
        if (context.localData) ++static_cast<Tally&>(*context.localData).inputChanges;
    }

    RefResult NotifyRefChanged(const Interval&, ReferenceTarget* target, PartID,
                               RefMessage message) override {
        // Only changes from the parameter block are recorded, so moving the gizmo adds nothing to
        // `heard`. A change of `label` is recorded like the others but answered with
        // `REF_DONTCARE`.
        if (message != REFMSG_CHANGE || target != GetParamBlock()) return REF_SUCCEED;
        heard.push_back(block().LastNotifyParamID());
        return heard.back() == label ? REF_DONTCARE : REF_SUCCEED;
    }

    int NumSubObjTypes() const override { return 1; }
    void ActivateSubobjSel(int level, XFormModes& modes) override {
        // Other levels leave `modes` as it was. The pointers lead to members, so they hold only as
        // long as this modifier lives.
        if (level == 1) modes = {&move_, &rotate_};
    }
    void Move(TimeValue t, const Matrix3& parent, const Matrix3& axis, Point3 offset,
              bool) override {
        gizmo().SetValue(t, SetXFormPacket::Move(offset, parent, axis));
    }
    void Rotate(TimeValue t, const Matrix3& parent, const Matrix3& axis, Quat rotation,
                bool localOrigin) override {
        gizmo().SetValue(t, SetXFormPacket::Rotate(rotation, localOrigin, parent, axis));
    }

    std::vector<ParamID> heard;
    Interval validity;
    bool loaded = false;

private:
    MoveModBoxCMode move_{*this};
    RotateModBoxCMode rotate_{*this};
};

inline ClassDesc2& liftClass() {
    struct AtLeastOne final : PBAccessor {
        void Get(PB2Value& value, ReferenceTarget*, ParamID) const override {
            // Applied on reading: a `steps` of -4 reads as 1, while the default of 3 stays 3.
            value = std::max(std::get<int>(value), 1);
        }
    };
    struct NotNull final : PBValidator {
        bool Validate(const PB2Value& value, ReferenceTarget*, ParamID, int) const override {
            // The pointer converts to bool, so a null node is turned down.
            return std::get<INode*>(value);
        }
    };
    static struct LiftClass final : ClassDesc2 {
        bool IsPublic() const override { return true; }
        std::shared_ptr<Modifier> Create() override { return std::make_shared<Lift>(); }
        std::string ClassName() const override { return "Lift"; }
        SClass_ID SuperClassID() const override { return OSM_CLASS_ID; }
        Class_ID ClassID() const override { return {7, 7}; }
        std::string Category() const override { return {}; }
        std::string InternalName() const override { return "Lift"; }
        const Win::Module* HInstance() const override { return nullptr; }
    } desc;
    static const AtLeastOne atLeastOne;
    static const NotNull notNull;
    // Built once, on the first call. The accessor and validator are defined before it because the
    // entries take their addresses. With the default `height` of 2, an unedited tetrahedron is
    // raised by 2.
    static ParamBlockDesc2 params(
        desc, {}, {},
        {{.id = Lift::height, .type = ParamType::Float, .defaultNumber = 2, .animatable = true},
         {.id = Lift::steps, .defaultNumber = 3, .animatable = true, .accessor = &atLeastOne},
         {.id = Lift::on, .type = ParamType::Bool, .animatable = true},
         {.id = Lift::label, .type = ParamType::String, .defaultText = "up"},
         {.id = Lift::map, .type = ParamType::Texmap},
         {.id = Lift::sources, .type = ParamType::NodeTab, .validator = &notNull},
         {.id = Lift::points, .type = ParamType::PointTab}});
    return desc;
}

/// A scene of one tetrahedron under a `Lift`.
class HostTest : public testing::Test {
protected:
    HostTest() {
        host.AddClass(liftClass());
        node->AddModifier(lift);
    }
    ~HostTest() override {
        // The scene is emptied while the class is still registered. The host outlives the fixture,
        // so anything left here would reach the next test.
        host.Reset();
        host.DeleteClass(liftClass());
    }

    INode* addTetrahedron() { return host.CreateObjectNode(CreateNewTriObject(tetrahedron())); }

    /// How far the result of a tetrahedron's stack is raised.
    static float heightOf(INode* node, TimeValue t = 0) {
        return asTriObject(node->EvalWorldState(t), t)->GetMesh().verts.front().z;
    }

    static void asOneAction(const std::function<void()>& edits) {
        // All that `edits` changes between `Begin` and `Accept` becomes a single undo step.
        theHold.Begin();
        edits();
        theHold.Accept("Edit");
    }

    // Members are initialised in this order, and it matters: `addTetrahedron` uses `host`, and
    // `block` refers into the object held by `lift`. Giving `lift` another object would leave
    // `block` with the old one.
    Interface& host = *GetCOREInterface();
    INode* node = addTetrahedron();
    std::shared_ptr<Lift> lift = std::make_shared<Lift>();
    IParamBlock2& block = lift->block();
};

}  // namespace Testing
}  // namespace Host
