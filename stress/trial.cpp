#include "trial.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include <oneapi/tbb/global_control.h>

#include "engine/bridge/exceptions.h"
#include "geometry/disjoint_sets.h"
#include "geometry/maths/precise.h"
#include "pipeline/shatter.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/texmap.h"
#include "platform/host/scene/scene_file.h"
#include "platform/windows/keyboard.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::Testing {
namespace {

using Clock = std::chrono::steady_clock;
using enum Param;

struct Outcome {
    Host::Mesh mesh;
    std::string message;  ///< Why the modifier gave up; empty when it did not.
    Clock::duration time{};
};

bool sameShape(const Host::Mesh& a, const Host::Mesh& b) {
    const auto bytes = [](const Host::Mesh& mesh) { return std::as_bytes(std::span(mesh.verts)); };
    return a.faces == b.faces && std::ranges::equal(bytes(a), bytes(b));
}

bool operator==(const Outcome& a, const Outcome& b) {
    return a.message == b.message && sameShape(a.mesh, b.mesh) &&
           (!a.message.empty() || a.mesh == b.mesh);
}

std::string faultsOfNumbers(const Host::Mesh& mesh) {
    const auto allFinite = [](const auto& points) {
        return std::ranges::all_of(points, Host::IsFinite);
    };
    if (!mesh.hasValidIndices()) return "an index is out of range; ";
    if (!allFinite(mesh.verts)) return "a vertex is not finite; ";
    if (mesh.specifiedNormals && !allFinite(mesh.specifiedNormals->normals)) {
        return "a normal is not finite; ";
    }
    for (const auto& [channel, map] : mesh.maps) {
        if (!allFinite(map.tv)) return "a map vertex is not finite; ";
    }
    return "";
}

/// The faces that lie on the same three corners as an earlier face. A pair back to back bounds
/// nothing; it is what is left where a piece's two sides were drawn together.
int countTwinFaces(const Host::Mesh& mesh) {
    std::vector<std::array<int, 3>> corners;
    for (const Host::Face& face : mesh.faces) {
        std::array<int, 3> sorted = face.v;
        std::ranges::sort(sorted);
        corners.push_back(sorted);
    }
    std::ranges::sort(corners);
    int twins = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) twins += corners[i] == corners[i - 1];
    return twins;
}

bool isCounted(const VNFace& face, int elements) {
    const int element = face.shatterData().elementId;
    return !face.isDeleted() && element >= 0 && element < elements;
}

/// The volume that the face bounds, seen from `origin`.
double volumeFrom(const VNMesh& mesh, const VNFace& face, const Point3d& origin) {
    const auto at = [&](int corner) { return Point3d(mesh.position(face.v[corner])) - origin; };
    return at(0).dot(at(1).cross(at(2))) / 6;
}

/// Compares each glued piece with the fragments that it was glued from, to the share that the
/// whole is held to. A piece and a sliver of its own that was left apart count as one. A piece far
/// smaller than the whole is held to what floats can tell of the whole's volume instead, since
/// the rounding of its corners to the whole's scale may move more of it.
std::string faultsOfPieceVolumes(const VNMesh& glued, const VNMesh& fragments) {
    constexpr double keptShare = 1e-3;
    constexpr double roundingsOfTheWhole = 8;
    int elements = 0;
    for (const VNMesh* mesh : {&glued, &fragments}) {
        for (const VNFace& face : mesh->faces) {
            elements = std::max(elements, face.shatterData().elementId + 1);
        }
    }
    std::vector<double> meant(elements);
    std::vector<std::optional<Point3d>> originOf(elements);
    for (const VNFace& face : fragments.faces) {
        if (!isCounted(face, elements)) continue;
        const int element = face.shatterData().elementId;
        if (!originOf[element]) originOf[element] = fragments.position(face.v[0]);
        meant[element] += volumeFrom(fragments, face, *originOf[element]);
    }

    // Parts are sets of vertices and of elements, joined through the faces that hold them.
    const int firstElement = glued.numVertices();
    DisjointSets parts(firstElement + elements);
    std::vector<int> partOfFace(glued.faces.size(), -1);
    for (int i = 0; i < glued.numFaces(); ++i) {
        const VNFace& face = glued.face(i);
        if (!isCounted(face, elements)) continue;
        for (const int vertex : face.v) parts.join(face.v[0], vertex);
        parts.join(face.v[0], firstElement + face.shatterData().elementId);
        partOfFace[i] = face.v[0];
    }
    std::map<int, std::pair<double, double>> volumes;  // found and meant, by part
    std::map<int, Point3d> originOfPart;
    for (int i = 0; i < glued.numFaces(); ++i) {
        if (partOfFace[i] < 0) continue;
        const int part = parts.find(partOfFace[i]);
        const Point3d origin =
            originOfPart.try_emplace(part, glued.position(glued.face(i).v[0])).first->second;
        volumes[part].first += volumeFrom(glued, glued.face(i), origin);
    }
    for (int element = 0; element < elements; ++element) {
        if (originOf[element]) volumes[parts.find(firstElement + element)].second += meant[element];
    }
    double whole = 0;
    for (const double volume : meant) whole += volume;
    const double floor = roundingsOfTheWhole * std::numeric_limits<float>::epsilon() * whole;
    std::ostringstream faults;
    for (const auto& [part, volume] : volumes) {
        const auto [found, wanted] = volume;
        if (std::abs(found - wanted) <= std::max(keptShare * std::abs(wanted), floor)) continue;
        faults << "a piece's volume " << found << " instead of " << wanted << "; ";
        break;
    }
    return faults.str();
}

Host::INode& addSource(Studio& studio, Source source, const std::vector<Host::Point3>& points) {
    if (source == Source::Mesh) {
        Host::Mesh mesh;
        mesh.setNumVerts(std::ssize(points));
        mesh.verts = points;
        return studio.addNode(std::move(mesh), "Source");
    }
    std::shared_ptr<Host::Object> object;
    if (source == Source::Shape) {
        Host::Spline spline{.closed = points.size() % 2 == 0};
        for (const Host::Point3& point : points) spline.knots.push_back({point});
        object = std::make_shared<Host::ShapeObject>(std::vector{spline});
    } else {
        std::vector<Host::Particle> particles;
        for (const Host::Point3& point : points) particles.push_back({point});
        object = std::make_shared<Host::SimpleParticle>(std::move(particles));
    }
    return *Studio::host().CreateObjectNode(std::move(object));
}

/// A scene set up by a recipe, and the faults that working in it has shown.
class Trial {
public:
    Trial(const Recipe& recipe, int threads)
        : recipe_(recipe),
          threadLimit_(tbb::global_control::max_allowed_parallelism, threads),
          subject_(studio_.shatter(recipe.input.mesh, recipe.fracture, {{fragment_go, 0}})) {
        if (recipe.source) {
            subject_.addSource(addSource(studio_, *recipe.source, recipe.points));
        } else if (!recipe.points.empty()) {
            subject_.setPoints(recipe.points);
        }
        subject_.setMap(std::make_shared<Host::BitmapTex>(Host::Bitmap{2, 2, {0, 255, 255, 0}}));
        subject_.set(clusters_by_texture_map_enable, 0);
        for (const GizmoChange& change : recipe.gizmos) {
            subject_.move(change.gizmo, change.offset);
            subject_.rotate(change.gizmo, change.degrees);
            if (change.gizmo != GizmoId::Center) subject_.scale(change.gizmo, change.factors);
        }
        subject_.set(recipe.settings);
        subject_.set(fragment_go, 1);
    }

    const std::string& faults() const { return faults_; }

    Outcome evaluate() {
        studio_.takePrompts();
        const Clock::time_point start = Clock::now();
        Outcome outcome{.mesh = subject_.evaluate()};
        outcome.time = Clock::now() - start;
        const std::vector<std::string> prompts = studio_.takePrompts();
        if (prompts.empty() || !prompts.back().ends_with(" is done.")) {
            outcome.message = studio_.prompt();
            if (outcome.message.empty()) faults_ += "neither a result nor a message; ";
            if (!sameShape(outcome.mesh, recipe_.input.mesh)) faults_ += "the input is lost; ";
        }
        if (Studio::host().promptDepth() > 0) faults_ += "a prompt stays; ";
        return outcome;
    }

    /// Evaluates under Escape, and again if that stopped it. Gives nothing when the lattice fell
    /// back to its defaults, which are other settings.
    std::optional<Outcome> evaluateAndEscape(const Escape& escape, Clock::duration usualTime) {
        const double clustering = subject_.get(clusters_go);
        const std::vector<double> counts = latticeCounts();
        std::future<void> finger;
        if (escape.promptsBefore) {
            studio_.pressEscapeAt("process", *escape.promptsBefore);
        } else {
            finger = std::async(std::launch::async, [&] {
                std::this_thread::sleep_for(usualTime * escape.shareOfTime);
                Win::pressKey(Win::Key::Escape);
            });
        }
        Outcome outcome = evaluate();
        if (finger.valid()) finger.wait();
        Win::releaseKey(Win::Key::Escape);
        studio_.pressEscapeAt("no prompt says this");

        if (!outcome.message.empty()) {
            subject_.set({{fragment_go, 1}, {clusters_go, clustering}});
            outcome = evaluate();
        }
        if (latticeCounts() == counts) return outcome;
        judge(outcome, !recipe_.extreme, false);
        return std::nullopt;
    }

    void judge(const Outcome& outcome, bool mustSucceed, bool keepsMaterial) {
        const Input& input = recipe_.input;
        if (!outcome.message.empty()) {
            const bool overLimit = recipe_.mayExceedLimit &&
                                   outcome.message == VNShatter::MaxTetRestrictException().message;
            if (input.solid && mustSucceed && (!input.meant || !input.mayBeRefused) && !overLimit) {
                faults_ += "gave up: " + outcome.message + "; ";
            }
            return;
        }
        const std::string numbers = faultsOfNumbers(outcome.mesh);
        faults_ += numbers;
        // Without the repair, a mesh that needs mending is cut as it stands.
        const bool mended = !input.meant || subject_.get(mesh_pre_shatter) != 0;
        if (!numbers.empty() || !input.solid || !mended) return;
        if (!keepsMaterial) {
            faults_ += faultsOf(measure(outcome.mesh));
            return;
        }
        const MeshFigures result = measure(outcome.mesh, {}, elementSides());
        MeshFigures meant = measure(input.meant.value_or(input.mesh));
        // Any volume from the union's to the sum's holds what the solids within solids mean.
        if (input.overlap > 0) {
            meant.volume = std::clamp(result.volume, meant.volume - input.overlap, meant.volume);
        }
        faults_ += faultsOf(result, meant);
    }

    /// Holds each glued piece to the fragments that it was glued from, and finds the faces that
    /// gluing left back to back.
    // The engine's type information stays in the plug-in, so its reads are not checked here.
    __attribute__((no_sanitize("vptr"))) void judgeGluedPieces(const Outcome& outcome) {
        if (const int twins = countTwinFaces(outcome.mesh); twins > 0) {
            faults_ += std::to_string(twins) + " faces on the corners of another; ";
        }
        const auto& engine = static_cast<const VNShatter::VNShatter&>(localData());
        if (engine.stageCode != VNShatter::Stage::Clusters) return;
        faults_ += faultsOfPieceVolumes(engine.clustering.mesh, engine.fragment.mesh);
    }

    /// Whatever made the modifier give up, it must work once the settings are ordinary again.
    void recover() {
        const Host::ParamBlockDesc2& params = subject_.params().GetDesc();
        subject_.set({{fragment_go, 0}, {mesh_pre_shatter, 0}});
        for (const Setting& setting : recipe_.settings) {
            subject_.set(setting.param, params.GetParamDef(idOf(setting.param))->defaultNumber);
        }
        subject_.set(mesh_pre_shatter, 1);
        subject_.choose(VoronoiType::Random);
        subject_.press(button_reset);
        subject_.evaluate();
        subject_.set({{voronoi_irr_num, 5}, {fragment_go, 1}});

        const std::size_t known = faults_.size();
        judge(evaluate(), true, true);
        if (faults_.size() > known) faults_.insert(known, "after the abort: ");
    }

    void explode() {
        const std::vector<Host::INode*> before = Studio::host().nodes();
        subject_.press(explode_go);
        for (Host::INode* node : Studio::host().nodes()) {
            if (std::ranges::count(before, node) > 0) continue;
            const std::size_t known = faults_.size();
            judge({.mesh = worldMesh(*node)}, true, false);
            if (faults_.size() == known) continue;
            faults_.insert(known, "exploded: ");
            return;
        }
    }

private:
    /// For each face of the Fragment stage's result, the side of its element on which it lies. The
    /// tetrahedra of a flat lattice have sides that meet at a fraction of a degree.
    std::vector<int> elementSides() const {
        std::vector<int> sides;
        for (const VNFace& face :
             static_cast<const VNShatter::VNShatter&>(localData()).fragment.mesh.faces) {
            sides.push_back(face.shatterData().elementSide);
        }
        return sides;
    }

    /// The engine of the modifier under trial.
    const Host::LocalModData& localData() const {
        return *subject_.node().modifiers().back().context->localData;
    }

    std::vector<double> latticeCounts() const {
        std::vector<double> counts;
        for (Param count : {num_cubes_x, num_cubes_y, num_cubes_z, fragment_density_x,
                            fragment_density_y, fragment_density_z}) {
            counts.push_back(subject_.get(count));
        }
        return counts;
    }

    const Recipe& recipe_;
    tbb::global_control threadLimit_;
    Studio studio_;
    Subject subject_;
    std::string faults_;
};

}  // namespace

Recipe recipeOf(int number) {
    Studio studio;
    return drawRecipe(number, studio.apply(studio.addNode(makeBox())).params().GetDesc());
}

std::string faultsOf(const Recipe& recipe) {
    std::optional<Trial> trial(std::in_place, recipe, 1);
    const Outcome serial = trial->evaluate();
    trial->judge(serial, !recipe.extreme, recipe.keepsMaterial);
    if (recipe.keepsPieceVolumes && serial.message.empty()) trial->judgeGluedPieces(serial);
    if (recipe.explode) trial->explode();
    if (!serial.message.empty()) trial->recover();
    if (!trial->faults().empty()) return trial->faults();

    trial.emplace(recipe, recipe.threads);
    const std::optional<Outcome> parallel =
        recipe.escape ? trial->evaluateAndEscape(*recipe.escape, serial.time) : trial->evaluate();
    if (!parallel || *parallel == serial) return trial->faults();
    return trial->faults() + (recipe.escape ? "threads or Escape change" : "threads change") +
           " the result; ";
}

std::string sceneOf(const Recipe& recipe) {
    const Trial trial(recipe, 1);
    return Host::SaveScene();
}

}  // namespace Vitrane::Testing
