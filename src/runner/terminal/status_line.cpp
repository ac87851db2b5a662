#include "runner/terminal/status_line.h"

#include <algorithm>
#include <iostream>

#include <unistd.h>

namespace Vitrane::Runner {
namespace {

constexpr auto eraseLine = "\r\033[K";
// A wrapped line could not be erased, so the terminal is told to cut it off.
constexpr auto wrapOff = "\033[?7l";
constexpr auto wrapOn = "\033[?7h";

/// How long a log waits for a new line while only the percentage moves.
constexpr std::chrono::seconds logInterval{5};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// `text` without the numbers that end in a percent sign, and the space after each.
std::string withoutPercentages(const std::string& text) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        const auto number = std::find_if(text.begin() + start, text.end(), isDigit) - text.begin();
        auto end = number;
        while (end < std::ssize(text) && (isDigit(text[end]) || text[end] == '.')) ++end;
        const bool percentage = end < std::ssize(text) && text[end] == '%';
        kept.append(text, start, number - start);
        if (!percentage) kept.append(text, number, end - number);
        if (percentage) ++end;
        if (percentage && end < std::ssize(text) && text[end] == ' ') ++end;
        start = end;
    }
    return kept;
}

}  // namespace

StatusLine::StatusLine() : onTerminal_(isatty(STDERR_FILENO)) {}

StatusLine::~StatusLine() {
    if (onTerminal_ && !shown_.empty()) std::cerr << '\n';
}

void StatusLine::show(const std::string& text) {
    if (text == shown_) return;
    if (onTerminal_) {
        draw(text);
        shown_ = text;
    } else if (!text.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (withoutPercentages(text) != withoutPercentages(written_) ||
            now - writtenAt_ >= logInterval) {
            std::cerr << text + '\n';
            written_ = text;
            writtenAt_ = now;
        }
        shown_ = text;
    }
}

void StatusLine::note(const std::string& text) {
    if (!onTerminal_) {
        std::cerr << text + '\n';
        return;
    }
    draw(text);
    std::cerr << '\n';
    if (!shown_.empty()) draw(shown_);
}

void StatusLine::draw(const std::string& text) {
    std::cerr << eraseLine + (wrapOff + text) + wrapOn;
}

}  // namespace Vitrane::Runner
