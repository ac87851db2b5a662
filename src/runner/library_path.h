#pragma once

#include <filesystem>
#include <string_view>

namespace Vitrane::Runner {

/// One of the program's libraries, which lie in `lib` beside the program's own folder.
inline std::filesystem::path libraryPath(std::string_view name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" /
           name;
}

}  // namespace Vitrane::Runner
