#pragma once

#include <filesystem>
#include <string>

#include "runner/errors.h"

namespace Vitrane::Runner {

/// The whole of a file or pipe; `-` is standard input. Throws `InputError` with the system's
/// reason.
std::string readBytes(const std::filesystem::path& file);

/// Gives a file's bytes to `parse`, and puts the file's name before any `InputError` it throws.
template <class Parse>
auto parseFile(const std::filesystem::path& file, Parse parse) {
    const std::string bytes = readBytes(file);
    try {
        return parse(bytes);
    } catch (const InputError& error) {
        throw InputError(file, error.what());
    }
}

}  // namespace Vitrane::Runner
