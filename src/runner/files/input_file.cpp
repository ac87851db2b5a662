#include "runner/files/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "runner/files/standard_stream.h"

namespace Vitrane::Runner {

std::string readBytes(const std::filesystem::path& file) {
    // More than any mesh that could be shattered, and an end to an endless device.
    constexpr std::size_t mostBytes = std::size_t{1} << 31;

    const bool isStandard = namesStandardStream(file);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        isStandard ? stdin : std::fopen(file.c_str(), "rb"),
        isStandard ? +[](std::FILE*) { return 0; } : std::fclose);
    if (!stream) throw InputError(file, std::strerror(errno));
    // A regular file is read straight into a string of its size. What a file gains meanwhile, and
    // what a pipe or device gives, comes a block at a time.
    std::string bytes;
    if (struct stat status; fstat(fileno(stream.get()), &status) == 0 && S_ISREG(status.st_mode) &&
                            static_cast<std::size_t>(status.st_size) <= mostBytes) {
        bytes.resize(status.st_size);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream.get()));
    }
    char block[1 << 16];
    while (const std::size_t count = std::fread(block, 1, sizeof block, stream.get())) {
        if (bytes.size() + count > mostBytes) throw InputError(file, "larger than 2 GB");
        bytes.append(block, count);
    }
    if (std::ferror(stream.get())) throw InputError(file, std::strerror(errno));
    return bytes;
}

}  // namespace Vitrane::Runner
