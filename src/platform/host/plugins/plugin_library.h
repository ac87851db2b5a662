#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/plugins/class_desc.h"
#include "platform/windows/module.h"

namespace Host {

/// The version that a plug-in must have been built for.
inline constexpr std::uint32_t hostVersion = 0x52083400;

/// A loaded plug-in, whose classes the core interface knows for as long as it lives.
///
/// Besides its entry routine the library exports, with C linkage:
/// - `const char* LibDescription()`
/// - `int LibNumberClasses()`
/// - `Host::ClassDesc2* LibClassDesc(int index)`
/// - `std::uint32_t LibVersion()`
class PluginLibrary {
public:
    /// Throws `std::runtime_error` with the reason when the file is no plug-in for this host.
    explicit PluginLibrary(const std::string& path);
    /// Resets the scene first, since that may hold instances of the library's classes.
    ~PluginLibrary();

    const Win::Module& module() const { return module_; }
    const std::string& description() const { return description_; }
    const std::vector<ClassDesc2*>& classes() const { return classes_; }

private:
    Win::Module module_;
    std::string description_;
    std::vector<ClassDesc2*> classes_;
};

}  // namespace Host
