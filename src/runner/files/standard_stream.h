#pragma once

#include <filesystem>

namespace Vitrane::Runner {

/// Whether a file's name stands for standard input, or for standard output.
inline bool namesStandardStream(const std::filesystem::path& file) {
    return file == "-";
}

}  // namespace Vitrane::Runner
