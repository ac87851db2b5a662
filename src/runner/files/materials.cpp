/*
 * Reads a material library's text into definitions by name, points the pictures in them at another
 * folder, and writes a library for the materials that meshes use. Definitions are handled as text:
 * apart from `newmtl` lines and picture paths, what a statement says is carried along without
 * being read. The steps share only the `MaterialDefinitions` map, so pictures have to be relocated
 * before the library is written, because the writer copies a definition out just as the map holds
 * it.
 */
#include "runner/files/materials.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "runner/text.h"

namespace Vitrane::Runner {
namespace {

// `\r` counts as blank because lines are cut at `\n` alone, so a line with a Windows line break
// still ends in one.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    const auto start = std::ranges::find_if_not(text, isBlank);
    const auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // In a text of nothing but blanks the forward search stops at the end and the backward one at
    // the beginning. `start` then lies after `end`, and the comparison turns that into an empty
    // view.
    return start < end ? std::string_view(start, end) : std::string_view();
}

/// The name that a `newmtl` line gives, or none when it is no such line.
std::optional<std::string_view> newName(std::string_view line) {
    constexpr std::string_view keyword = "newmtl";
    line = trimmed(line);
    // After the trimming, a blank behind the keyword means that a name follows it, so a name is
    // never empty. `newmtl` alone and a longer word such as `newmtlx` are both refused.
    if (!line.starts_with(keyword) || line.size() == keyword.size() ||
        !isBlank(line[keyword.size()])) {
        return std::nullopt;
    }
    return trimmed(line.substr(keyword.size()));
}

/// The statements whose last argument names a picture.
bool namesPicture(std::string_view keyword) {
    constexpr std::string_view others[] = {"bump", "disp", "decal", "refl", "norm"};
    // The only one of its kind that takes a switch, not a file.
    if (keyword == "map_aat") return false;
    return keyword.starts_with("map_") || std::ranges::count(others, keyword) > 0;
}

/// How many words follow each option of a picture statement; those of the options that take one
/// to three numbers take as many as there are.
int wordsAfter(std::string_view option) {
    constexpr std::string_view oneWord[] = {"-blendu", "-blendv",  "-boost", "-texres", "-clamp",
                                            "-bm",     "-imfchan", "-type",  "-cc"};
    if (option == "-mm") return 2;
    if (option == "-o" || option == "-s" || option == "-t") return 3;
    // 0 also stands for a word that is no known option. `pathStart` then takes it for the start of
    // the path, so a picture's name may begin with a dash.
    return std::ranges::count(oneWord, option) > 0 ? 1 : 0;
}

bool isNumber(std::string_view word) {
    return parseNumber<float>(word).has_value();
}

/// Where the path starts in a picture statement's line, after the keyword and the options; the
/// line's end when it names none.
std::size_t pathStart(std::string_view line) {
    std::size_t at = 0;
    const auto nextWord = [&] {
        while (at < line.size() && isBlank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        return line.substr(start, at - start);
    };
    nextWord();  // The keyword.
    for (;;) {
        const std::size_t before = at;
        const std::string_view word = nextWord();
        if (!word.starts_with('-') || wordsAfter(word) == 0) {
            at = before;
            break;
        }
        const bool numbers = word == "-o" || word == "-s" || word == "-t";
        for (int count = wordsAfter(word); count > 0; --count) {
            const std::size_t last = at;
            // The first word that is no number is handed back. In `map_Kd -s 2 2 wood.png` the
            // third try reads `wood.png`, `at` returns to where it was before that word, and the
            // path starts there.
            if (const std::string_view argument = nextWord(); numbers && !isNumber(argument)) {
                at = last;
                break;
            }
        }
    }
    while (at < line.size() && isBlank(line[at])) ++at;
    return at;
}

std::string relocatedLine(std::string_view line, const std::filesystem::path& from,
                          const std::filesystem::path& to) {
    const std::string_view statement = trimmed(line);
    const std::string_view keyword = statement.substr(0, statement.find_first_of(" \t"));
    if (!namesPicture(keyword)) return std::string(line);
    const std::size_t start = pathStart(line);
    // The path is all that is left up to the last character that is not blank, so a name with
    // spaces stays whole.
    const std::size_t end = line.find_last_not_of(" \t\r") + 1;
    if (start >= end) return std::string(line);
    const std::filesystem::path picture(line.substr(start, end - start));
    if (picture.is_absolute()) return std::string(line);
    const auto folder = [](const std::filesystem::path& path) {
        // Both folders become absolute, since no relative path can be formed between an absolute
        // and a relative one. An empty path stands for the current folder.
        return std::filesystem::absolute(path.empty() ? "." : path).lexically_normal();
    };
    // With `from` as `/w/models`, `to` as `/w/out` and the picture `tex/wood.png`, the full path
    // is `/w/models/tex/wood.png` and the result `../models/tex/wood.png`. This works on the text
    // of the paths alone, so the picture need not exist.
    const std::filesystem::path seen =
        (folder(from) / picture).lexically_normal().lexically_relative(folder(to));
    // Paths with different roots, such as two drives, have no relative path between them.
    if (seen.empty()) return std::string(line);
    // The keyword and options before the path and the blanks or `\r` after it are copied
    // unchanged.
    return std::string(line.substr(0, start)) + seen.generic_string() +
           std::string(line.substr(end));
}

}  // namespace

MaterialDefinitions relocatePictures(MaterialDefinitions definitions,
                                     const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    for (auto& [name, definition] : definitions) {
        std::string text;
        std::string_view rest = definition;
        while (!rest.empty()) {
            // Without another line break `find` gives the largest value, so `min` makes the whole
            // rest the last line.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            text += relocatedLine(rest.substr(0, end), from, to);
            if (end < rest.size()) text += '\n';
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        // `rest` is a view into `definition`, so the new text may replace the old only after the
        // loop.
        definition = std::move(text);
    }
    return definitions;
}

std::string materialName(const Host::Mtl* material, int id) {
    const bool named = material && id < std::ssize(material->names) && !material->names[id].empty();
    return named ? oneLine(material->names[id]) : "material_" + std::to_string(id + 1);
}

MaterialDefinitions parseMaterialLibrary(std::string_view text) {
    MaterialDefinitions definitions;
    std::string* open = nullptr;  // The definition that the lines belong to.
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (const auto name = newName(line)) {
            const auto [entry, isNew] = definitions.try_emplace(std::string(*name));
            // A repeated name leaves no definition open, so its lines are dropped, like those
            // before the first `newmtl`. The pointer stays valid because a `std::map` does not
            // move its entries when others are added.
            open = isNew ? &entry->second : nullptr;
        }
        if (open) open->append(line) += '\n';
    }
    // Blank lines between definitions belong to none.
    for (auto& [name, definition] : definitions) {
        definition.erase(definition.find_last_not_of(" \t\r\n") + 1);
        definition += '\n';
    }
    return definitions;
}

std::string materialLibrary(std::span<const PlacedMesh> meshes,
                            const MaterialDefinitions& definitions) {
    std::string text;
    std::set<std::string> written;
    for (const PlacedMesh& mesh : meshes) {
        const Host::Mtl* material = mesh.material.get();
        // A run of faces with one id is looked up once. `last` starts anew for each mesh, where
        // the same id may stand for another material.
        int last = -1;
        for (const Host::Face& face : mesh.mesh().faces) {
            const int id = face.getMatID();
            if (id == std::exchange(last, id)) continue;
            const std::string name = materialName(material, id);
            // The name decides, not the id: meshes that share a name get one definition between
            // them.
            if (!written.insert(name).second) continue;
            if (!text.empty()) text += '\n';
            const bool named = material && id < std::ssize(material->names);
            const auto definition =
                named ? definitions.find(material->names[id]) : definitions.end();
            text += definition != definitions.end() ? definition->second
                                                    : "newmtl " + name + "\nKd 0.8 0.8 0.8\n";
        }
    }
    return text;
}

}  // namespace Vitrane::Runner
