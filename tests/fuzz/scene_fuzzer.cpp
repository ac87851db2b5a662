#include <cstdint>

#include "platform/host/scene/scene_file.h"
#include "support/studio.h"

/// Any text is refused, or gives a scene that can be saved and loaded again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Vitrane::Testing::Studio studio;
    try {
        Host::LoadScene({reinterpret_cast<const char*>(data), size});
    } catch (const Host::SceneFileError&) {
        return 0;
    }
    Host::LoadScene(Host::SaveScene());
    return 0;
}
