/*
 * Makes words fit for one-line messages.
 */
#include "runner/text.h"

#include <algorithm>

namespace Vitrane::Runner {

std::string oneLine(std::string_view text) {
    std::string line(text);
    // Unsigned, because bytes of UTF-8 letters may be negative as plain `char` and would be
    // replaced too.
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < ' ' || c == '\x7f'; }, '?');
    return line;
}

std::string quote(std::string_view word) {
    // Counted in bytes, before the quotes and dots.
    constexpr std::size_t longest = 60;
    return '\'' + oneLine(word.substr(0, longest)) + (word.size() > longest ? "...'" : "'");
}

}  // namespace Vitrane::Runner
