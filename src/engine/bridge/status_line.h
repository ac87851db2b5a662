#pragma once

#include <string>

namespace Vitrane::VNShatter {

// The host's status line, on the host's thread only, and its Escape key. A stage makes of them
// the `Progress` of the work that it starts.

void PushPrompt(const std::string& text);
void PopPrompt();
void ReplacePrompt(const std::string& text);
void DisplayTempPrompt(const std::string& text, int milliseconds);

/// Keeps a prompt on the status line until the scope is left, by return or by exception.
class ScopedPrompt {
public:
    explicit ScopedPrompt(const std::string& text) { PushPrompt(text); }
    ~ScopedPrompt() { PopPrompt(); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;
};

/// Forgets earlier presses of Escape. Call it on the host's thread before long work starts.
void ArmEscapeCheck();

/// Whether Escape is down, or was pressed since the last call, while the host is in the foreground.
/// Any thread may ask. A short press is reported to one caller only, who must tell the others.
bool IsEscapePressed();

}  // namespace Vitrane::VNShatter
