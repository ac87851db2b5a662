#include "runner/files/output_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/errors.h"
#include "runner/files/standard_stream.h"

namespace Vitrane::Runner {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& file, int error = errno) {
    throw InputError(file, std::strerror(error));
}

/// The regular file, existing or not, that writing to `file` replaces: links stay links. Empty for
/// a device, a pipe or a stream that the process already has open, such as /dev/stdout.
std::optional<fs::path> replacedFile(const fs::path& file) {
    if (namesStandardStream(file)) return std::nullopt;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error && error != std::errc::no_such_file_or_directory) fail(file, error.value());
    if (fs::is_directory(status)) fail(file, EISDIR);
    if (fs::exists(status) && access(file.c_str(), W_OK) != 0) fail(file);
    if (fs::exists(status) && !fs::is_regular_file(status)) return std::nullopt;

    for (fs::path target = fs::absolute(file);;) {
        const fs::path folder = fs::canonical(target.parent_path(), error);
        if (error) fail(file, error.value());
        if (folder.native().starts_with("/proc/")) return std::nullopt;
        if (!fs::is_symlink(target, error)) return folder / target.filename();
        target = folder / fs::read_symlink(target);
    }
}

/// Those of the file that is replaced, or else those of any new file.
mode_t permissionsFor(const fs::path& target) {
    if (struct stat old; stat(target.c_str(), &old) == 0) return old.st_mode & ACCESSPERMS;
    const mode_t mask = umask(0);
    umask(mask);
    return DEFFILEMODE & ~mask;
}

// Ctrl-C may reach another thread, or come just before a call that blocks. So the reader of a pipe
// is waited for in short spells.
constexpr int spellMilliseconds = 20;

bool isStandardOutput(const fs::path& file) {
    struct stat named, output;
    return stat(file.c_str(), &named) == 0 && fstat(standardOutput(), &output) == 0 &&
           named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

/// Negative on failure.
int openDirectly(const fs::path& file) {
    if (namesStandardStream(file)) return openStandardOutput();
    // Opened anew, a file would have a position of its own, and the report would overwrite it.
    if (isStandardOutput(file) && !fs::is_fifo(file)) return openStandardOutput();
    for (const bool isPipe = fs::is_fifo(file);; poll(nullptr, 0, spellMilliseconds)) {
        throwIfInterrupted();
        const int descriptor = open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
        if (descriptor >= 0 || !isPipe || errno != ENXIO) return descriptor;
    }
}

}  // namespace

class OutputFiles::File {
public:
    explicit File(const fs::path& name) : name_(name), target_(replacedFile(name)) {
        if (target_) {
            staged_ = target_->parent_path() / ".vitrane-XXXXXX";
            descriptor_ = mkstemp(staged_.data());
        } else {
            descriptor_ = openDirectly(name);
        }
        if (descriptor_ < 0) fail(name_);
        // Not every file system has permissions, and the file is no worse without them.
        if (target_) fchmod(descriptor_, permissionsFor(*target_));
    }

    ~File() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!staged_.empty()) unlink(staged_.c_str());
    }

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            throwIfInterrupted();
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written >= 0) {
                bytes.remove_prefix(written);
                startWriteBack(written);
            } else if (errno == EAGAIN || errno == EINTR) {
                pollfd room{.fd = descriptor_, .events = POLLOUT};
                poll(&room, 1, spellMilliseconds);
            } else {
                fail(name_);
            }
        }
    }

    // A full disk may show no earlier than here.
    void close() {
        if (target_ && fsync(descriptor_) != 0) fail(name_);
        if (::close(std::exchange(descriptor_, -1)) != 0) fail(name_);
    }

    void putInPlace() {
        if (target_ && rename(staged_.c_str(), target_->c_str()) != 0) fail(name_);
        staged_.clear();
    }

private:
    /// Hands what is written of a file to be replaced to the disk in the background, so that little
    /// is left for `close` to wait for. Where the system cannot, `close` just waits for more.
    void startWriteBack(std::size_t written) {
        constexpr off_t step = off_t{1} << 20;
        writtenBytes_ += static_cast<off_t>(written);
        if (!target_ || writtenBytes_ - handedBytes_ < step) return;
        sync_file_range(descriptor_, handedBytes_, writtenBytes_ - handedBytes_,
                        SYNC_FILE_RANGE_WRITE);
        handedBytes_ = writtenBytes_;
    }

    fs::path name_;
    std::optional<fs::path> target_;
    std::string staged_;
    int descriptor_ = -1;
    off_t writtenBytes_ = 0;
    off_t handedBytes_ = 0;
};

OutputFiles::OutputFiles() = default;
OutputFiles::~OutputFiles() = default;

bool OutputFiles::replacesFile(const fs::path& file) {
    return replacedFile(file).has_value();
}

void OutputFiles::checkWritable(std::span<const fs::path> files) {
    OutputFiles trial;
    std::set<fs::path> targets;
    for (const fs::path& file : files) {
        const std::optional<fs::path> target =
            namesStandardStream(file) ? file : replacedFile(file);
        if (!target) continue;
        if (!targets.insert(*target).second) throw InputError(file, "named for two outputs");
        if (namesStandardStream(file)) continue;
        trial.open(file);
    }
}

ByteSink OutputFiles::open(const fs::path& file) {
    return [&opened = files_.emplace_back(file)](std::string_view bytes) { opened.write(bytes); };
}

void OutputFiles::commit() {
    for (File& file : files_) file.close();
    throwIfInterrupted();
    for (File& file : files_) file.putInPlace();
    files_.clear();
}

}  // namespace Vitrane::Runner
