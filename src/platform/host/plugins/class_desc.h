#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/core/class_id.h"

namespace Win {
class Module;
}

namespace Host {

class FPInterface;
class Interface;
class IParamMap2;
class Modifier;
class ParamBlockDesc2;
class ReferenceTarget;

/// Describes a plug-in's modifier class to the host, and makes its instances.
class ClassDesc2 {
public:
    ClassDesc2() = default;
    ClassDesc2(const ClassDesc2&) = delete;
    ClassDesc2& operator=(const ClassDesc2&) = delete;
    virtual ~ClassDesc2() = default;

    /// Whether artists find the class in the modifier list.
    virtual bool IsPublic() const = 0;
    virtual std::shared_ptr<Modifier> Create() = 0;
    virtual std::string ClassName() const = 0;
    virtual SClass_ID SuperClassID() const = 0;
    virtual Class_ID ClassID() const = 0;
    virtual std::string Category() const = 0;
    /// The name that scripts and scene files use.
    virtual std::string InternalName() const = 0;
    /// The library that holds the class's strings and dialogs.
    virtual const Win::Module* HInstance() const = 0;

    /// Gives `owner` a new block for each description, as the reference that the description names.
    void MakeAutoParamBlocks(ReferenceTarget& owner) const;

    /// Puts a rollout for each map of the modifier's blocks into the command panel.
    void BeginEditParams(Interface& host, const Modifier& modifier) const;
    void EndEditParams(Interface& host) const;
    /// Null unless a modifier of this class has that rollout in the command panel.
    IParamMap2* GetParamMap(int mapId) const;

    const std::vector<ParamBlockDesc2*>& paramBlockDescs() const { return paramBlockDescs_; }
    /// The static scripting interface with that id, or null.
    FPInterface* GetInterface(Interface_ID id) const;

private:
    friend class FPStaticInterface;
    friend class ParamBlockDesc2;

    std::vector<ParamBlockDesc2*> paramBlockDescs_;
    std::vector<FPInterface*> interfaces_;
};

}  // namespace Host
