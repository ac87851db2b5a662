#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

/// The three ways in which a run ends early that are not the program's own fault; each has its
/// exit status.
namespace Vitrane::Runner {

/// A bad option or file. The text names it and gives the reason.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    InputError(const std::filesystem::path& file, const std::string& reason)
        : std::runtime_error(file.string() + ": " + reason) {}
};

/// The modifier gave up. The status line already shows why.
struct GaveUp {};

/// The user pressed Ctrl-C.
struct Cancelled {};

}  // namespace Vitrane::Runner
