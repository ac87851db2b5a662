#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/core/class_id.h"
#include "platform/host/maths/interval.h"
#include "platform/host/maths/point3.h"

/// Function publishing: how scripts call into a plug-in.
namespace Host {

class ClassDesc2;
class INode;

/// A failure that a script sees as a runtime error.
class MAXException : public std::runtime_error {
public:
    explicit MAXException(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

/// A function asked for an argument that the script did not give.
class OutOfRangeException : public std::out_of_range {
public:
    OutOfRangeException();
};

/// A script's value. The first alternative is `undefined`.
using FPValue = std::variant<std::monostate, bool, std::string, INode*, std::vector<Point3>,
                             std::vector<INode*>>;

/// The arguments of a call.
class FPParams {
public:
    explicit FPParams(std::vector<FPValue> values) : values_(std::move(values)) {}

    /// An undefined argument gives false, null or an empty value. Throws `OutOfRangeException` for
    /// a missing argument and `MAXException` for one of another type.
    template <class Value>
    Value get(int index) const {
        if (index >= std::ssize(values_)) throw OutOfRangeException();
        if (std::holds_alternative<std::monostate>(values_[index])) return {};
        if (const Value* value = std::get_if<Value>(&values_[index])) return *value;
        throw MAXException("Argument " + std::to_string(index + 1) + " has the wrong type.");
    }

private:
    std::vector<FPValue> values_;
};

using FunctionID = int;

enum class FPType { Bool, String, Node, PointTab, Array };
enum FPStatus { FPS_NO_SUCH_FUNCTION = -1, FPS_OK = 1 };

struct FPParamDef {
    std::string_view name;
    FPType type = FPType::Bool;
};

struct FPFunctionDef {
    FunctionID id = 0;
    std::string_view name;
    std::string_view description;
    int descriptionId = 0;  ///< A string of the library's table, in place of `description`.
    FPType result = FPType::Bool;
    std::vector<FPParamDef> params;
};

struct FPInterfaceDesc {
    Interface_ID id;
    std::string_view internalName;
    std::vector<FPFunctionDef> functions;
};

/// A set of functions that scripts can call.
class FPInterface {
public:
    virtual ~FPInterface() = default;

    virtual const FPInterfaceDesc& GetDesc() const = 0;
    virtual FPStatus _dispatch_fn(FunctionID id, TimeValue t, FPValue& result,
                                  const FPParams& params) = 0;

    /// Calls a function as a script does, at the current time. Throws `MAXException` when the
    /// interface has no such function, and whatever the function throws.
    FPValue Invoke(std::string_view function, std::vector<FPValue> arguments = {});
};

/// An interface that every instance of a class carries, and hands out through `GetInterface`.
using FPMixinInterface = FPInterface;

/// An interface that exists once, and is found through `Interface::GetInterface`.
class FPStaticInterface : public FPInterface {
public:
    /// Registers the interface with the class.
    FPStaticInterface(ClassDesc2& classDesc, FPInterfaceDesc desc);
    FPStaticInterface(const FPStaticInterface&) = delete;
    FPStaticInterface& operator=(const FPStaticInterface&) = delete;

    const FPInterfaceDesc& GetDesc() const final { return desc_; }

private:
    FPInterfaceDesc desc_;
};

}  // namespace Host
