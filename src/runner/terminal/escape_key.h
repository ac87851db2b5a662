#pragma once

#include <thread>

namespace Vitrane::Runner {

/// While one lives, Escape typed on the controlling terminal cancels the run as Ctrl-C does.
/// Standard input may be a file, so the terminal is opened by itself. Meanwhile it passes each key
/// on at once and does not echo; its modes come back when this ends, or when a second Ctrl-C ends
/// the process. A process in the background leaves the terminal alone.
class EscapeKey {
public:
    EscapeKey();
    ~EscapeKey();
    EscapeKey(const EscapeKey&) = delete;
    EscapeKey& operator=(const EscapeKey&) = delete;

private:
    void read(const std::stop_token& stop) const;

    int terminal_ = -1;
    std::jthread reader_;
};

/// Gives the terminal back the modes it had before an `EscapeKey` changed them. Safe in a signal
/// handler.
void restoreTerminalModes() noexcept;

}  // namespace Vitrane::Runner
