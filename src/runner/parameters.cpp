/*
 * Reads, checks and lists the modifier's parameters by the descriptions in its parameter block.
 * `parseAssignment` looks a setting's name up with `findParameter` and lets the parameter's type
 * decide how the text is read. `clampNote` compares the value asked for with the one in use, and
 * `choiceFault` checks an integer against the listed choices; both return an empty string when
 * there is nothing to say. `listParameters` prints the block as a table. Nothing is kept between
 * calls.
 */
#include "runner/parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

#include "platform/host/plugins/class_desc.h"
#include "platform/windows/module.h"
#include "runner/errors.h"
#include "runner/text.h"

namespace Vitrane::Runner {
namespace {

using Host::ParamType;

// Fills a column that has nothing to show, such as the range of a parameter without one.
constexpr auto none = "-";

std::string typeName(ParamType type) {
    switch (type) {
        case ParamType::Bool: return "bool";
        case ParamType::Int: return "int";
        case ParamType::Float: return "float";
        case ParamType::String: return "string";
        case ParamType::Texmap: return "texmap";
        case ParamType::NodeTab: return "node[]";
        case ParamType::PointTab: return "point[]";
        case ParamType::BoolTab: return "bool[]";
    }
    return none;
}

std::string numberText(double number, ParamType type) {
    std::string text;
    // Every type but Float is cut to a whole number, so a switch whose default is 1.0 prints as 1.
    if (type == ParamType::Float) {
        appendNumber(text, static_cast<float>(number));
    } else {
        appendNumber(text, static_cast<int>(number));
    }
    return text;
}

std::string defaultText(const Host::ParamDef& parameter) {
    if (parameter.type == ParamType::String) return std::string(parameter.defaultText);
    if (parameter.type == ParamType::Texmap || isTab(parameter.type)) return none;
    return numberText(parameter.defaultNumber, parameter.type);
}

std::string rangeText(const Host::ParamDef& parameter) {
    if (!parameter.range) return none;
    return numberText(parameter.range->low, parameter.type) + ".." +
           numberText(parameter.range->high, parameter.type);
}

Host::PB2Value parseValue(ParamType type, const Setting& setting) {
    const auto refuse = [&](const std::string& wanted) {
        return InputError("--set " + setting.name + ": " + quote(setting.value) + " is not " +
                          wanted);
    };
    switch (type) {
        case ParamType::Bool:
            if (setting.value != "0" && setting.value != "1") throw refuse("0 or 1");
            // A Bool is held as an int, which `clampNote` and `choiceFault` rely on when they look
            // for one.
            return setting.value == "1" ? 1 : 0;
        case ParamType::Int:
            if (const auto number = parseNumber<int>(setting.value)) return *number;
            throw refuse("a whole number of 32 bits");
        case ParamType::Float:
            if (const auto number = parseNumber<float>(setting.value)) {
                // Should infinity or NaN parse as a number, it falls through to the refusal below.
                if (std::isfinite(*number)) return *number;
            }
            throw refuse("a finite number of single precision");
        case ParamType::String: return setting.value;
        default:
            throw InputError("--set " + setting.name +
                             ": not a scalar parameter; see --points, --source and --map");
    }
}

/// The number of letters to insert, delete or replace to turn one word into the other.
int editDistance(std::string_view from, std::string_view to) {
    // `row[j]` is the distance from the letters of `from` read so far to the first `j` of `to`.
    // One row is enough, as each is built from the one before: for `ab` and `b` it goes 0 1, then
    // 1 1, then 2 1, and the answer is 1.
    std::vector<int> row(to.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= from.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const int replaced = diagonal + (from[i - 1] != to[j - 1]);
            // The old `row[j]` has to be saved before the next line overwrites it; it is the
            // diagonal of the next column.
            diagonal = row[j];
            // Replace or keep, delete a letter of `from`, or insert one of `to`, whichever is
            // cheapest.
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row.back();
}

/// The names nearest to a misspelt one, nearest first: those a few letters away, and those that
/// contain it. Ties keep the block's order.
std::vector<std::string_view> closestNames(const Host::ParamBlockDesc2& desc,
                                           std::string_view wanted) {
    constexpr std::size_t most = 3;
    // Longer names may be further off: up to 8 letters allow 2 edits, 12 letters allow 4.
    const int farthest = std::max<int>(2, std::ssize(wanted) / 3);
    using Near = std::pair<int, std::string_view>;
    std::vector<Near> near;
    for (const Host::ParamDef& parameter : desc.params()) {
        const std::string_view name = parameter.name;
        const int distance = editDistance(wanted, name);
        // An empty name is contained in every other, and would make each of them a suggestion.
        const bool contains = !wanted.empty() && name.find(wanted) != std::string_view::npos;
        // A block can hold one name several times, as `findParameter` allows for; it is suggested
        // once.
        if ((distance <= farthest || contains) && !std::ranges::count(near, name, &Near::second)) {
            near.emplace_back(distance, name);
        }
    }
    std::ranges::stable_sort(near, {}, &Near::first);
    std::vector<std::string_view> names;
    for (const auto& [distance, name] : near) {
        // The cut comes after the sort, so that a close name late in the block is not lost.
        if (names.size() < most) names.push_back(name);
    }
    return names;
}

std::string unknownParameter(const Host::ParamBlockDesc2& desc, std::string_view name) {
    std::string message = "--set: there is no parameter " + quote(name) + "; ";
    const std::vector<std::string_view> closest = closestNames(desc, name);
    for (std::size_t index = 0; index < closest.size(); ++index) {
        message.append(index == 0 ? "closest: " : ", ").append(closest[index]);
    }
    return message + (closest.empty() ? "" : "; ") + "see --list";
}

/// The choices of a parameter, each value with its label, e.g. "0 Tetrahedron, 1 Point Cloud".
/// Empty when it has none.
std::string choiceList(const Host::ParamDef& parameter, const std::vector<Choice>& choices) {
    std::string list;
    for (const Choice& choice : choices) {
        if (choice.parameter != parameter.name) continue;
        list.append(list.empty() ? "" : ", ").append(numberText(choice.value, parameter.type));
        if (!choice.label.empty()) list.append(" " + choice.label);
    }
    return list;
}

}  // namespace

const Host::ParamDef& findParameter(const Host::ParamBlockDesc2& desc, std::string_view name) {
    const Host::ParamDef* found = nullptr;
    for (const Host::ParamDef& parameter : desc.params()) {
        // Of several entries with one name, the last that has a control wins; when none has one,
        // the first stays.
        if (parameter.name == name &&
            (!found || parameter.control.kind != Host::ControlKind::None)) {
            found = &parameter;
        }
    }
    if (!found) throw InputError(unknownParameter(desc, name));
    return *found;
}

Assignment parseAssignment(const Host::ParamBlockDesc2& desc, const Setting& setting) {
    const Host::ParamDef& parameter = findParameter(desc, setting.name);
    return {parameter.name, parseValue(parameter.type, setting)};
}

std::string clampNote(const Host::ParamBlockDesc2& desc, const Assignment& assignment,
                      const Host::PB2Value& used) {
    if (used == assignment.value) return {};
    const Host::ParamDef& parameter = findParameter(desc, assignment.parameter);
    const auto text = [&](const Host::PB2Value& value) {
        if (const int* integer = std::get_if<int>(&value))
            return numberText(*integer, parameter.type);
        if (const float* real = std::get_if<float>(&value))
            return numberText(*real, parameter.type);
        return std::string(none);
    };
    // A value of 500 for a range of 0 to 100 gives `NAME=500 is out of 0..100; using 100`; without
    // a range it says `is out of range`.
    return std::string(parameter.name) + '=' + text(assignment.value) + " is out of " +
           (parameter.range ? rangeText(parameter) : "range") + "; using " + text(used);
}

std::string choiceFault(const Host::ParamDef& parameter, const Host::PB2Value& value,
                        const std::vector<Choice>& choices) {
    const int* number = std::get_if<int>(&value);
    const std::string list = choiceList(parameter, choices);
    // A parameter without choices must leave here: `any_of` would find no match, and each of its
    // values would be called a fault.
    if (!number || list.empty()) return {};
    const auto chosen = [&](const Choice& choice) {
        return choice.parameter == parameter.name && choice.value == *number;
    };
    if (std::ranges::any_of(choices, chosen)) return {};
    return std::string(parameter.name) + '=' + numberText(*number, parameter.type) +
           " is none of " + list;
}

void listParameters(const Host::ParamBlockDesc2& desc, const std::vector<Choice>& choices,
                    std::ostream& out) {
    // The label stays out of the padding: it comes last and, with its choices, can be very long.
    constexpr int paddedColumns = 4;
    std::vector<std::array<std::string, paddedColumns + 1>> rows;
    std::array<int, paddedColumns> widths{};
    for (const Host::ParamDef& parameter : desc.params()) {
        // The label comes from the module's string table; an id without a string gives `-`.
        std::string label =
            Win::LoadString(desc.classDesc().HInstance(), parameter.nameId).value_or(none);
        if (const std::string list = choiceList(parameter, choices); !list.empty()) {
            label.append(": " + list);
        }
        rows.push_back({std::string(parameter.name), typeName(parameter.type),
                        defaultText(parameter), rangeText(parameter), label});
        for (int column = 0; column < paddedColumns; ++column) {
            widths[column] = std::max<int>(widths[column], std::ssize(rows.back()[column]));
        }
    }
    for (const auto& row : rows) {
        for (int column = 0; column < paddedColumns; ++column) {
            // `setw` holds for one output only, so it is set for each cell. The 2 keeps the
            // columns apart: a widest name of 10 letters makes the column 12 wide.
            out << std::left << std::setw(widths[column] + 2) << row[column];
        }
        out << row.back() << '\n';
    }
}

}  // namespace Vitrane::Runner
