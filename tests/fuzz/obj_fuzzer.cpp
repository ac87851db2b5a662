#include <cstdint>
#include <cstdlib>

#include "runner/errors.h"
#include "runner/files/obj_import.h"

/// Any text is refused, or gives a mesh whose indices all hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vitrane::Runner;
    try {
        const ObjContent content = parseObj({reinterpret_cast<const char*>(data), size});
        Host::Mesh mesh = toMesh(content);
        mesh.checkedNormals();
        if (!mesh.hasValidIndices()) std::abort();
        toObject(content);
    } catch (const InputError&) {
    }
    return 0;
}
