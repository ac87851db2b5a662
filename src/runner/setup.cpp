/*
 * Turns the options into a filled host scene and a `Setup`, then carries that setup over to the
 * modifier through an `Artist`. `readSetup` comes first and does the reading and checking;
 * `applySetup` only works from what it gathered. The assignments are applied in two passes around
 * a first evaluation, split by `earlyParameters`. Both the host's scene and its import scale are
 * shared state, so the order of steps matters in either function.
 */
#include "runner/setup.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/host/scene/interface.h"
#include "platform/host/scene/scene_file.h"
#include "runner/errors.h"
#include "runner/files/input_file.h"
#include "runner/files/obj_import.h"
#include "runner/pictures/library.h"
#include "runner/sample.h"

namespace Vitrane::Runner {
namespace {

namespace fs = std::filesystem;

constexpr int pointCloudType = 1;  // Of `fragment_type`.
constexpr int customCloud = 1;     // Of `voronoi_type`.
constexpr int objectCloud = 3;

/// What the first evaluation must know already: the type whose defaults it fits, and how to repair
/// the input, which it does once and for all. It overwrites none of these.
constexpr std::string_view earlyParameters[] = {
    "fragment_type", "tetra_type",   "voronoi_type",   "mesh_pre_shatter",
    "mesh_pre_weld", "mesh_pre_cap", "relative_error", "mesh_pre_weld_threshold"};

Host::Interface& host() {
    return *Host::GetCOREInterface();
}

// Reads the host's import scale at the time of the call, so `readSetup` must have set it before
// any geometry is made. At a scale of 0.5 the sample's 100 units become 50.
void scalePoints(std::vector<Host::Point3>& points) {
    for (Host::Point3& point : points) point = point * host().GetImportScale();
}

ObjContent importObj(const fs::path& file, StatusLine& statusLine) {
    constexpr std::int64_t largeFile = std::int64_t{1} << 24;
    const Progress progress = fileProgress(statusLine, "Reading", file, largeFile);
    ObjContent content =
        parseFile(file, [&](std::string_view bytes) { return parseObj(bytes, progress); });
    // Every OBJ file passes here, so input, points and sources all get the same scale, once.
    scalePoints(content.positions);
    return content;
}

// The node belongs to the host's scene. `Setup::sources` keeps plain pointers to such nodes, so
// they must stay in the scene until `applySetup` has used them.
Host::INode& addNode(std::shared_ptr<Host::Object> object, const std::string& name) {
    Host::INode& node = *host().CreateObjectNode(std::move(object));
    node.SetName(name);
    return node;
}

/// Those of the libraries that the file names, beside it, with their pictures named as seen from
/// the folder of `output`. Files often travel without their libraries, so one that cannot be read
/// defines nothing, and is told once.
MaterialDefinitions readMaterials(const fs::path& file, const ObjContent& content,
                                  const fs::path& output, StatusLine& statusLine) {
    MaterialDefinitions definitions;
    std::set<std::string> told;
    for (const std::string& library : content.materialLibraries) {
        const fs::path path = file.parent_path() / library;
        try {
            // Picture names are relative to the library, not to the OBJ file: for `a/b.obj` naming
            // `c/d.mtl`, they are looked up from `a/c`.
            definitions.merge(relocatePictures(parseMaterialLibrary(readBytes(path)),
                                               path.parent_path(), output.parent_path()));
        } catch (const InputError& error) {
            // A library named twice in the file is tried twice, but its failure is told once.
            if (told.insert(library).second) {
                statusLine.note(std::string(error.what()) + "; the default materials stand in");
            }
        }
    }
    return definitions;
}

// Makes the node without the modifier, which the caller adds. Only an input file fills `materials`
// and gives the node a material; the sample leaves both alone.
Host::INode& addInputNode(const Options& options, MaterialDefinitions& materials,
                          StatusLine& statusLine) {
    if (usesSample(options)) {
        Host::Mesh mesh = sampleMesh();
        scalePoints(mesh.verts);
        return addNode(Host::CreateNewTriObject(std::move(mesh)), "sample");
    }
    const ObjContent content = importObj(options.input, statusLine);
    materials = readMaterials(options.input, content, options.output, statusLine);
    Host::INode& node = addNode(Host::CreateNewTriObject(toMesh(content)), options.input.stem());
    node.SetMtl(std::make_shared<Host::Mtl>(Host::Mtl{content.materialNames}));
    return node;
}

/// Refuses a value of the loaded modifier that is none of its parameter's choices, unless a
/// setting replaces it.
void checkLoadedChoices(const fs::path& file, const Setup& setup,
                        const std::vector<Choice>& choices) {
    // The assignments must be parsed by now, since they decide which loaded values still count.
    const Host::IParamBlock2& block = *setup.modifier->GetParamBlock();
    for (const Host::ParamDef& parameter : block.GetDesc().params()) {
        if (std::ranges::count(setup.assignments, parameter.name, &Assignment::parameter) > 0) {
            continue;
        }
        Host::Interval valid;
        const std::optional<Host::PB2Value> value =
            block.GetValue(parameter.id, host().GetTime(), valid);
        // A parameter that yields no value has nothing to check.
        if (!value) continue;
        if (const std::string fault = choiceFault(parameter, *value, choices); !fault.empty()) {
            throw InputError(file, fault);
        }
    }
}

/// Loads a scene, and gives its first modifier of the class.
std::shared_ptr<Host::Modifier> loadScene(const fs::path& file, const Host::ClassDesc2& wanted) {
    try {
        Host::LoadScene(readBytes(file));
    } catch (const Host::SceneFileError& error) {
        throw InputError(file, error.what());
    }
    // Nodes are searched in the scene's order, and each node's modifiers in theirs. Further
    // modifiers of the same class are passed over and keep their settings.
    for (const Host::INode* node : host().nodes()) {
        for (const Host::ModApp& applied : node->modifiers()) {
            if (applied.modifier->ClassID() == wanted.ClassID()) return applied.modifier;
        }
    }
    throw InputError(file, "no node of the scene has the " + wanted.ClassName() + " modifier");
}

/// The assignments that the first evaluation must know already, or else the others.
void assign(const Setup& setup, Artist& artist, bool early, const Tell& tell) {
    for (const Assignment& assignment : setup.assignments) {
        // Each assignment takes part in just one of the two passes: `fragment_type` is skipped
        // when `early` is false, `fragment_go` when it is true. Within a pass the user's order is
        // kept.
        if ((std::ranges::count(earlyParameters, assignment.parameter) > 0) != early) continue;
        artist.set(assignment.parameter, assignment.value);
        // Compares what was asked for with what the modifier reads back, so it has to follow the
        // `set`.
        const std::string note = clampNote(artist.modifier().GetParamBlock()->GetDesc(), assignment,
                                           artist.get(assignment.parameter));
        if (!note.empty()) tell(note);
    }
}

void applyEarlySettings(const Setup& setup, Artist& artist, const Tell& tell) {
    // Points take precedence when sources are given too. With neither, the value goes unused.
    const int cloud = !setup.points.empty() ? customCloud : objectCloud;
    const bool choosesCloud = !setup.points.empty() || !setup.sources.empty();
    if (choosesCloud) {
        artist.set("fragment_type", pointCloudType);
        artist.set("voronoi_type", cloud);
    }
    // The user's settings come after the implied ones and may repeat them, but not contradict
    // them. With `--points`, `voronoi_type` is set to 1; a `--set` that makes it 3 is read back
    // below and refused.
    assign(setup, artist, true, tell);
    if (choosesCloud && (artist.getInt("fragment_type") != pointCloudType ||
                         artist.getInt("voronoi_type") != cloud)) {
        throw InputError(std::string(cloud == customCloud ? "--points" : "--source") +
                         ": --set chooses another fragment_type or voronoi_type");
    }
}

}  // namespace

Setup readSetup(const Options& options, Host::ClassDesc2& modifierClass,
                const std::vector<Choice>& choices, StatusLine& statusLine) {
    Setup setup{.loaded = !options.load.empty(), .gizmos = options.gizmos};
    // Takes the class to have at least one parameter block; settings are looked up in the first.
    const Host::ParamBlockDesc2& desc = *modifierClass.paramBlockDescs().front();
    for (const Setting& setting : options.settings) {
        // The reference points into the vector, so it holds only until the next assignment is
        // added.
        const Assignment& assignment =
            setup.assignments.emplace_back(parseAssignment(desc, setting));
        const std::string fault =
            choiceFault(findParameter(desc, assignment.parameter), assignment.value, choices);
        if (!fault.empty()) throw InputError("--set " + fault);
    }

    if (setup.loaded) {
        setup.modifier = loadScene(options.load, modifierClass);
        checkLoadedChoices(options.load, setup, choices);
    }
    // Must precede the imports below, which scale their points as they are read.
    if (options.scale) host().SetImportScale(*options.scale);
    if (!setup.loaded) {
        setup.modifier = modifierClass.Create();
        addInputNode(options, setup.materials, statusLine).AddModifier(setup.modifier);
    }

    // Points add no node to the scene, unlike the sources; only their positions are kept.
    if (!options.points.empty()) setup.points = importObj(options.points, statusLine).positions;
    for (const fs::path& file : options.sources) {
        setup.sources.push_back(&addNode(toObject(importObj(file, statusLine)), file.stem()));
    }
    if (!options.map.empty()) {
        setup.map = std::make_shared<Host::BitmapTex>(
            parseFile(options.map, pictureLibrary().parsePng), options.map.filename());
    }
    return setup;
}

void applySetup(const Setup& setup, Artist& artist, const Tell& tell) {
    // A loaded scene keeps its own switch, and a new modifier is switched on. The value has to be
    // read before the next line clears it.
    const int fragmentGo = setup.loaded ? artist.getInt("fragment_go") : 1;
    artist.set("fragment_go", 0);
    applyEarlySettings(setup, artist, tell);
    // Needs the early settings in place and `fragment_go` at 0; the remaining edits build on its
    // result.
    artist.evaluate();

    // Gizmos first: the Lattice gizmo would carry the points away from where their file has them.
    for (const GizmoEdit& edit : setup.gizmos) artist.editGizmo(edit);
    if (!setup.points.empty()) artist.setCustomPoints(setup.points);
    for (Host::INode* source : setup.sources) artist.pickSource(*source);
    if (setup.map) {
        artist.set("clusters_by_texture_map", setup.map.get());
        artist.set("clusters_by_texture_map_enable", 1);
    }
    // Switched back only after the gizmos, points, sources and map are in place. The late settings
    // follow, so a `--set` of `fragment_go` or of the map's switch has the last word.
    artist.set("fragment_go", fragmentGo);
    assign(setup, artist, false, tell);
}

}  // namespace Vitrane::Runner
