#pragma once

#include <string>

namespace Vitrane::Runner {

/// The host's status line on standard error: redrawn in place on a terminal, else one line for
/// each new text.
class StatusLine {
public:
    StatusLine();
    /// Leaves the last text standing, so that other output starts on a line of its own.
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void show(const std::string& text);

private:
    bool onTerminal_;
    std::string shown_;
};

}  // namespace Vitrane::Runner
