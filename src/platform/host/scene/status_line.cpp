/*
 * Keeps a stack of prompts over a bottom entry that `PopPrompt` never removes, so there is a top
 * to show even when nothing is pushed.
 */
#include "platform/host/scene/status_line.h"

namespace Host {

void StatusLine::PushPrompt(std::string text) {
    prompts_.push_back(std::move(text));
    showTop();
}

void StatusLine::ReplacePrompt(std::string text) {
    prompts_.back() = std::move(text);
    showTop();
}

void StatusLine::PopPrompt() {
    if (promptDepth() == 0) return;
    prompts_.pop_back();
    showTop();
}

void StatusLine::DisplayTempPrompt(std::string text, int milliseconds) {
    temporary_ = std::move(text);
    temporaryEnd_ = Clock::now() + std::chrono::milliseconds(milliseconds);
    observers_.notify(temporary_);
}

// The clock alone decides when a timed text gives way; observers are not told at that moment.
const std::string& StatusLine::prompt() const {
    return Clock::now() < temporaryEnd_ ? temporary_ : prompts_.back();
}

void StatusLine::clearPrompts() {
    prompts_ = {""};
    temporaryEnd_ = {};
}

void StatusLine::showTop() {
    temporaryEnd_ = {};
    observers_.notify(prompts_.back());
}

}  // namespace Host
