#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/animation/track.h"
#include "platform/host/objects/object.h"
#include "platform/host/scene/mod_context.h"

namespace Host {

class Modifier;
class Scene;

/// A material: a name for each material ID of a mesh's faces, counted from 0.
struct Mtl {
    std::vector<std::string> names;
};

/// A modifier in a node's stack, with its context there.
struct ModApp {
    std::shared_ptr<Modifier> modifier;
    std::shared_ptr<ModContext> context;
};

/// An object placed in the scene, with its stack of modifiers. Changes of the transform and of the
/// stack are undoable.
class INode final : public ReferenceTarget {
public:
    /// A node outside the scene; `Interface::CreateObjectNode` makes one inside.
    explicit INode(std::shared_ptr<Object> object);

    /// False once the node is deleted, until that is undone.
    bool IsInScene() const { return scene_ != nullptr; }
    /// Unique, and rising in the order in which nodes first enter the scene.
    std::uint32_t GetHandle() const { return handle_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name);

    // Placement.

    Matrix3 GetNodeTM(TimeValue t) const;
    /// Sets the transform, or its key at `t` once there are keys.
    void SetNodeTM(TimeValue t, const Matrix3& tm);
    void SetNodeTMKey(TimeValue t, const Matrix3& tm);
    const Track<Matrix3>& nodeTMTrack() const { return tm_; }
    /// Replaces the transform and all its keys.
    void setTMTrack(Track<Matrix3> track);

    /// The object's offset from the node: scaled, turned, then moved.
    Point3 GetObjOffsetPos() const { return offsetPos_; }
    Quat GetObjOffsetRot() const { return offsetRot_; }
    Point3 GetObjOffsetScale() const { return offsetScale_; }
    void SetObjOffsetPos(Point3 position) { offsetPos_ = position; }
    void SetObjOffsetRot(Quat rotation) { offsetRot_ = rotation; }
    void SetObjOffsetScale(Point3 factors) { offsetScale_ = factors; }

    /// From the object's space to the world. This host has no world-space modifiers, so the two are
    /// the same.
    Matrix3 GetObjTMBeforeWSM(TimeValue t) const;
    Matrix3 GetObjTMAfterWSM(TimeValue t) const { return GetObjTMBeforeWSM(t); }

    // Appearance.

    /// May be null.
    const std::shared_ptr<const Mtl>& GetMtl() const { return material_; }
    void SetMtl(std::shared_ptr<const Mtl> material) { material_ = std::move(material); }
    /// Red in the lowest byte, then green and blue.
    static constexpr std::uint32_t defaultWireColor = 0xB4B4B4;
    std::uint32_t GetWireColor() const { return look_.wireColor; }
    void SetWireColor(std::uint32_t color) { look_.wireColor = color; }
    /// Whether vertex colours are shown, whether they are shaded, and of which channel type.
    int GetCVertMode() const { return look_.cVertMode; }
    int GetShadeCVerts() const { return look_.shadeCVerts; }
    int GetVertexColorType() const { return look_.vertexColorType; }
    void SetCVertMode(int on) { look_.cVertMode = on; }
    void SetShadeCVerts(int on) { look_.shadeCVerts = on; }
    void SetVertexColorType(int type) { look_.vertexColorType = type; }
    /// Takes over the wire colour and the vertex-colour display.
    void CopyProperties(const INode& from) { look_ = from.look_; }

    bool Selected() const { return selected_; }

    // The stack.

    /// The object at its foot.
    Object& GetObjectRef() const { return *stack_.object; }
    /// From the foot upwards.
    const std::vector<ModApp>& modifiers() const { return stack_.modifiers; }

    /// Puts a modifier on top. Its context gets the identity and the box of the present result.
    ModContext& AddModifier(std::shared_ptr<Modifier> modifier);
    /// The same with a context of the caller's making.
    ModContext& AddModifier(std::shared_ptr<Modifier> modifier, ModContext context);
    /// Replaces the whole stack with its result at `t`.
    void CollapseStack(TimeValue t);

    /// The result of the stack at `t`, in the object's space; not for changing. An evaluation that
    /// leads back to a node under evaluation, through the nodes that modifiers read, gets that
    /// node's unmodified object.
    ObjectState EvalWorldState(TimeValue t);
    /// Whether there are modifiers that have not been evaluated at `t` since the last change.
    bool needsEvaluation(TimeValue t) const;

    RefResult NotifyRefChanged(const Interval& changed, ReferenceTarget* target, PartID parts,
                               RefMessage message) override;
    /// Copies of a node lie outside the scene, and have copies of its contexts. A clone has its own
    /// object and modifiers; an instance shares them.
    std::shared_ptr<ReferenceTarget> Clone(RemapDir& remap) const override;
    std::shared_ptr<INode> Instance() const;

private:
    friend class Interface;
    friend class Scene;

    struct Stack {
        std::shared_ptr<Object> object;
        std::vector<ModApp> modifiers;
    };
    struct Look {
        std::uint32_t wireColor = defaultWireColor;
        int cVertMode = 0;
        int shadeCVerts = 1;
        int vertexColorType = 0;
    };

    void changeStack(Stack stack);
    void setStack(Stack stack);
    std::shared_ptr<INode> copyWith(Stack stack) const;
    void invalidateFrom(std::size_t first, const Interval& changed, PartID parts);
    ObjectState runStack(TimeValue t, Interval& valid);

    Scene* scene_ = nullptr;
    std::uint32_t handle_ = 0;
    std::string name_;
    bool selected_ = false;

    Track<Matrix3> tm_;
    Point3 offsetPos_;
    Quat offsetRot_;
    Point3 offsetScale_{1, 1, 1};

    std::shared_ptr<const Mtl> material_;
    Look look_;

    Stack stack_;
    ObjectState cached_;
    Interval cacheValidity_;
    Interval evaluatedAt_;
    bool evaluating_ = false;
};

}  // namespace Host
