#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "scratch_folder.h"

namespace Vitrane::Testing {

struct Outcome {
    int status = -1;  ///< Negative when a signal ended the process.
    std::string out, err;
};

/// The built program, running in a folder.
class Process {
public:
    /// `arguments` are words for the shell, which runs the commands of `prelude` first.
    Process(const std::filesystem::path& folder, const std::string& arguments,
            const std::string& prelude = "") {
        streams_.write("err", "");
        const std::string command = "cd '" + folder.string() + "'\n" + prelude + "\nexec '" +
                                    VITRANE_PROGRAM "' " + arguments + " >'" +
                                    (streams_ / "out").string() + "' 2>'" +
                                    (streams_ / "err").string() + "'";
        id_ = fork();
        if (id_ != 0) return;
        execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        std::_Exit(EXIT_FAILURE);
    }

    bool hasShown(std::string_view text) const {
        return streams_.read("err").find(text) != std::string::npos;
    }

    /// Presses Ctrl-C, or sends another signal, as soon as `ready()`, unless the process ends
    /// first.
    template <class Ready>
    void interruptWhen(Ready ready, int signal = SIGINT) const {
        while (isRunning() && !ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(id_, signal);
    }

    Outcome wait() const {
        int status = 0;
        waitpid(id_, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), streams_.read("out"),
                streams_.read("err")};
    }

private:
    bool isRunning() const {
        siginfo_t ended{};
        waitid(P_PID, id_, &ended, WEXITED | WNOHANG | WNOWAIT);
        return ended.si_pid == 0;
    }

    ScratchFolder streams_;
    pid_t id_ = 0;
};

}  // namespace Vitrane::Testing
