#include "runner/terminal/status_line.h"

#include <iostream>

#include <unistd.h>

namespace Vitrane::Runner {
namespace {

constexpr auto eraseLine = "\r\033[K";
// A wrapped line could not be erased, so the terminal is told to cut it off.
constexpr auto wrapOff = "\033[?7l";
constexpr auto wrapOn = "\033[?7h";

}  // namespace

StatusLine::StatusLine() : onTerminal_(isatty(STDERR_FILENO)) {}

StatusLine::~StatusLine() {
    if (onTerminal_ && !shown_.empty()) std::cerr << '\n';
}

void StatusLine::show(const std::string& text) {
    if (text == shown_) return;
    if (onTerminal_) {
        std::cerr << eraseLine + (wrapOff + text) + wrapOn;
        shown_ = text;
    } else if (!text.empty()) {
        std::cerr << text + '\n';
        shown_ = text;
    }
}

}  // namespace Vitrane::Runner
