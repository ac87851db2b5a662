/*
 * Loads a plug-in, checks its exports and version, and keeps its classes registered with the core
 * interface until destruction.
 */
#include "platform/host/plugins/plugin_library.h"

#include <stdexcept>

#include "platform/host/scene/interface.h"

namespace Host {

PluginLibrary::PluginLibrary(const std::string& path) : module_(path) {
    auto* libDescription = module_.GetProcAddress<const char*()>("LibDescription");
    auto* libNumberClasses = module_.GetProcAddress<int()>("LibNumberClasses");
    auto* libClassDesc = module_.GetProcAddress<ClassDesc2*(int)>("LibClassDesc");
    auto* libVersion = module_.GetProcAddress<std::uint32_t()>("LibVersion");
    if (!libDescription || !libNumberClasses || !libClassDesc || !libVersion)
        throw std::runtime_error(path + ": not a plug-in");
    // Checked before the library is asked for its classes.
    if (libVersion() != hostVersion)
        throw std::runtime_error(path + ": built for another version of the host");

    if (const char* description = libDescription()) description_ = description;
    // Null descriptions are skipped, so `classes_` can be shorter than the library's count.
    for (int index = 0; index < libNumberClasses(); ++index)
        if (ClassDesc2* desc = libClassDesc(index)) classes_.push_back(desc);
    // Registration comes last because a constructor that throws runs no destructor to undo it.
    for (ClassDesc2* desc : classes_) GetCOREInterface()->AddClass(*desc);
}

// `module_` is destroyed after this body, so the library is still loaded while its classes are
// removed.
PluginLibrary::~PluginLibrary() {
    GetCOREInterface()->Reset();
    for (ClassDesc2* desc : classes_) GetCOREInterface()->DeleteClass(*desc);
}

}  // namespace Host
