#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// The definition of each material of a library by its name: its text from `newmtl` on, as it
/// stood, ending in a line break.
using MaterialDefinitions = std::map<std::string, std::string, std::less<>>;

/// The name under which a face of material `id` is written: its name in `material`, or else
/// `material_ID`, counted from 1.
std::string materialName(const Host::Mtl* material, int id);

/// Every definition of a library; the first of a name holds. Any text is accepted.
MaterialDefinitions parseMaterialLibrary(std::string_view text);

/// The definitions with each picture that a relative path names, as seen from `from`, named by a
/// path relative to `to` instead, so that the same picture is found from there. Absolute paths,
/// and the options before a path, stay as they are written.
MaterialDefinitions relocatePictures(MaterialDefinitions definitions,
                                     const std::filesystem::path& from,
                                     const std::filesystem::path& to);

/// A library of every material that the meshes' faces use, in the order of first use: its
/// definition where there is one, and otherwise a plain grey one.
std::string materialLibrary(std::span<const PlacedMesh> meshes,
                            const MaterialDefinitions& definitions);

}  // namespace Vitrane::Runner
