#include "runner/files/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Vitrane::Runner {

std::string readBytes(const std::filesystem::path& file) {
    // More than any mesh that could be shattered, and an end to an endless device.
    constexpr std::size_t mostBytes = std::size_t{1} << 31;

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                 std::fclose);
    if (!stream) throw InputError(file, std::strerror(errno));
    std::string bytes;
    char block[1 << 16];
    while (const std::size_t count = std::fread(block, 1, sizeof block, stream.get())) {
        if (bytes.size() + count > mostBytes) throw InputError(file, "larger than 2 GB");
        bytes.append(block, count);
    }
    if (std::ferror(stream.get())) throw InputError(file, std::strerror(errno));
    return bytes;
}

}  // namespace Vitrane::Runner
