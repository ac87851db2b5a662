#pragma once

#include <optional>
#include <string>

#include "platform/windows/image_list.h"
#include "platform/windows/resources.h"

namespace Win {

/// Why a library's entry routine is being called.
enum class EntryReason { ProcessAttach, ProcessDetach };

/// A loaded library, and the handle through which its resources are found.
///
/// A library may export, with C linkage:
/// - `const Win::Resources* ModuleResources()`, which takes the place of a resource section;
/// - `bool DllMain(Win::Module*, Win::EntryReason, void* reserved)`, called after its static
///   objects are built and again before it is unloaded.
class Module {
public:
    /// Loads the library and calls its entry routine. Throws `std::runtime_error` with the reason
    /// when the file cannot be loaded or the routine refuses.
    explicit Module(const std::string& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    /// The exported function of that name, or null.
    template <class Function>
    Function* GetProcAddress(const char* name) const {
        return reinterpret_cast<Function*>(findSymbol(name));
    }

    const Resources& resources() const { return resources_; }

private:
    void* findSymbol(const char* name) const;
    bool enter(EntryReason reason);

    std::unique_ptr<void, void (*)(void*)> library_;
    Resources resources_;
};

/// Each gives nothing when the module is null or has no resource of that id.
std::optional<std::string> LoadString(const Module* module, int id);
const DialogTemplate* LoadDialog(const Module* module, int id);
const Bitmap* LoadBitmap(const Module* module, int id);

/// Each looks up no bitmap yet. The list has no images when the module is null or lacks them.
ImageList loadImages(const Module* module, const ImageStrip& strip);
ImageList loadIconFile(const Module* module, std::string_view prefix);

// The requests of an entry routine. This system always grants them: resources come in one language,
// libraries are never told of threads, and the standard controls need no registration.
inline void UseLanguagePackLocale(Module*) {}
inline void DisableThreadLibraryCalls(Module*) {}
inline void InitCommonControls() {}

}  // namespace Win
