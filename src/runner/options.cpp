/*
 * Turns the command line into an `Options`. `parseOptions` has `declareOptions` describe the
 * options to CLI11, with callbacks that parse each text and write it into the one `Options` they
 * share; flags are bound to it directly. A refused text becomes an `InputError` that names the
 * option, and CLI11's own parse errors are turned into one too. `outputPaths` picks the files to
 * write out of the result.
 */
#include "runner/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iostream>
#include <span>
#include <string_view>

#include <CLI/CLI.hpp>

#include "runner/errors.h"
#include "runner/text.h"

namespace Vitrane::Runner {
namespace {

/// The modifier's sub-object levels, by number.
constexpr std::array<std::string_view, 7> levelNames{"object",   "lattice", "mapping", "damage",
                                                     "clusters", "center",  "map"};
constexpr int firstGizmoLevel = objectLevel + 1;
constexpr auto gizmoSyntax = "NAME=X,Y,Z[,RX,RY,RZ[,SX,SY,SZ]]";

std::string levelList(int first) {
    std::string list;
    for (const std::string_view name : std::span(levelNames).subspan(first)) {
        list.append(list.empty() ? "" : ", ").append(name);
    }
    return list;
}

// The search starts at `first`, but the result counts from the start of the table, so `mapping`
// gives 2 whatever `first` is.
int parseLevel(const std::string& option, const std::string& name, int first) {
    const auto found = std::find(levelNames.begin() + first, levelNames.end(), name);
    if (found == levelNames.end()) {
        throw InputError(option + ": " + quote(name) + " is none of " + levelList(first));
    }
    return static_cast<int>(found - levelNames.begin());
}

Setting parseSetting(const std::string& text) {
    // Only the first `=` splits, so `a=b=c` sets `a` to `b=c`; an empty name or value is let
    // through here.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        throw InputError("--set: " + quote(text) + " is not NAME=VALUE");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

GizmoEdit parseGizmo(const std::string& text) {
    const InputError malformed("--gizmo: " + quote(text) + " is not " + gizmoSyntax);
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw malformed;
    GizmoEdit edit{.level = parseLevel("--gizmo", text.substr(0, equals), firstGizmoLevel)};

    // Numbers fill the triples in order: in `lattice=1,2,3,0,0,90` the first three go to `move`,
    // the next three to `degrees`, and `scale` keeps its default of 1.
    const std::array triples{&edit.move, &edit.degrees, &edit.scale};
    int count = 0;
    // `separator` starts on the `=` and then steps from comma to comma; once none is left it is
    // `npos`, and `substr` takes the rest of the text.
    for (auto separator = equals; separator != std::string::npos; ++count) {
        const auto start = separator + 1;
        separator = text.find(',', start);
        const auto number = parseNumber<float>(text.substr(start, separator - start));
        // The count is tested before `triples` is indexed: a tenth number would have 9 / 3 = 3,
        // one past the last triple.
        if (!number || !std::isfinite(*number) || count / 3 == std::ssize(triples)) throw malformed;
        (*triples[count / 3])[count % 3] = *number;
    }
    // Two numbers, or seven, leave a triple half filled; only 3, 6 or 9 pass.
    if (count % 3 != 0) throw malformed;
    return edit;
}

template <class Number>
Number parsePositive(const std::string& option, const std::string& text) {
    const auto number = parseNumber<Number>(text);
    // `isnormal` is false for zero, infinity, NaN and floats too small for full precision, such as
    // 1e-40. Of the whole numbers it refuses zero alone, so the last test is needed for negative
    // ones.
    if (!number || !std::isnormal(*number) || *number < 0) {
        throw InputError(option + ": " + quote(text) + " is not a positive " +
                         (std::is_integral_v<Number> ? "whole number" : "number"));
    }
    return *number;
}

std::filesystem::path parsePath(const std::string& option, const std::string& text) {
    // An empty path in `Options` means that the option was not given, so an empty name would pass
    // for no option at all.
    if (text.empty()) throw InputError(option + ": the file name is empty");
    return text;
}

/// A name without an extension, such as a device's, is taken for OBJ; one that ends in that of
/// another format would get OBJ text under a name that promises something else.
std::filesystem::path parseObjOutput(const std::string& option, const std::string& text) {
    std::filesystem::path path = parsePath(option, text);
    std::string extension = path.extension().string();
    // Folding the case lets `OUT.OBJ` through; `tolower` needs the unsigned value, as a negative
    // char is outside its range.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!extension.empty() && extension != ".obj") {
        throw InputError(option + ": " + quote(text) + ": only OBJ is written");
    }
    return path;
}

void declareOptions(CLI::App& app, Options& options) {
    using Text = const std::string&;
    // The empty `callback_t` stores nothing itself; `each` runs `take` on every text given for the
    // option.
    const auto value = [&](Text name, Text syntax, Text help, std::function<void(Text)> take) {
        return app.add_option(name, CLI::callback_t(), help)->type_name(syntax)->each(take);
    };
    const auto repeatable = [&](Text name, Text syntax, Text help, std::function<void(Text)> take) {
        // Without `take_all`, CLI11 refuses an option of one value that is given twice.
        return value(name, syntax, help + " (repeatable)", take)->take_all();
    };
    const auto file = [&](Text name, Text syntax, Text help, std::filesystem::path& path) {
        // The callback runs after this helper has returned, so it holds its own copy of `name`;
        // `path` stays a reference and must outlive the parse.
        return value(name, syntax, help,
                     [name, &path](Text text) { path = parsePath(name, text); });
    };

    auto* input =
        file("INPUT", "FILE.obj", "The mesh, - for standard input; without one, a built-in sample",
             options.input);
    value("-o,--output", "FILE.obj", "Writes the result as OBJ, - to standard output",
          [&](Text text) { options.output = parseObjOutput("--output", text); });
    repeatable("--set", "NAME=VALUE", "Sets a parameter; switches take 0 or 1",
               [&](Text text) { options.settings.push_back(parseSetting(text)); });
    app.add_flag("--list", options.list,
                 "Prints the parameters: name, type, default, range, label and choices");
    app.add_flag("--version", options.version, "Prints the version that the panel shows");
    repeatable("--gizmo", gizmoSyntax,
               "Moves, turns (degrees) and scales a gizmo from its fitted place: " +
                   levelList(firstGizmoLevel),
               [&](Text text) { options.gizmos.push_back(parseGizmo(text)); });
    auto* points =
        file("--points", "FILE.obj", "Chooses the Custom cloud and gives it the file's vertices",
             options.points);
    repeatable(
        "--source", "FILE.obj",
        "Chooses the Object cloud and picks the file: faces make a mesh, lines a shape, bare "
        "vertices particles",
        [&](Text text) { options.sources.push_back(parsePath("--source", text)); })
        ->excludes(points);
    file("--map", "FILE.png", "Sets and enables the clustering's texture map", options.map);
    app.add_flag("--explode", options.explode, "Presses Explode; the result is the new objects");
    app.add_flag("--snapshot", options.snapshot, "Presses Snapshot; the result is the new object");
    file("--save", "FILE", "Saves the scene: nodes, meshes, parameters, gizmos", options.save);
    file("--load", "FILE", "Loads a scene in place of the input", options.load)->excludes(input);
    auto* view = file("--view", "FILE.png", "Draws the viewport", options.view);
    value("--level", "NAME", "The gizmo level that the viewport shows: " + levelList(objectLevel),
          [&](Text text) { options.level = parseLevel("--level", text, objectLevel); })
        ->needs(view);
    file("--panel", "FILE.png", "Draws the rollouts as they stand", options.panel);
    value("--scale", "F", "Import scale, undone on export; the defaults suit a size of about 100",
          [&](Text text) { options.scale = parsePositive<float>("--scale", text); });
    value("--threads", "N", "Limits the worker threads",
          [&](Text text) { options.threads = parsePositive<int>("--threads", text); });
}

}  // namespace

std::vector<std::filesystem::path> outputPaths(const Options& options) {
    // Files that are read, such as `points` and `map`, are left out; a `-` for standard output
    // stays in the list.
    std::vector paths{options.output, options.save, options.view, options.panel};
    std::erase(paths, std::filesystem::path());
    return paths;
}

std::optional<Options> parseOptions(int argc, const char* const* argv) {
    Options options;
    CLI::App app("Vitrane Shatter breaks a mesh into closed fragments.", "vitrane");
    app.footer(
        "Exit status: 0 done, 1 the modifier gave up, 2 a bad option or file, 3 an internal error, "
        "130 cancelled (129 on a hang-up, 143 on a request to terminate).");
    // The callbacks write into this very `options`, so it must stay in place until `parse` is
    // done.
    declareOptions(app, options);
    try {
        // `CallForHelp` derives from `ParseError`, so its handler has to come first; the other way
        // round, `--help` would end as an `InputError`.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw InputError(error.what());
    }
    return options;
}

}  // namespace Vitrane::Runner
