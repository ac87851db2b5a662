#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace Vitrane::Runner {

/// The number that the whole of `word` spells, whatever the locale. Empty when it spells none, or
/// one that `Number` cannot hold.
template <class Number>
std::optional<Number> parseNumber(std::string_view word) {
    if (word.starts_with('+') && !word.starts_with("+-")) word.remove_prefix(1);
    Number value{};
    const char* const last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

/// Appends the shortest text that reads back as exactly `value`.
template <class Number>
void appendNumber(std::string& text, Number value) {
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

/// `text` with a question mark for each control character, so that it stays on one line.
std::string oneLine(std::string_view text);

/// `word` in quotes for a message, cut short when it is long.
std::string quote(std::string_view word);

}  // namespace Vitrane::Runner
