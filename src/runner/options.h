#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/maths/point3.h"

namespace Vitrane::Runner {

/// The modifier's sub-object level at which no gizmo is active.
constexpr int objectLevel = 0;

/// One `--set NAME=VALUE`. Only the modifier knows whether the two make sense.
struct Setting {
    std::string name;
    std::string value;
};

/// One `--gizmo`: scaled and turned about its own origin, then moved.
struct GizmoEdit {
    int level = objectLevel;
    Host::Point3 move;
    Host::Point3 degrees;  ///< About X, then Y, then Z.
    Host::Point3 scale{1, 1, 1};
};

/// The command line. An empty path stands for an option that was not given.
struct Options {
    std::filesystem::path input, load;
    std::filesystem::path output, save, view, panel;

    std::vector<Setting> settings;
    std::vector<GizmoEdit> gizmos;
    std::filesystem::path points, map;
    std::vector<std::filesystem::path> sources;

    bool list = false;
    bool version = false;
    bool explode = false;
    bool snapshot = false;
    int level = objectLevel;
    std::optional<float> scale;
    std::optional<int> threads;
};

/// The files that the run is to write.
std::vector<std::filesystem::path> outputPaths(const Options& options);

/// Empty when the command line asked for help, which has then been printed. Throws `InputError`.
std::optional<Options> parseOptions(int argc, const char* const* argv);

}  // namespace Vitrane::Runner
