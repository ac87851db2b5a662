#pragma once

#include <filesystem>
#include <functional>
#include <list>
#include <span>
#include <string_view>

#include "runner/terminal/interrupt.h"

namespace Vitrane::Runner {

/// Takes the next bytes of a file.
using ByteSink = std::function<void(std::string_view)>;

/// The files of one run, written all or not at all. Each is staged beside its destination, which
/// stays as it was until `commit`. A device or pipe cannot be replaced and is written directly, and
/// so is standard output, named `-`.
/// Every operation throws `InputError` when the system refuses, and `Cancelled` after Ctrl-C.
class OutputFiles {
public:
    OutputFiles();
    /// Removes whatever was not committed.
    ~OutputFiles();

    /// Whether writing to the file puts a regular file in place, rather than writing to a device,
    /// a pipe or standard output.
    static bool replacesFile(const std::filesystem::path& file);

    /// Fails now, before the work is done, if one of the files cannot be made or is named twice.
    static void checkWritable(std::span<const std::filesystem::path> files);

    /// The sink is good until `commit`.
    ByteSink open(const std::filesystem::path& file);

    /// Once all files are safely on the disk, puts them in place.
    void commit();

private:
    class File;

    CleanUpPending cleanUpPending_;
    std::list<File> files_;
};

}  // namespace Vitrane::Runner
