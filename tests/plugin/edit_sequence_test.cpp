// Whatever was edited before, the output is that of a new modifier with the same settings.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gmock/gmock.h>

#include "platform/host/objects/texmap.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/scene_file.h"
#include "platform/host/ui/user_input.h"
#include "platform/host/viewport/gizmo_drag.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Host::Point3;

/// Edits that are meant to leave the fragments on show alone, and those that have their own turn.
const std::set<Param> leftOut{abs_err,          relative_error, glue_weld_threshold, max_tet_amount,
                              preserve_normals, fragment_type,  tetra_type,          voronoi_type,
                              button_reset,     explode_go,     damage_opt_snapshot};

/// Where the values are drawn, for parameters whose ranges would be slow or leave nothing to see.
const std::map<Param, Host::ParamRange> modestRanges{
    {num_cubes_x, {1, 4}},
    {num_cubes_y, {1, 4}},
    {num_cubes_z, {1, 4}},
    {fragment_density_x, {1, 2}},
    {fragment_density_y, {1, 2}},
    {fragment_density_z, {1, 2}},
    {voronoi_irr_num, {20, 80}},
    {voronoi_uni_num, {20, 80}},
    {voronoi_rad_radius, {20, 60}},
    {voronoi_rad_rings_count, {2, 5}},
    {voronoi_object_percentage, {50, 100}},
    {fragment_stretching_x, {0, 60}},
    {fragment_stretching_y, {0, 60}},
    {fragment_stretching_z, {0, 60}},
    {mesh_pre_weld_threshold, {0, 0.5}},
    {damage_random, {0, 30}},
    {damage_by_size, {0, 10}},
    {damage_scr_count, {0, 2}},
    {damage_chnk_count, {0, 2}},
    {damage_noise_octaves, {1, 4}},
    {clusters_by_radial_count, {0, 3}},
    {clusters_by_half_count, {0, 6}},
    {clusters_by_pcloud_count, {0, 4}},
    {clusters_single_layers_count, {0, 2}},
};

/// A scene with one shattered node, and an artist who edits it at random.
class EditRun {
public:
    // The seed fixes the whole run, since every choice is drawn from this one generator. Adding,
    // removing or reordering a draw anywhere changes what all later edits of a seed do.
    explicit EditRun(unsigned seed) : random_(seed) {
        // The Object cloud's source: with more points than the damage's smallest island has
        // fragments, and a ring on the equator that stays inside a box squeezed along Z.
        studio_.addNode(makeSphere(30, 12), "Source");
        // The order of the nodes matters: the source is added first and this one last, because
        // fillCloud() takes the front node as source and subject() takes the back one as the node
        // under test.
        studio_.shatter(
            makeL(), VoronoiType::Random,
            {{damage_go, 1}, {damage_random, 20}, {clusters_go, 1}, {clusters_by_half_count, 2}});
        subject().setMap(std::make_shared<Host::BitmapTex>(Host::Bitmap{2, 2, {0, 255, 255, 0}}));
        subject().set(clusters_by_texture_map_enable, 0);
        chooseType();
        for (const Host::ParamDef& def : subject().params().GetDesc().params()) {
            // Relies on the order of the ParamType enumerators: those up to Float hold single
            // values that someValue() can draw, and the later ones are passed over.
            if (def.type <= Host::ParamType::Float && !leftOut.contains(Param(def.id))) {
                // These pointers are kept while clone() and reload() replace the modifier, so the
                // definitions have to outlive the modifier they were read from.
                editable_.push_back(&def);
            }
        }
    }

    /// Makes one whole edit, and says what it was.
    std::string edit() {
        // Weights in percent, which add up to 100. Keep the sum when adding an action.
        static constexpr std::pair<int, std::string (EditRun::*)()> chances[] = {
            {36, &EditRun::setValue},   {12, &EditRun::dragSpinner}, {5, &EditRun::setKey},
            {12, &EditRun::dragGizmo},  {2, &EditRun::keyGizmo},     {6, &EditRun::setTime},
            {4, &EditRun::changeInput}, {8, &EditRun::undoOrRedo},   {3, &EditRun::chooseType},
            {1, &EditRun::reset},       {2, &EditRun::clone},        {1, &EditRun::reload},
            {2, &EditRun::cancel},      {6, &EditRun::switchStages},
        };
        // Walks down the table until the draw is used up. A draw of 50 becomes 14 after setValue,
        // 2 after dragSpinner and -3 after setKey, so it picks setKey.
        for (int draw = below(100); const auto& [percent, action] : chances) {
            if ((draw -= percent) < 0) return (this->*action)();
        }
        return {};
    }

    /// With every stage at work, changes each parameter and gizmo in turn and takes the change
    /// back. Gives the names of those after which the output was stale.
    std::vector<std::string> staleAfterEachChange(Fracture fracture) {
        const Subject shattered = subject();
        shattered.choose(fracture);
        refill();
        // Gives each stage something to work on; a parameter that shapes scratches, for one, could
        // not show a stale output if there were none.
        shattered.set({{damage_scr_count, 1},
                       {damage_chnk_count, 1},
                       {damage_chnk_size, 15},
                       {damage_opt_min_tets, 2},
                       {clusters_by_radial_count, 2},
                       {clusters_bias, 0.5},
                       {clusters_single_amount, 30},
                       {mesh_glue, 1}});
        std::vector<std::string> stale;
        const auto check = [&](const std::string& name, const auto& change) {
            // Brings the output up to date first, so that the change is the only thing pending and
            // a difference can be blamed on it.
            output();
            change();
            if (output() != freshOutput()) stale.push_back(name);
            // Takes back exactly one entry, so a change passed to this lambda must make one undo
            // entry and no more.
            Host::theHold.Undo();
            // The change may have been to fragment_go itself, or an abort may have switched it
            // off. Without fragments the remaining checks would have little to compare.
            shattered.set(fragment_go, 1);
        };
        for (const Host::ParamDef* def : editable_) {
            const Param param = Param(def->id);
            const bool isSwitch = def->type == Host::ParamType::Bool;
            // A switch is flipped, not drawn, as a draw would repeat the present value half the
            // time and test nothing.
            const double value = isSwitch ? !shattered.get(param) : someValue(*def);
            check(std::string(def->name), [&] { shattered.enter(param, value); });
        }
        for (const GizmoId gizmo : VNShatter::allGizmos) {
            check(shattered.modifier().SubAnimName(static_cast<int>(gizmo)), [&] {
                shattered.move(gizmo, {20, 15, 5});
            });
        }
        return stale;
    }

    Host::Mesh output() const {
        // An abort switches its stage off, and only the next evaluation follows that.
        const Host::Mesh mesh = subject().evaluate();
        // The last prompt tells how the evaluation ended. When no stage ran, it may be an older
        // prompt, and then the second evaluation costs no more than time.
        return withoutColors(studio_.prompt().ends_with("is done.") ? mesh : subject().evaluate());
    }

    Host::Mesh freshOutput() const { return withoutColors(subject().evaluateAnew()); }

private:
    /// A cluster keeps its first preview colour for as long as it lives, so only the channel
    /// counts.
    static Host::Mesh withoutColors(Host::Mesh mesh) {
        // The mesh is a copy, so the caller's stays whole. Only the colour values go; a mesh with
        // the channel still differs from one without it.
        if (mesh.mapSupport(Host::vertexColorChannel))
            mesh.maps[Host::vertexColorChannel].tv.clear();
        return mesh;
    }

    // Looked up anew on each call, because cloning and loading replace the node. A Subject held
    // across those edits would refer to the old one.
    Subject subject() const { return Subject(*studio_.host().nodes().back()); }

    // The count must be above zero. A plain remainder is used because the standard fixes the
    // numbers of mt19937 but not those of its distributions, so a seed means the same run with
    // each standard library.
    int below(int count) { return static_cast<int>(random_() % count); }
    // Both ends can be drawn, in steps of a thousandth: from 0 to 60, a draw of 500 gives 30. The
    // product comes first and is a double, so the division loses nothing.
    float between(double low, double high) { return low + (high - low) * below(1001) / 1000; }
    Point3 point(float low, float high) {
        // Braces evaluate their elements from left to right, which keeps the three draws in a
        // fixed order.
        return {between(low, high), between(low, high), between(low, high)};
    }
    // Gives 0, 10, 20, 30 or 40: on, between and after the keys that other edits set at 0, 20 and
    // 30.
    Host::TimeValue someTime() { return 10 * below(5); }
    GizmoId someGizmo() { return VNShatter::allGizmos[below(6)]; }

    // Draws until a parameter suits, so at least one editable parameter must pass the test or the
    // loop never ends.
    template <class Suits>
    const Host::ParamDef& someParam(Suits suits) {
        for (;;) {
            if (const Host::ParamDef& def = *editable_[below(editable_.size())]; suits(def))
                return def;
        }
    }

    // A value within the modest range when there is one, otherwise within the parameter's own
    // range, which must then exist for anything but a switch.
    double someValue(const Host::ParamDef& def) {
        if (def.type == Host::ParamType::Bool) return below(2);
        const auto modest = modestRanges.find(Param(def.id));
        auto [low, high] = modest != modestRanges.end() ? modest->second : *def.range;
        // Wide ranges are cut to at most -20 to 20: 0 to 1000 becomes 0 to 20, while -180 to 180
        // stays whole. The lower bound must not lie above 20, or the range would be empty.
        if (high > 180 || low < -180) std::tie(low, high) = std::pair(std::max(low, -20.0), 20.0);
        // The 1 makes the upper end reachable: for 1 to 4, below(4) adds 0 to 3.
        return def.type == Host::ParamType::Int ? low + below(high - low + 1) : between(low, high);
    }

    std::string setValue() {
        const Host::ParamDef& def = someParam([](const auto&) { return true; });
        const double value = someValue(def);
        // Both ways of changing a value are needed, because they differ in side effects: an
        // entered value can push its partner along, while a plain assignment moves no other
        // parameter.
        below(2) ? subject().set(Param(def.id), value) : subject().enter(Param(def.id), value);
        return "set " + std::string(def.name) + " " + std::to_string(value);
    }

    std::string dragSpinner() {
        // Only a spinner that can be seen and used now can be dragged. The edits that replace the
        // node or its type reopen the panel, so that the search has controls to find.
        const Host::ParamDef& def = someParam([](const Host::ParamDef& candidate) {
            const Win::Window* spinner = Host::FindControl(candidate.control.controlId);
            return candidate.control.kind == Host::ControlKind::Spinner && spinner &&
                   spinner->IsVisible() && spinner->IsEnabled();
        });
        Host::SpinnerDrag drag(def.control.controlId);
        for (int step = 0; step < 2; ++step) {
            drag.moveTo(someValue(def));
            // Evaluating while the spinner is held leaves work put off or done early, which the
            // release or the cancel must then settle.
            subject().evaluate();
        }
        // One drag in four is cancelled.
        below(4) ? drag.release() : drag.cancel();
        return "drag " + std::string(def.name);
    }

    std::string setKey() {
        const Host::ParamDef& def = someParam([](const auto& any) { return any.animatable; });
        for (const int t : {0, 30}) subject().setKey(Param(def.id), t, someValue(def));
        return "key " + std::string(def.name);
    }

    std::string dragGizmo() {
        const GizmoId gizmo = someGizmo();
        // The cast counts on the first three Tool values being the ones handled below. The Center
        // gizmo gets only the first two, so it is never scaled.
        const auto tool = static_cast<Host::Tool>(below(gizmo == GizmoId::Center ? 2 : 3));
        subject().openLevel(gizmo);
        Host::GizmoDrag drag(tool);
        if (tool == Host::Tool::Move) drag.move(point(-15, 15));
        if (tool == Host::Tool::Rotate) drag.rotate(Host::EulerToQuat(point(-1, 1)));
        // The factors stay well above zero, so one drag can neither flatten nor mirror the gizmo.
        if (tool == Host::Tool::NonUniformScale) drag.scale(point(0.7f, 1.3f));
        if (below(2)) subject().evaluate();
        below(4) ? drag.release() : drag.cancel();
        return "drag gizmo " + std::to_string(static_cast<int>(gizmo));
    }

    std::string keyGizmo() {
        const GizmoId id = someGizmo();
        Host::Control& gizmo = subject().gizmo(id);
        // Read before any key is set, so that the animation starts from where the gizmo stands at
        // time 0 and turns from there.
        const Host::Matrix3 start = gizmo.GetValue(0);
        gizmo.SetKey(0, start);
        gizmo.SetKey(30, Host::RotationMatrix(Host::EulerToQuat(point(-0.3f, 0.3f))) * start);
        return "key gizmo " + std::to_string(static_cast<int>(id));
    }

    std::string setTime() {
        studio_.host().SetTime(someTime());
        return "time " + std::to_string(studio_.host().GetTime());
    }

    std::string changeInput() {
        auto& object = static_cast<Host::TriObject&>(subject().node().GetObjectRef());
        const Host::Mesh shapes[] = {makeL(), makeSphere(45, 8), makeBox({90, 80, 50})};
        // Begin and Accept make the new input one undo entry, which undoOrRedo() can later take
        // back among the others.
        Host::theHold.Begin();
        // Half the time the whole mesh is replaced. Otherwise its vertices are animated from their
        // present place to a squeezed one at time 20, so the input changes with time.
        if (below(2)) {
            object.SetMesh(shapes[below(3)]);
        } else {
            const Host::Matrix3 squeeze = Host::ScaleMatrix(point(0.7f, 1));
            object.SetVertexKey(0, object.GetMesh().verts);
            object.SetVertexKey(20, transformed(object.GetMesh(), squeeze).verts);
        }
        Host::theHold.Accept("Edit Mesh");
        return "input";
    }

    std::string undoOrRedo() {
        // Counts down to 0 inclusive, so a draw of 0 to 3 makes one to four steps.
        for (int step = below(4); step >= 0; --step) Host::theHold.Undo();
        if (below(2)) return "undo";
        // The undone state is evaluated before the redo, so that the redo meets results made from
        // the undone values and not those it is about to bring back.
        subject().evaluate();
        for (int step = below(3); step >= 0; --step) Host::theHold.Redo();
        return "undo and redo";
    }

    std::string chooseType() {
        const int type = below(7);
        const Subject shattered = subject();
        // 0 and 1 are the tetra types, 2 to 6 the Voronoi types 0 to 4: a draw of 5 gives
        // VoronoiType(3).
        shattered.choose(type < 2 ? Fracture(TetraType(type)) : Fracture(VoronoiType(type - 2)));
        refill();
        return "type " + std::to_string(type);
    }

    std::string reset() {
        subject().press(button_reset);
        // The fit happens in this evaluation. It has to come before refill(), whose modest counts
        // it would otherwise overwrite.
        subject().evaluate();
        if (below(2)) refill();
        return "reset";
    }

    /// After a fit: few elements, points for the clouds that have none, and the type's controls.
    void refill() {
        const Subject shattered = subject();
        for (const Param count :
             {num_cubes_x, num_cubes_y, num_cubes_z, fragment_density_x, fragment_density_y,
              fragment_density_z, voronoi_irr_num, voronoi_uni_num, voronoi_rad_rings_count}) {
            // at() throws for a missing key, so each count in this list needs an entry in
            // modestRanges.
            shattered.set(count, modestRanges.at(count).high);
        }
        fillCloud(true);
        shattered.set(fragment_go, 1);
        // The panel is laid out again for the present type, so that dragSpinner() finds that
        // type's controls.
        studio_.host().EndEditing();
        shattered.edit();
    }

    /// Gives the Custom cloud new points, when `always` or it has none, and the Object cloud a
    /// source when it has none. Without them nothing is cut.
    void fillCloud(bool always) {
        const Subject shattered = subject();
        // The stored Voronoi type has no effect while the fracture is a tetra one, so that case is
        // treated as Random, which needs nothing filled in.
        const auto cloud = shattered.get(fragment_type) ? VoronoiType(shattered.get(voronoi_type))
                                                        : VoronoiType::Random;
        const auto count = [&](Param list) { return shattered.params().Count(idOf(list)); };
        if (cloud == VoronoiType::Custom && (always || !count(voronoi_custom_points))) {
            std::vector<Point3> points(40);
            for (Point3& p : points) p = point(-45, 45);
            shattered.setPoints(points);
        }
        if (cloud == VoronoiType::Object && !count(voronoi_object_obj_list)) {
            shattered.addSource(*studio_.host().nodes().front());
        }
    }

    std::string clone() {
        const Subject original = subject();
        studio_.host().CloneNode(original.node(),
                                 below(2) ? Host::CloneType::Copy : Host::CloneType::Instance);
        // The clone is made first, as its original has to exist. With the original gone, the clone
        // is the last node and so the new subject.
        studio_.host().DeleteNode(original.node());
        subject().edit();
        return "clone";
    }

    std::string reload() {
        Host::LoadScene(Host::SaveScene());
        // Loading replaces the nodes, so the subject is fetched again and its panel opened.
        subject().edit();
        return "save and load";
    }

    std::string cancel() {
        const bool fragment = below(2);
        subject().set({{fragment_go, 1}, {clusters_go, 1}});
        // Both stages are on and one gets a new seed, so that it has a reason to run and the
        // escape a prompt to strike at.
        subject().set(fragment ? fragment_seed : clusters_seed, 1 + below(99));
        studio_.pressEscapeAt(fragment ? "Fragment process" : "Clustering process", below(3));
        subject().evaluate();
        // Withdraws an escape that was not used up, which could otherwise abort a later, unrelated
        // evaluation.
        studio_.pressEscapeAt("never");
        // The aborted stage has switched itself off and would stay off for the edits to come.
        subject().set({{fragment_go, 1}, {clusters_go, 1}});
        return "escape";
    }

    /// Keeps the run from drifting to where nothing is cut, or everything is worn away.
    std::string switchStages() {
        const Subject shattered = subject();
        // A noise can leave a cloud without points, or the damage without anything to keep.
        // Stretching squeezes the box that bounds the cells, but not the Custom and Object points,
        // which can then all lie outside it.
        shattered.set({{fragment_go, 1},
                       {damage_opt_inv, 0},
                       {damage_all_inner, 0},
                       {damage_noise_type_ui, 0},
                       {voronoi_irr_noise_type, 0},
                       {fragment_stretching_x, 0},
                       {fragment_stretching_y, 0},
                       {fragment_stretching_z, 0},
                       {preserve_normals, 1}});
        for (const Param stage : {damage_go, clusters_go, mesh_glue}) {
            // Each of the three is on two times out of three, drawn separately, so the
            // combinations vary.
            shattered.set(stage, below(3) > 0);
        }
        fillCloud(false);
        return "stages";
    }

    Studio studio_;
    std::mt19937 random_;
    std::vector<const Host::ParamDef*> editable_;
};

// Changes one thing at a time, so that a failure names the parameter or gizmo at fault, which the
// long random runs cannot do. The lattice and the point cloud each get a run of their own.
TEST(SingleEdits, NoneLeavesAStaleOutput) {
    for (const Fracture fracture : {Fracture(TetraType::Five), Fracture(VoronoiType::Random)}) {
        EXPECT_THAT(EditRun(1).staleAfterEachChange(fracture), testing::IsEmpty());
    }
}

class EditSequence : public testing::TestWithParam<unsigned> {};

// Compares as it goes and not just at the end, so the printed history stops at the edit, or the
// few edits, that broke the output.
TEST_P(EditSequence, EndsInTheOutputOfANewModifierAtEveryStep) {
    constexpr int edits = 200;
    EditRun run(GetParam());
    std::string history;
    int shattered = 0;
    for (int step = 0; step < edits; ++step) {
        history += run.edit() + "\n";
        // Now and then several edits meet in one evaluation.
        if (step % 8 > 5) continue;
        // The edited modifier is evaluated first, since an evaluation can write parameters, such
        // as a count beyond the elements. The new modifier must be built from the settings as they
        // are after that.
        const Host::Mesh output = run.output();
        const Host::Mesh fresh = run.freshOutput();
        // The parts are compared one by one so that a failure tells which of them differs; the
        // whole mesh comes last and covers the rest.
        ASSERT_TRUE(output.verts == fresh.verts) << history;
        ASSERT_TRUE(output.faces == fresh.faces) << history;
        ASSERT_TRUE(output.maps == fresh.maps) << history;
        ASSERT_TRUE(output == fresh) << history;
        // Two equal but nearly empty meshes prove little. More than 50 of the compared outputs
        // must have over 100 faces for the run to count.
        shattered += output.getNumFaces() > 100;
    }
    EXPECT_GT(shattered, edits / 4) << "the edits left too little to compare";
}

/// Seeds 1 to 3, and those of `VITRANE_EDIT_SEEDS=FIRST-LAST` when it is set, for a wider run.
std::vector<unsigned> editSeeds() {
    std::vector<unsigned> seeds{1, 2, 3};
    const char* range = std::getenv("VITRANE_EDIT_SEEDS");
    if (!range) return seeds;
    unsigned first = 0;
    unsigned last = 0;
    char dash = 0;
    std::istringstream in(range);
    // The whole text must be used up: "5-8" passes, while "5", "8-5" and "5-8x" throw. A mistyped
    // range thus stops the run and does not quietly fall back to the usual seeds.
    if (!(in >> first >> dash >> last) || dash != '-' || first > last || !in.eof()) {
        throw std::invalid_argument("VITRANE_EDIT_SEEDS wants FIRST-LAST, not " +
                                    std::string(range));
    }
    for (unsigned seed = first; seed <= last; ++seed) {
        // Skips seeds that are already listed, so "2-5" adds only 4 and 5. A repeated seed would
        // give two tests the same name, which GoogleTest does not accept.
        if (std::ranges::find(seeds, seed) == seeds.end()) seeds.push_back(seed);
    }
    return seeds;
}

// Named by seed, so that one run can be repeated alone.
INSTANTIATE_TEST_SUITE_P(Seeds, EditSequence, testing::ValuesIn(editSeeds()),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param);
                         });

}  // namespace
}  // namespace Vitrane::Testing
