/*
 * Calls published functions by name and registers static interfaces with their class.
 */
#include "platform/host/plugins/publishing.h"

#include <algorithm>

#include "platform/host/plugins/class_desc.h"
#include "platform/host/scene/interface.h"

namespace Host {

OutOfRangeException::OutOfRangeException()
    : std::out_of_range("Argument index out of bounds, passed into a MaxSDK::Array::operator[]") {}

// Translates the exact name to an id and dispatches it. An unknown name and any status but
// `FPS_OK` end in the same exception; the `||` keeps `found` from being dereferenced when nothing
// matched.
FPValue FPInterface::Invoke(std::string_view function, std::vector<FPValue> arguments) {
    const FPInterfaceDesc& desc = GetDesc();
    const auto found = std::ranges::find(desc.functions, function, &FPFunctionDef::name);
    FPValue result;
    if (found == desc.functions.end() ||
        _dispatch_fn(found->id, GetCOREInterface()->GetTime(), result,
                     FPParams(std::move(arguments))) != FPS_OK) {
        throw MAXException(std::string(desc.internalName) + " has no function " +
                           std::string(function) + ".");
    }
    return result;
}

FPStaticInterface::FPStaticInterface(ClassDesc2& classDesc, FPInterfaceDesc desc)
    : desc_(std::move(desc)) {
    // The class keeps this address, which is why the interface cannot be copied.
    classDesc.interfaces_.push_back(this);
}

}  // namespace Host
