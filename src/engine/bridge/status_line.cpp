/*
 * Forwards prompts to the host's status line and polls Escape so that long work can be cancelled;
 * ArmEscapeCheck has to run before IsEscapePressed can report a press.
 */
#include "engine/bridge/status_line.h"

#include "platform/host/scene/interface.h"
#include "platform/windows/keyboard.h"

namespace Vitrane::VNShatter {
namespace {

Win::ProcessId escapeProcessId = 0;

}  // namespace

void PushPrompt(const std::string& text) {
    Host::GetCOREInterface()->PushPrompt(text);
}

void PopPrompt() {
    Host::GetCOREInterface()->PopPrompt();
}

void ReplacePrompt(const std::string& text) {
    Host::GetCOREInterface()->ReplacePrompt(text);
}

void DisplayTempPrompt(const std::string& text, int milliseconds) {
    Host::GetCOREInterface()->DisplayTempPrompt(text, milliseconds);
}

void ArmEscapeCheck() {
    // The result is dropped on purpose: reading the key clears its "pressed since the last call"
    // bit, so an earlier press does not count.
    Win::GetAsyncKeyState(Win::Key::Escape);
    escapeProcessId = Win::GetCurrentProcessId();
}

bool IsEscapePressed() {
    // The key state is system-wide, so a press counts only while the foreground window belongs to
    // the armed process.
    return Win::GetAsyncKeyState(Win::Key::Escape) &&
           Win::GetWindowThreadProcessId(Win::GetForegroundWindow()) == escapeProcessId;
}

}  // namespace Vitrane::VNShatter
