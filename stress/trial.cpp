#include "trial.h"

#include <algorithm>

#include <oneapi/tbb/global_control.h>

#include "platform/host/objects/texmap.h"
#include "platform/host/scene/scene_file.h"
#include "recipe.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::Testing {
namespace {

struct Outcome {
    Host::Mesh mesh;
    std::string message;  ///< Why the modifier gave up; empty when it did not.
    std::string faults;
};

Recipe recipeOf(int number) {
    Studio studio;
    return drawRecipe(number, studio.apply(studio.addNode(makeBox())).params().GetDesc());
}

Subject setUp(Studio& studio, const Recipe& recipe) {
    const Subject subject = studio.shatter(recipe.input.mesh, recipe.fracture);
    if (!recipe.points.empty()) subject.setPoints(recipe.points);
    subject.setMap(std::make_shared<Host::BitmapTex>(Host::Bitmap{2, 2, {0, 255, 255, 0}}));
    subject.set({{Param::clusters_by_texture_map_enable, 0}, {Param::fragment_go, 0}});
    for (const GizmoChange& change : recipe.gizmos) {
        subject.move(change.gizmo, change.offset);
        subject.rotate(change.gizmo, change.degrees);
        if (change.gizmo != GizmoId::Center) subject.scale(change.gizmo, change.factors);
    }
    subject.set(recipe.settings);
    subject.set(Param::fragment_go, 1);
    return subject;
}

bool sameShape(const Host::Mesh& a, const Host::Mesh& b) {
    const auto bytes = [](const Host::Mesh& mesh) { return std::as_bytes(std::span(mesh.verts)); };
    return a.faces == b.faces && std::ranges::equal(bytes(a), bytes(b));
}

Outcome evaluate(Studio& studio, const Subject& subject, const Recipe& recipe) {
    Outcome outcome{.mesh = subject.evaluate()};
    const std::vector<std::string> prompts = studio.takePrompts();
    if (prompts.empty() || !prompts.back().ends_with(" is done.")) {
        outcome.message = studio.prompt();
        if (outcome.message.empty()) outcome.faults += "neither a result nor a message; ";
        if (!sameShape(outcome.mesh, recipe.input.mesh)) outcome.faults += "the input is lost; ";
    }
    return outcome;
}

Outcome run(const Recipe& recipe, int threads) {
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    Studio studio;
    const Subject subject = setUp(studio, recipe);
    std::string faults;
    if (recipe.escapeAfter) {
        const double clustering = subject.get(Param::clusters_go);
        studio.pressEscapeAt("process", *recipe.escapeAfter);
        faults = evaluate(studio, subject, recipe).faults;
        studio.pressEscapeAt("no prompt says this");
        subject.set({{Param::fragment_go, 1}, {Param::clusters_go, clustering}});
    }
    Outcome outcome = evaluate(studio, subject, recipe);
    outcome.faults += faults;
    return outcome;
}

bool hasSoundAttributes(const Host::Mesh& mesh) {
    const auto allFinite = [](const auto& points) {
        return std::ranges::all_of(points, Host::IsFinite);
    };
    return mesh.hasValidIndices() &&
           (!mesh.specifiedNormals || allFinite(mesh.specifiedNormals->normals)) &&
           std::ranges::all_of(mesh.maps, [&](auto& map) { return allFinite(map.second.tv); });
}

std::string judge(const Recipe& recipe, const Outcome& outcome) {
    if (!outcome.message.empty()) {
        const bool excused = !recipe.input.solid || recipe.extreme;
        return excused ? "" : "gave up: " + outcome.message + "; ";
    }
    const MeshFigures figures = measure(outcome.mesh);
    if (!figures.finite) return "a vertex is not finite; ";
    if (!hasSoundAttributes(outcome.mesh)) return "a normal or a map is unsound; ";
    if (!recipe.input.solid) return "";
    return recipe.keepsMaterial ? faultsOf(figures, measure(recipe.input.mesh)) : faultsOf(figures);
}

}  // namespace

Verdict tryCase(int number) {
    const Recipe recipe = recipeOf(number);
    const Outcome serial = run(recipe, 1);
    const Outcome parallel = run(recipe, 2 + number % 7);

    std::string faults = serial.faults + parallel.faults + judge(recipe, serial);
    const bool same = serial.message == parallel.message &&
                      (!serial.message.empty() || serial.mesh == parallel.mesh);
    if (!same && faults.empty()) faults = "the result depends on the number of threads; ";
    return {recipe.input.kind, recipe.fractureKind, faults};
}

std::string sceneOfCase(int number) {
    const Recipe recipe = recipeOf(number);
    Studio studio;
    setUp(studio, recipe);
    return Host::SaveScene();
}

}  // namespace Vitrane::Testing
