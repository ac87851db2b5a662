/*
 * Opens the picture library on the first call and hands out its table of entry points, which later
 * calls reuse.
 */
#include <stdexcept>

#include "platform/windows/module.h"
#include "runner/library_path.h"
#include "runner/pictures/library.h"

namespace Vitrane::Runner {

const PictureLibrary& pictureLibrary() {
    // A static whose initialiser throws is tried again on the next call.
    static const Win::Module module(libraryPath("libvitrane_pictures.so"));
    static const PictureLibrary* const library = [] {
        auto* entry = module.GetProcAddress<const PictureLibrary*()>(pictureLibraryEntry);
        if (!entry) throw std::runtime_error("the picture library offers no pictures");
        return entry();
    }();
    return *library;
}

}  // namespace Vitrane::Runner
