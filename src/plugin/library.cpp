/*
 * Connects the plug-in library to the host. The entry routine records the module's handle on
 * process attach, and the string lookups and the class descriptor read that handle from then on.
 * Through the exported functions the host learns that there is one class and fetches its
 * descriptor, whose `Create` builds the modifiers.
 */
#include "plugin/library.h"

#include <utility>

#include "platform/host/plugins/plugin_library.h"
#include "platform/windows/module.h"
#include "plugin/modifier.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace Vitrane::VNShatter {
namespace {

const Win::Module* ownModule = nullptr;

// Looks its texts and handle up on each call and stores nothing, so it may be constructed before
// the handle is known.
class VitraneShatterClassDesc final : public Host::ClassDesc2 {
public:
    bool IsPublic() const override { return true; }
    std::shared_ptr<Host::Modifier> Create() override { return VitraneShatter::create(); }
    std::string ClassName() const override { return GetString(Text::className); }
    Host::SClass_ID SuperClassID() const override { return Host::OSM_CLASS_ID; }
    Host::Class_ID ClassID() const override { return shatterClassId; }
    std::string Category() const override { return GetString(Text::category); }
    std::string InternalName() const override { return "VitraneShatter"; }
    const Win::Module* HInstance() const override { return ownModule; }
};

}  // namespace

Host::ClassDesc2& GetVitraneShatterDesc() {
    // A local static is built on the first call, so it is ready for static objects of other source
    // files whatever their order of initialization.
    static VitraneShatterClassDesc desc;
    return desc;
}

const Win::Module* moduleHandle() {
    return ownModule;
}

std::string GetString(int id) {
    return Win::LoadString(ownModule, id).value_or("");
}

// All that the host sees of the library; `exports.map` hides the rest.
extern "C" {

bool DllMain(Win::Module* module, Win::EntryReason reason, void* /*reserved*/) {
    if (reason != Win::EntryReason::ProcessAttach) return true;
    Win::UseLanguagePackLocale(module);
    ownModule = module;
    Win::DisableThreadLibraryCalls(module);
    static bool controlsInitialized = false;
    if (!std::exchange(controlsInitialized, true)) Win::InitCommonControls();
    return true;
}

const Win::Resources* ModuleResources() {
    return &resources();
}

const char* LibDescription() {
    // Static, because the host gets a bare pointer into it; that pointer holds until the next call
    // assigns the text anew.
    static std::string description;
    description = GetString(Text::libraryDescription);
    return description.c_str();
}

int LibNumberClasses() {
    return 1;
}

Host::ClassDesc2* LibClassDesc(int index) {
    return index == 0 ? &GetVitraneShatterDesc() : nullptr;
}

std::uint32_t LibVersion() {
    return Host::hostVersion;
}

}  // extern "C"

}  // namespace Vitrane::VNShatter
