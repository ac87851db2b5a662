#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "scratch_folder.h"

namespace Vitrane::Testing {

struct Outcome {
    int status = -1;  ///< Negative when a signal ended the process.
    std::string out, err;
};

/// A terminal at which nobody sits but the test: what it writes is typed.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        name_ = ptsname(master_);
        // Held open, so that the terminal outlives the programs that use it.
        slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        close(slave_);
        close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& name() const { return name_; }
    void type(std::string_view keys) const {
        EXPECT_EQ(write(master_, keys.data(), keys.size()), std::ssize(keys));
    }
    termios modes() const {
        termios modes{};
        tcgetattr(slave_, &modes);
        return modes;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

/// The built program, running in a folder, in a session of its own: it has no terminal unless it
/// is given one, and so never changes that of whoever runs the tests.
class Process {
public:
    /// `arguments` are words for the shell, which runs the commands of `prelude` first.
    Process(const std::filesystem::path& folder, const std::string& arguments,
            const std::string& prelude = "", const PseudoTerminal* terminal = nullptr,
            const std::filesystem::path& program = VITRANE_PROGRAM) {
        streams_.write("err", "");
        const std::string command = "cd '" + folder.string() + "'\n" + prelude + "\nexec '" +
                                    program.string() + "' " + arguments + " >'" +
                                    (streams_ / "out").string() + "' 2>'" +
                                    (streams_ / "err").string() + "'";
        id_ = fork();
        if (id_ != 0) return;
        setsid();
        // The first terminal that a session opens becomes its own.
        if (terminal) open(terminal->name().c_str(), O_RDWR);
        execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        std::_Exit(EXIT_FAILURE);
    }

    bool hasShown(std::string_view text) const {
        return streams_.read("err").find(text) != std::string::npos;
    }

    /// Whether `ready()` came to hold before the process ended.
    template <class Ready>
    bool waitUntil(Ready ready) const {
        while (isRunning()) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    /// Presses Ctrl-C, or sends another signal, as soon as `ready()`, unless the process ends
    /// first.
    template <class Ready>
    void interruptWhen(Ready ready, int signal = SIGINT) const {
        waitUntil(ready);
        kill(id_, signal);
    }

    void signal(int number) const { kill(id_, number); }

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
