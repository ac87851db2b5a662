#include "runner/files/materials.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "runner/text.h"

namespace Vitrane::Runner {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    const auto start = std::ranges::find_if_not(text, isBlank);
    const auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return start < end ? std::string_view(start, end) : std::string_view();
}

/// The name that a `newmtl` line gives, or none when it is no such line.
std::optional<std::string_view> newName(std::string_view line) {
    constexpr std::string_view keyword = "newmtl";
    line = trimmed(line);
    if (!line.starts_with(keyword) || line.size() == keyword.size() ||
        !isBlank(line[keyword.size()])) {
        return std::nullopt;
    }
    return trimmed(line.substr(keyword.size()));
}

}  // namespace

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
        int last = -1;
        for (const Host::Face& face : mesh.mesh().faces) {
            const int id = face.getMatID();
            if (id == std::exchange(last, id)) continue;
            const std::string name = materialName(material, id);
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
