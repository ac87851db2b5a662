#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/host/core/observers.h"

namespace Host {

/// The host's line of text for the artist: a stack of prompts, of which the top one shows.
class StatusLine {
public:
    void PushPrompt(std::string text);
    void ReplacePrompt(std::string text);
    /// Does nothing unless a prompt was pushed.
    void PopPrompt();
    /// Shows a text until the time is up or the prompts change.
    void DisplayTempPrompt(std::string text, int milliseconds);

    /// What the line shows now.
    const std::string& prompt() const;
    /// How many prompts are pushed.
    int promptDepth() const { return static_cast<int>(prompts_.size()) - 1; }

    /// `observer` gets the line's text after each of the four operations.
    [[nodiscard]] Subscription observePrompts(std::function<void(const std::string&)> observer) {
        return observers_.add(std::move(observer));
    }

protected:
    void clearPrompts();

private:
    using Clock = std::chrono::steady_clock;

    void showTop();

    std::vector<std::string> prompts_{""};
    std::string temporary_;
    Clock::time_point temporaryEnd_;
    Observers<const std::string&> observers_;
};

}  // namespace Host
