/*
 * Checks what an edit to a shattered box sets off: which stages compute again, whether an
 * evaluation is asked for, and what release, cancel, undo and redo leave behind. The tests share a
 * fixture that shatters a box in a studio, opens its controls and empties the list of prompts. A
 * stage is recognised by the prompt it writes, so the prompts act as a log that must be drained
 * before the step under test. An assignment leaves the computing to the next evaluation, so a test
 * evaluates before it reads that log or compares meshes.
 */
#include <functional>

#include <gmock/gmock.h>

#include "platform/host/objects/tri_object.h"
#include "platform/host/ui/user_input.h"
#include "platform/host/viewport/gizmo_drag.h"
#include "resources/control_ids.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Host::Point3;
using Host::theHold;
using VNShatter::controlOf;

// GoogleTest makes a new fixture object for each test, so no test sees another's studio. Within
// one test, loops may put several boxes into the same studio.
class Changes : public testing::Test {
protected:
    /// An evaluated box, with the rollouts laid out for its type.
    Subject shattered(Fracture fracture, const Settings& settings) {
        const Subject box = studio.shatter(makeBox(), fracture, settings);
        // Editing ends and starts again because the rollouts have to match the type just chosen; a
        // spinner drag looks its control up by ID and needs it on the panel.
        studio.host().EndEditing();
        box.edit();
        box.evaluate();
        // The first evaluation runs all stages that are switched on. Their prompts are thrown away
        // here, so that the first stagesRun() of a test reports only what the test itself caused.
        studio.takePrompts();
        return box;
    }

    /// The initials of the stages that have recomputed since the last call.
    std::string stagesRun() {
        std::string initials;
        for (const std::string& prompt : studio.takePrompts()) {
            // Only progress prompts count, and those that start with G are passed over. A result
            // such as "FDC" therefore says nothing about them.
            if (prompt.find(" process...") == std::string::npos || prompt[0] == 'G') continue;
            // Repeated prompts of one stage in a row collapse into one letter, but a stage that
            // runs again after another one shows up twice: F, F, D, F gives "FDF".
            if (!initials.ends_with(prompt[0])) initials += prompt[0];
        }
        return initials;
    }

    // Three different counts, so that a test can tell from a value which count it is looking at,
    // and can see rounding when they are scaled together.
    const Settings smallLattice{{num_cubes_x, 2}, {num_cubes_y, 3}, {num_cubes_z, 4}};
    Studio studio;
};

// All the stages are on, so a stage missing from the expected letters was really spared and not
// merely switched off. The rows build on each other: no value is put back before the next row.
TEST_F(Changes, AChangeRecomputesItsOwnStageAndTheLaterOnesOnly) {
    const Subject box = shattered(VoronoiType::Random, {{voronoi_irr_num, 200},
                                                        {damage_go, 1},
                                                        {clusters_go, 1},
                                                        {clusters_by_half_count, 3},
                                                        {mesh_glue, 1}});
    struct Case {
        Param param;
        double value;
        std::string stages;
        // Whether the mesh differs afterwards, which is separate from whether stages ran. With
        // mesh_pre_weld set to 0, all three run and still give an equal mesh; with mesh_relax,
        // none runs and the mesh changes.
        bool shows = true;
    };
    const Case cases[] = {
        {mesh_pre_weld, 0, "FDC", false},  {fragment_seed, 2, "FDC"},
        {max_tet_amount, 5000, "", false}, {damage_random, 20, "DC"},
        {damage_scr_width, 5, "", false},  {clusters_by_half_count, 4, "C"},
        {clusters_preview_scale, 80, ""},  {mesh_relax, 0.6, ""},
        {mesh_material_id, 3, ""},         {mesh_map_scale, 2, ""},
        {explode_glue, 0, "", false},      {mesh_optimize, 1, "", false},
        {mesh_optimize, 0, "DC", false},
    };
    for (const auto& [param, value, stages, shows] : cases) {
        SCOPED_TRACE(idOf(param));
        // Nothing is pending here, because the row before ended with an evaluation and
        // stagesRun(). This call therefore adds no letters to the result of the current row.
        const Host::Mesh before = box.evaluate();
        box.set(param, value);
        // This evaluation does the recomputing, so it has to come before stagesRun() reads the
        // prompts.
        EXPECT_EQ(box.evaluate() != before, shows);
        EXPECT_EQ(stagesRun(), stages);
    }

    // The same rule for gizmos: the lattice one restarts from the first stage, the damage one from
    // the second, the clusters one from the third, and the other three recompute no stage.
    const std::pair<GizmoId, std::string> gizmos[] = {
        {GizmoId::Lattice, "FDC"}, {GizmoId::Damage, "DC"}, {GizmoId::Clusters, "C"},
        {GizmoId::Mapping, ""},    {GizmoId::Center, ""},   {GizmoId::Map, ""},
    };
    for (const auto& [gizmo, stages] : gizmos) {
        box.move(gizmo, {1, 2, 3});
        box.evaluate();
        EXPECT_EQ(stagesRun(), stages) << static_cast<int>(gizmo);
    }
}

// Each row is tried with all its needs met, then with one need at a time taken away. For
// damage_scr_bend that makes three checks: true with both, false without damage_go, false without
// damage_scr_count.
TEST_F(Changes, AChangeAsksForAnEvaluationOnlyWhenItCanShow) {
    struct Case {
        Param param;
        Settings needs;  ///< Without any one of these, the change cannot show.
    };
    const Setting fragmenting{fragment_go, 1}, damaging{damage_go, 1}, clustering{clusters_go, 1};
    const Case cases[] = {
        {fragment_seed, {}},
        {relative_error, {}},
        {mesh_pre_cap, {{mesh_pre_shatter, 1}}},
        {damage_random, {damaging}},
        {damage_chnk_size, {damaging, {damage_chnk_count, 1}}},
        {damage_scr_bend, {damaging, {damage_scr_count, 1}}},
        {clusters_go, {fragmenting}},
        {clusters_seed, {fragmenting, clustering}},
        {clusters_use_damage, {fragmenting, damaging, clustering}},
        {clusters_single_remove, {fragmenting, clustering, {clusters_single_amount, 5}}},
        {mesh_glue, {fragmenting, clustering}},
        {mesh_relax, {fragmenting, damaging, {mesh_glue, 1}}},
        {mesh_map_scale, {fragmenting}},
        {preserve_normals, {{preserve_normals, 1}}},
    };
    for (const auto& [param, needs] : cases) {
        SCOPED_TRACE(idOf(param));
        // A new box for each row, with fragmenting off, so that a need met by an earlier row
        // cannot hide one that is absent from this row's list.
        const Subject box = studio.shatter(makeBox(), VoronoiType::Random,
                                           {{voronoi_irr_num, 4}, {fragment_go, 0}});
        const auto asks = [&box, param = param] {
            // Clears requests left by the needs that were just set or removed. Without it,
            // needsEvaluation() could be true because of them and not because of the parameter.
            box.evaluate();
            // Assigning the value that is already there counts as a change, so the table needs no
            // second value for each parameter.
            box.set(param, box.get(param));
            return box.node().needsEvaluation(0);
        };
        box.set(needs);
        EXPECT_TRUE(asks());
        for (const Setting& need : needs) {
            box.set(need.param, 0);
            EXPECT_FALSE(asks()) << idOf(need.param);
            // Puts the need back before the next one is removed, so that each is shown to matter
            // by itself.
            box.set({need});
        }
    }
}

TEST_F(Changes, OnlyALimitBelowTheFragmentsOnShowOrANewShapeCutsAgain) {
    const Subject box = shattered(VoronoiType::Random, {{voronoi_irr_num, 1100}});
    // Sends the notice that the input object would send when the given parts of it change, and
    // gives the stages that follow from it.
    const auto inputChanges = [&](Host::PartID parts) {
        box.node().GetObjectRef().NotifyDependents(Host::FOREVER, parts, Host::REFMSG_CHANGE);
        box.evaluate();
        return stagesRun();
    };
    EXPECT_EQ(inputChanges(Host::PART_TEXMAP | Host::PART_MTL), "");
    // Only the letter F, because damage and clusters were never switched on for this box.
    EXPECT_EQ(inputChanges(Host::PART_GEOM), "F");

    // The limit is tested on both sides of the edge. With 1100 fragments on show, a limit of 1100
    // still admits them and asks for nothing, while 1099 is one too few and the new cut is
    // cancelled.
    box.set(max_tet_amount, 1100);
    EXPECT_FALSE(box.node().needsEvaluation(0));
    box.set(max_tet_amount, 1099);
    box.evaluate();
    EXPECT_EQ(studio.prompt(), "Fragment is canceled. Increase Limit");
}

// The other counts are scaled from their values at the start of the drag, with halves rounded up.
// From 2, 3, 4, moving X to 1 makes Y 1.5, so 2. Moving X on to 3 makes Y 4.5, so 5, and Z 6.
// Scaling from the already rounded Y of 2 would have given 6.
TEST_F(Changes, AHeldCountTakesTheOthersAlongAndCutsOnceOnRelease) {
    const Subject box = shattered(TetraType::Five, smallLattice);
    Host::SpinnerDrag drag(controlOf(num_cubes_x));
    drag.moveTo(1);
    EXPECT_EQ(box.get(num_cubes_y), 2);
    drag.moveTo(3);
    EXPECT_EQ(box.get(num_cubes_y), 5);
    EXPECT_EQ(box.get(num_cubes_z), 6);
    box.evaluate();
    // Even an explicit evaluation runs no stage while the spinner is held.
    EXPECT_EQ(stagesRun(), "");
    drag.release();
    // There is no evaluate() call in between: the release itself has to bring about the cut, and a
    // single one although the value moved twice.
    EXPECT_EQ(stagesRun(), "F");

    // The counts that were taken along belong to the same undo entry as the dragged one, so one
    // undo brings Z from 6 back to 4.
    theHold.Undo();
    EXPECT_EQ(box.get(num_cubes_z), 4);
    box.set(num_cubes_x, 4);
    EXPECT_EQ(box.get(num_cubes_z), 4) << "a script's assignment moves no other count";
}

TEST_F(Changes, FragmentsFollowADraggedCloudAtOnceOrOnRelease) {
    for (const bool interactive : {true, false}) {
        // Multiplying by 1.0 turns the flag into a double, since a bool may not be narrowed inside
        // the braces.
        const Subject box = shattered(
            VoronoiType::Random, {{voronoi_irr_num, 12}, {fragment_update, 1.0 * interactive}});
        Host::SpinnerDrag drag(controlOf(voronoi_irr_num));
        drag.moveTo(5);
        // The cloud follows the spinner in both modes; only the cutting differs. With
        // fragment_update off there are now 5 points but still 12 fragments.
        EXPECT_EQ(std::get<std::vector<Point3>>(box.script().Invoke("GetPC", {{}})).size(), 5u);
        EXPECT_EQ(measure(box.evaluate()).pieces, interactive ? 5 : 12);

        // Meanwhile the later stages and the actions find elements that match the fragments.
        box.set({{damage_go, 1},
                 {damage_opt_min_tets, 2},
                 {clusters_go, 1},
                 {clusters_by_pcloud_count, 2}});
        EXPECT_EQ(faultsOf(measure(box.evaluate())), "");
        box.press(explode_go);
        EXPECT_THAT(studio.prompt(), testing::EndsWith("failed 0"));
        // Both stages go off again, so that the final count is that of the bare fragments.
        box.set({{damage_go, 0}, {clusters_go, 0}});

        drag.release();
        EXPECT_EQ(measure(box.evaluate()).pieces, 5);
    }
}

// During the drag the 15 fragments stay apart although mesh_glue is on. The release must then run
// the last active stage once more, without a new cut, to join them into 1 piece.
TEST_F(Changes, GlueThatADragPutOffIsMadeUpFor) {
    for (const Param stage : {damage_go, clusters_go}) {
        const Subject box =
            shattered(VoronoiType::Random,
                      {{voronoi_irr_num, 20}, {fragment_update, 1}, {stage, 1}, {mesh_glue, 1}});
        Host::SpinnerDrag drag(controlOf(voronoi_irr_num));
        drag.moveTo(15);
        EXPECT_EQ(measure(box.evaluate()).pieces, 15);
        // Drops the prompts of the drag, so that the next call reports the release alone.
        stagesRun();
        drag.release();
        EXPECT_EQ(stagesRun(), stage == damage_go ? "D" : "C");
        EXPECT_EQ(measure(box.evaluate()).pieces, 1);
    }
}

TEST_F(Changes, AGizmoDragCutsAtItsEndAndHoweverItEnds) {
    const Subject box = shattered(TetraType::Five, smallLattice);
    const Host::Mesh straight = box.evaluate();
    box.openLevel(GizmoId::Lattice);
    {
        Host::GizmoDrag drag(Host::Tool::Rotate);
        drag.rotate(Host::EulerToQuat({0.3f, 0, 0}));
        // The gizmo has turned, but until the release the evaluation still gives the mesh from
        // before the drag.
        EXPECT_TRUE(box.evaluate() == straight);
        drag.release();
    }
    EXPECT_FALSE(box.evaluate() == straight);

    // An undo counts whichever tool is in hand, and also after a cancelled drag.
    Host::GizmoDrag(Host::Tool::Move).cancel();
    theHold.Undo();
    EXPECT_TRUE(box.evaluate() == straight);
}

TEST_F(Changes, ALatticeBuiltDuringATurnIsBuiltAgainWhenTheTurnIsTakenBack) {
    // The stretching leaves the lattice to be built anew by the evaluation during the drag, along
    // the turned gizmo.
    const Subject box = shattered(TetraType::Five, smallLattice);
    for (const bool released : {false, true}) {
        // The value differs between the rounds, 50 and then 30, so that the lattice is out of date
        // again each time the drag starts.
        box.set(fragment_stretching_y, released ? 30 : 50);
        box.openLevel(GizmoId::Lattice);
        {
            // In the first round this object goes out of scope without a release, which ends the
            // drag. In the second, the turn is released and then undone.
            Host::GizmoDrag drag(Host::Tool::Rotate);
            drag.rotate(Host::EulerToQuat({0.3f, 0, 0}));
            box.evaluate();
            if (released) {
                drag.release();
                theHold.Undo();
            }
        }
        EXPECT_TRUE(box.evaluate() == box.evaluateAnew()) << "released: " << released;
    }
}

// The value entered last wins and pushes its partner along: with high at 1, entering 2 for low
// lifts high to 2, and entering 1 for high pulls low down to 1.
TEST_F(Changes, TheOtherEndOfAPairGivesWay) {
    const Subject box = shattered(TetraType::Five, {{fragment_go, 0}});
    const std::pair<Param, Param> pairs[] = {{damage_noise_low, damage_noise_high},
                                             {voronoi_irr_noise_low, voronoi_irr_noise_high},
                                             {clusters_crumb_min, clusters_crumb_max}};
    for (const auto& [low, high] : pairs) {
        box.set(high, 1);
        box.enter(low, 2);
        EXPECT_EQ(box.get(high), 2);
        box.enter(high, 1);
        EXPECT_EQ(box.get(low), 1);
        // One undo has to restore the pushed partner too, not just the value that was entered.
        theHold.Undo();
        EXPECT_EQ(box.get(low), 2);
    }
}

TEST_F(Changes, CustomPointsFollowTheLatticeGizmoButAreNeverOverwrittenByOtherSeeds) {
    const Subject box = shattered(VoronoiType::Custom, {{fragment_go, 0}});
    const auto points = [&] {
        return std::get<std::vector<Point3>>(box.script().Invoke("GetPC", {{}}));
    };
    // The evaluation hands these two points to the engine; only then does the gizmo's move of 8
    // along Y carry them from 0 to 8.
    box.setPoints({{-20, 0, 0}, {20, 0, 0}});
    box.evaluate();
    box.move(GizmoId::Lattice, {0, 8, 0});
    EXPECT_EQ(points(), (std::vector<Point3>{{-20, 8, 0}, {20, 8, 0}}));

    // Not evaluated yet: the engine has other seeds, and first as many, then fewer.
    for (const std::vector<Point3>& fresh :
         {std::vector<Point3>{{1, 2, 3}, {4, 5, 6}}, std::vector<Point3>(50, {7, 8, 9})}) {
        // There is no evaluation after this, so the engine keeps its two old seeds. The first
        // fresh list also has two points, which shows that an equal count must not be taken for
        // the same points.
        box.script().Invoke("SetPC", {fresh, false});
        box.move(GizmoId::Lattice, {0, 8, 0});
        EXPECT_EQ(points(), fresh);
    }
}

TEST_F(Changes, PickedPointsStayWithTheirSourcesWhenTheLatticeGizmoMoves) {
    const Subject box = shattered(VoronoiType::Object, {{fragment_go, 0}});
    box.addSource(studio.addNode(makeBox({20, 20, 20})));
    const auto points = [&] {
        box.evaluate();
        return std::get<std::vector<Point3>>(box.script().Invoke("GetPC", {{}}));
    };
    const std::vector<Point3> before = points();
    // The source box gives one point for each of its 8 corners. The check also keeps the
    // comparison below from passing on two empty lists.
    ASSERT_EQ(before.size(), 8u);
    box.move(GizmoId::Lattice, {0, 8, 0});
    EXPECT_EQ(points(), before);
}

TEST_F(Changes, AResetIsOneUndoEntryAndEachReplayShows) {
    const Subject box = shattered(TetraType::Five, smallLattice);
    const Host::Mesh unmoved = box.evaluate();
    box.move(GizmoId::Lattice, {3, 0, 0});
    const Host::Mesh moved = box.evaluate();

    box.set(button_reset, 1);
    EXPECT_TRUE(box.evaluate() == moved) << "an assignment presses no button";
    box.set(button_reset, 0);
    // The names are noted after both assignments, so that the reset's own entry is the only
    // difference to look for.
    std::vector<std::string> entries = theHold.undoNames();
    box.press(button_reset);
    // The fit is carried out by this evaluation, so the counts and the undo names are read after
    // it.
    const Host::Mesh fitted = box.evaluate();
    EXPECT_EQ(box.get(num_cubes_x), 11);
    entries.push_back("VNShatter Reset");
    EXPECT_EQ(theHold.undoNames(), entries) << "the press is no entry of its own";

    theHold.Undo();
    EXPECT_TRUE(box.evaluate() == moved);
    theHold.Redo();
    EXPECT_TRUE(box.evaluate() == fitted);
    // The redo and the evaluation that follows it must not record the fit a second time.
    EXPECT_EQ(theHold.undoNames(), entries);

    // The drag before the reset can still be undone.
    while (theHold.Undo()) box.evaluate();
    EXPECT_TRUE(box.evaluate() == unmoved);
}

// Values that an evaluation writes while an artist holds a spinner are no part of the drag: putting
// them back would leave the result that was made from them on show.
TEST_F(Changes, ACancelledDragKeepsWhatTheEvaluationWrote) {
    struct Case {
        std::string name;
        // The parameters that the evaluation during the drag must write; if they stay as they
        // were, the case fails.
        std::vector<Param> written;
        // Runs before the drag and must leave a change unevaluated, so that the writing happens
        // while the spinner is held.
        std::function<void(const Subject&)> prepare;
        Settings settings;
    };
    const Case cases[] = {
        {"tolerance",
         {abs_err},
         [](const Subject& box) {
             box.set(relative_error, 0.01);
             box.set(mesh_pre_shatter, 1 - box.get(mesh_pre_shatter));
         }},
        {"defaults of a new type",
         {fragment_density_x, fragment_density_y, fragment_density_z},
         [](const Subject& box) { box.set(tetra_type, 1); }},
        {"a redone reset",
         {num_cubes_x, num_cubes_y, num_cubes_z},
         [](const Subject& box) {
             // Evaluating after both the reset and its undo leaves only the redo pending, so it is
             // the redo's evaluation that writes the counts.
             box.press(button_reset);
             box.evaluate();
             theHold.Undo();
             box.evaluate();
             theHold.Redo();
         }},
        {"a count beyond the elements",
         {damage_chnk_count},
         [](const Subject& box) { box.set(damage_chnk_count, 1000); },
         {{damage_go, 1}}},
        {"a cancelled stage",
         {fragment_go},
         [this](const Subject& box) {
             studio.pressEscapeAt("Fragment process");
             // The new seed makes the fragment stage run again, which gives the escape a prompt to
             // strike at. The abort then switches fragment_go off.
             box.set(fragment_seed, 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = smallLattice;
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        const Subject box = shattered(TetraType::Five, settings);
        const auto values = [&] {
            std::vector<double> read;
            for (const Param param : c.written) read.push_back(box.get(param));
            return read;
        };
        c.prepare(box);
        const std::vector<double> before = values();

        Host::SpinnerDrag drag(controlOf(clusters_preview_scale));
        box.evaluate();
        // Replaces a pending escape by a text that no prompt contains, so the evaluations below
        // run to their end.
        studio.pressEscapeAt("never");
        const std::vector<double> written = values();
        drag.cancel();

        EXPECT_NE(written, before) << "the evaluation wrote nothing";
        EXPECT_EQ(values(), written);
        // The values that were kept must also agree with the mesh on show: a modifier built anew
        // from them gives the same one.
        EXPECT_TRUE(box.evaluate() == box.evaluateAnew());
    }
}

TEST_F(Changes, UndoingAResetBringsTheCustomPointsBack) {
    const Subject box = shattered(VoronoiType::Custom, {{fragment_go, 0}});
    box.setPoints({{-20, 0, 0}, {20, 0, 0}, {0, 20, 0}});
    box.move(GizmoId::Lattice, {3, 0, 0});
    box.press(button_reset);
    box.evaluate();
    // The reset empties the list of custom points; a count of 0 proves that the undo below has
    // something to restore.
    EXPECT_EQ(box.params().Count(idOf(voronoi_custom_points)), 0);
    theHold.Undo();
    // Fragmenting was off until now. Switching it on cuts one piece for each point, so 3 pieces
    // show that all the points are back.
    box.set(fragment_go, 1);
    EXPECT_EQ(measure(box.evaluate()).pieces, 3);
}

// One piece for each source corner: 8 from the first box, 16 with the second. The picked node is
// the last undo entry, so undo and redo move between these two counts.
TEST_F(Changes, UndoAndRedoOfTheObjectListShow) {
    const Subject box = shattered(VoronoiType::Object, {{fragment_go, 0}});
    box.addSource(studio.addNode(makeBox({20, 20, 20})));
    box.set(fragment_go, 1);
    Host::ClickButton(VNShatter::Ctl::pickObject);
    ASSERT_TRUE(Host::ClickNode(&studio.addNode(makeBox({70, 60, 50}))));
    EXPECT_EQ(measure(box.evaluate()).pieces, 16);
    theHold.Undo();
    EXPECT_EQ(measure(box.evaluate()).pieces, 8);
    theHold.Redo();
    EXPECT_EQ(measure(box.evaluate()).pieces, 16);
}

}  // namespace
}  // namespace Vitrane::Testing
