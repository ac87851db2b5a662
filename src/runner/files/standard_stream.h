#pragma once

#include <filesystem>

namespace Vitrane::Runner {

/// Whether a file's name stands for standard input, or for standard output.
inline bool namesStandardStream(const std::filesystem::path& file) {
    return file == "-";
}

/// While one lives, standard output is the files' alone: whatever else the process writes there,
/// the modifier's own lines too, goes to standard error instead, so that a file streamed out holds
/// only its own statements.
class StandardOutputForFiles {
public:
    StandardOutputForFiles();
    /// Gives standard output back to everything.
    ~StandardOutputForFiles();
    StandardOutputForFiles(const StandardOutputForFiles&) = delete;
    StandardOutputForFiles& operator=(const StandardOutputForFiles&) = delete;
};

/// Standard output as the process was given it, which the files keep for themselves while a
/// `StandardOutputForFiles` lives.
int standardOutput();

/// A new descriptor of `standardOutput()`; negative on failure.
int openStandardOutput();

}  // namespace Vitrane::Runner
