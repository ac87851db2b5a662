#pragma once

#include <span>
#include <string>

#include "runner/files/output_files.h"
#include "runner/files/progress.h"
#include "runner/placed_mesh.h"

namespace Vitrane::Runner {

/// Writes one `o` for each mesh, in world space with lengths divided by `importScale`. Faces keep
/// their order and, under a mirroring transform too, their outside. A face in several smoothing
/// groups is written in the lowest; a material without a name as `material_ID`, counted from 1.
/// Within a mesh, texture coordinates and normals of the same bits are written once and shared.
/// Every number reads back exactly, and the text is the same on any number of threads.
/// A `materialLibrary` that is not empty is named first. `progress` is told how many of the
/// statements are written.
void writeObj(std::span<const PlacedMesh> meshes, float importScale, const ByteSink& sink,
              const std::string& materialLibrary = "", const Progress& progress = {});

}  // namespace Vitrane::Runner
