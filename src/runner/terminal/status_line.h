#pragma once

#include <chrono>
#include <string>

namespace Vitrane::Runner {

/// The host's status line on standard error. On a terminal it is redrawn in place. Elsewhere, as in
/// a log, a text gets a line of its own when it says something new, not only a new percentage, or
/// when the last line is a few seconds old.
class StatusLine {
public:
    StatusLine();
    /// Leaves the last text standing, so that other output starts on a line of its own.
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void show(const std::string& text);

    /// A line that stays, such as a warning, written above the status line.
    void note(const std::string& text);

private:
    void draw(const std::string& text);

    bool onTerminal_;
    std::string shown_;
    std::string written_;  ///< The last text that got a line, off a terminal.
    std::chrono::steady_clock::time_point writtenAt_;
};

}  // namespace Vitrane::Runner
