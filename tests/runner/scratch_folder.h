/*
 * Gives a test a folder of its own in the system's temporary directory: the constructor makes it
 * under a unique name and the destructor deletes the whole tree. Files are written, read back and
 * listed by names relative to it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "runner/files/input_file.h"

namespace Vitrane::Testing {

/// A new, empty folder that goes again with all that is in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "vitrane-test-XXXXXX";
        // mkdtemp() fills in the X's inside the string itself, so the pattern must be a writable
        // local. canonical() resolves symbolic links in the path.
        path_ = std::filesystem::canonical(mkdtemp(pattern.data()));
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // A copy would delete the same folder a second time.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, std::string_view bytes) const {
        // The temporary stream closes at the end of this statement, so the file can be read
        // straight afterwards.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return Runner::readBytes(path_ / name); }

    /// The bytes of every file, hidden ones too, by name.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            // Subfolders are skipped, not searched.
            if (entry.is_regular_file()) files[entry.path().filename()] = Runner::readBytes(entry);
        }
        return files;
    }

private:
    std::filesystem::path path_;
};

}  // namespace Vitrane::Testing
