#include "platform/windows/module.h"

#include <algorithm>
#include <stdexcept>

#include <dlfcn.h>

namespace Win {
namespace {

template <class Resource>
const Resource* find(std::span<const Resource> table, int id) {
    const auto found = std::ranges::find(table, id, &Resource::id);
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

// The code stays mapped after closing: the library's worker threads may still be winding down.
Module::Module(const std::string& path)
    : library_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE),
               [](void* library) { dlclose(library); }) {
    if (!library_) throw std::runtime_error(dlerror());
    if (auto* resources = GetProcAddress<const Resources*()>("ModuleResources")) {
        resources_ = *resources();
    }
    if (!enter(EntryReason::ProcessAttach)) {
        throw std::runtime_error(path + ": the entry routine failed");
    }
}

Module::~Module() {
    enter(EntryReason::ProcessDetach);
}

void* Module::findSymbol(const char* name) const {
    return dlsym(library_.get(), name);
}

bool Module::enter(EntryReason reason) {
    auto* entry = GetProcAddress<bool(Module*, EntryReason, void*)>("DllMain");
    return !entry || entry(this, reason, nullptr);
}

std::optional<std::string> LoadString(const Module* module, int id) {
    const StringResource* string = module ? find(module->resources().strings, id) : nullptr;
    if (!string) return std::nullopt;
    return std::string(string->text);
}

const DialogTemplate* LoadDialog(const Module* module, int id) {
    if (!module || !module->resources().dialogs) return nullptr;
    return find(module->resources().dialogs(), id);
}

const Bitmap* LoadBitmap(const Module* module, int id) {
    if (!module || !module->resources().bitmaps) return nullptr;
    return find(module->resources().bitmaps(), id);
}

ImageList loadImages(const Module* module, const ImageStrip& strip) {
    return {module, strip};
}

ImageList loadIconFile(const Module* module, std::string_view prefix) {
    if (!module) return {};
    const std::span<const IconFile> files = module->resources().iconFiles;
    const auto file = std::ranges::find(files, prefix, &IconFile::prefix);
    return file == files.end() ? ImageList() : loadImages(module, file->strip);
}

}  // namespace Win
