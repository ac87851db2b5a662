#pragma once

#include "platform/host/mesh/mesh.h"
#include "runner/options.h"

/// What the runner shatters when it is given nothing to shatter.
namespace Vitrane::Runner {

/// A hollow, fluted vase, closed and 100 units tall.
Host::Mesh sampleMesh();

/// Whether the options name neither an input nor a scene.
bool usesSample(const Options& options);

/// Adds what the options leave unsaid about the sample: settings that break it into coloured
/// clusters unless there are others, and a mesh and a picture in `out/` unless outputs are named.
void addSampleDefaults(Options& options);

}  // namespace Vitrane::Runner
