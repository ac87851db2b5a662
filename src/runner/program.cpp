/*
 * Carries out one run of the command line, from arguments to exit status. runProgram parses the
 * options and hands them to run, which loads the plugin, answers the version and list requests
 * early, and otherwise reads the setup, has shatter do the work and writes the files. Results
 * carries everything between those last two steps. Failures travel as exceptions up to runProgram,
 * where each kind gets its exit status. The report is printed after the files are written.
 */
#include "runner/program.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include "platform/host/plugins/plugin_library.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/scene_file.h"
#include "runner/choices.h"
#include "runner/errors.h"
#include "runner/files/materials.h"
#include "runner/files/obj_writer.h"
#include "runner/files/output_files.h"
#include "runner/files/standard_stream.h"
#include "runner/library_path.h"
#include "runner/pictures/library.h"
#include "runner/sample.h"
#include "runner/setup.h"
#include "runner/terminal/escape_key.h"
#include "runner/terminal/interrupt.h"
#include "runner/terminal/status_line.h"
#include "runner/text.h"
#include "runner/version.h"

namespace Vitrane::Runner {
namespace {

namespace fs = std::filesystem;

/// What a run leaves to be written and printed.
struct Results {
    std::vector<PlacedMesh> meshes;
    Host::GraphicsWindow drawing;
    std::string panelPicture;
    std::string statistics;
    MaterialDefinitions materials;
};

std::string statistics(const Host::Modifier& modifier) {
    std::ostringstream text;
    for (const auto& [label, value] : Host::GetCOREInterface()->statusFields()) {
        // Trailing spaces and colons are cut, so "Pieces : " is printed as "Pieces: ". A label of
        // nothing else becomes empty, as npos + 1 is 0.
        text << label.substr(0, label.find_last_not_of(" :") + 1) << ": " << value << '\n';
    }
    const std::chrono::duration<double, std::milli> time = modifier.evaluationTime();
    text << "evaluated in " << std::llround(time.count()) << " ms\n";
    return text.str();
}

// Applies the setup, evaluates, takes the drawing and the panel's picture if they are wanted, and
// presses the buttons at the end. The drawing and the panel therefore show the state before any
// button.
Results shatter(const Options& options, const Setup& setup, StatusLine& statusLine) {
    const EscapeKey escapeKey;
    const Host::Subscription subscription = Host::GetCOREInterface()->observePrompts(
        [&](const std::string& text) { statusLine.show(text); });

    Artist artist(setup.modifier);
    applySetup(setup, artist, [&](const std::string& note) { statusLine.note(note); });
    // Braced initialisers run in order, so the modifier is evaluated before its statistics are
    // read.
    Results results{.meshes = artist.evaluate(),
                    .statistics = statistics(artist.modifier()),
                    .materials = setup.materials};
    if (!options.view.empty()) results.drawing = artist.drawing(options.level);
    if (!options.panel.empty())
        results.panelPicture = pictureLibrary().panelPicture(artist.openPanel());

    // The buttons come last, and Explode last of all, since it may delete the node.
    if (options.snapshot || options.explode) results.meshes.clear();
    // What the buttons yield replaces the evaluated meshes. With both options the snapshot's
    // meshes come first and those of Explode are added behind them.
    if (options.snapshot) results.meshes = artist.press("damage_opt_snapshot");
    if (options.explode) {
        std::ranges::move(artist.press("explode_go"), std::back_inserter(results.meshes));
    }
    return results;
}

/// The mesh's material library goes beside it, unless the mesh goes to no regular file.
fs::path materialLibraryOf(const fs::path& output) {
    if (output.empty() || !OutputFiles::replacesFile(output)) return {};
    // For out/vase.obj this is out/vase.mtl. An empty path means that no library is written, and
    // callers test for it.
    return fs::path(output).replace_extension(".mtl");
}

// Lists the files before any work is done, for the check and the report. It has to agree with what
// writeFiles opens.
std::vector<fs::path> filesWritten(const Options& options) {
    std::vector<fs::path> files = outputPaths(options);
    if (const fs::path library = materialLibraryOf(options.output); !library.empty()) {
        files.push_back(library);
    }
    return files;
}

void writeFiles(const Options& options, const Results& results, StatusLine& statusLine) {
    constexpr std::int64_t largeFile = std::int64_t{1} << 19;  // Statements.
    OutputFiles files;
    if (!options.output.empty()) {
        const fs::path library = materialLibraryOf(options.output);
        // The mesh file names its library without a folder, since the two lie side by side.
        writeObj(results.meshes, Host::GetCOREInterface()->GetImportScale(),
                 files.open(options.output), library.filename(),
                 fileProgress(statusLine, "Writing", options.output, largeFile));
        if (!library.empty()) {
            files.open(library)(materialLibrary(results.meshes, results.materials));
        }
    }
    // The scene is saved as the buttons left it.
    if (!options.save.empty()) files.open(options.save)(Host::SaveScene());
    if (!options.view.empty()) {
        files.open(options.view)(pictureLibrary().viewportPicture(results.meshes, results.drawing));
    }
    if (!options.panel.empty()) files.open(options.panel)(results.panelPicture);
    // Reached only if no writer above has thrown.
    files.commit();
}

// Takes the options by value, as the sample's defaults may be added to them.
void run(Options options) {
    const int cores = tbb::info::default_concurrency();
    // The limit holds for as long as this object lives, hence its place at the top. Asking for 64
    // threads on 8 cores gives 8, and so does asking for none.
    const tbb::global_control threadLimit(tbb::global_control::max_allowed_parallelism,
                                          std::min(options.threads.value_or(cores), cores));
    // The modifier's class comes from this library, so it is declared before the choices, the
    // setup and the results, which are then destroyed before it is.
    const Host::PluginLibrary library(libraryPath("libvitrane_plugin.so"));
    Host::ClassDesc2& modifierClass = *library.classes().front();
    if (options.version) {
        std::cout << modifierClass.ClassName() << ' ' << panelVersion(modifierClass) << '\n';
        return;
    }
    const std::vector<Choice> choices = rolloutChoices(modifierClass);
    if (options.list) {
        listParameters(*modifierClass.paramBlockDescs().front(), choices, std::cout);
        return;
    }
    // The modifier that showed the choices goes with its node.
    Host::GetCOREInterface()->Reset();

    if (usesSample(options)) addSampleDefaults(options);
    // The sample's defaults have to be in place by now, or the files they add would be missing
    // from the check and the report.
    const std::vector<fs::path> outputs = filesWritten(options);
    // Checking first makes a bad path fail before the long work rather than after it.
    OutputFiles::checkWritable(outputs);
    const bool streams = std::ranges::any_of(outputs, namesStandardStream);
    std::optional<StandardOutputForFiles> standardOutput;
    // Made only when a file goes to a standard stream, and kept until the run ends.
    if (streams) standardOutput.emplace();
    Results results;
    {  // The status line is finished before the report starts.
        StatusLine statusLine;
        results =
            shatter(options, readSetup(options, modifierClass, choices, statusLine), statusLine);
        writeFiles(options, results, statusLine);
    }

    // Nothing may follow a file on standard output.
    std::ostream& report = streams ? std::cerr : std::cout;
    if (usesSample(options)) {
        report << "Shattered the built-in sample, a vase.\n";
        for (const fs::path& file : outputs) report << "Wrote " << file.string() << '\n';
    }
    report << results.statistics;
}

ExitStatus complain(const std::string& message, ExitStatus status) {
    // Whatever fails after Ctrl-C, such as a read that it cut short, fails because of it.
    const bool cancelled = wasInterrupted();
    std::cerr << "vitrane: " + (cancelled ? "cancelled" : oneLine(message)) + '\n';
    return cancelled ? cancelledStatus() : status;
}

}  // namespace

ExitStatus runProgram(int argc, const char* const* argv) {
    // Comes first because complain asks wasInterrupted, whichever step has failed.
    catchSignals();
    try {
        // Without options there is nothing to run, and that counts as success.
        if (const std::optional<Options> options = parseOptions(argc, argv)) run(*options);
        return exitDone;
    } catch (const GaveUp&) {
        // Ends without a message from here.
        return exitGaveUp;
    } catch (const Cancelled&) {
        return complain("cancelled", exitCancelled);
    } catch (const std::bad_alloc&) {
        // The first handler that matches wins, so this one has to stand above the one for
        // std::exception, from which std::bad_alloc derives.
        return complain("out of memory", exitGaveUp);
    } catch (const InputError& error) {
        return complain(error.what(), exitBadInput);
    } catch (const std::exception& error) {
        // Anything else is a fault of the program or its installation, not of what it was given.
        return complain(std::string("internal error: ") + error.what(), exitInternal);
    }
}

}  // namespace Vitrane::Runner
