/*
 * Drives the modifier through its panel as a user would, by clicking, typing and dragging
 * spinners, and checks that the parameters, edit fields, statistics, undo entries and number of
 * evaluations agree. The Panel base supplies the subject, the host and the control helpers. A
 * change may take effect only when the host is idle or a drag is released, so tests read their
 * counts at set points around those steps.
 */
#include "panel.h"
#include "platform/host/objects/texmap.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using testing::ElementsAre;

class Controls : public Panel {
protected:
    std::vector<double> counts() const {
        return {subject.get(num_cubes_x), subject.get(num_cubes_y), subject.get(num_cubes_z)};
    }

    // Stores the counts as parameters instead of typing them, so the three values arrive as given
    // and the lock does not scale one by another. Idle then lets pending work finish.
    void setCounts(double x, double y, double z) {
        subject.set({{num_cubes_x, x}, {num_cubes_y, y}, {num_cubes_z, z}});
        host.Idle();
    }

    void fragmentIntoCells(const char* count) {
        chooseCloud(Ctl::randomCloud);
        type(voronoi_irr_num, count);
        click(fragment_go);
    }
};

TEST_F(Controls, TheFragmentButtonCutsAndTheStatisticsFollow) {
    chooseCloud(Ctl::randomCloud);
    type(voronoi_irr_num, "40");
    EXPECT_EQ(statistic(Ctl::latticeCount), 40);
    // The lattice count follows the typed number at once, but there are no pieces before the cut.
    EXPECT_EQ(statistic(Ctl::meshCount), 0);

    click(fragment_go);
    EXPECT_GT(statistic(Ctl::meshCount), 30);
    EXPECT_EQ(statistic(Ctl::meshCount), pieces());
    EXPECT_EQ(faultsOf(measure(subject.evaluate()), measure(input)), "");

    click(clusters_go);
    type(clusters_by_half_count, "2");
    EXPECT_EQ(statistic(Ctl::debrisCount), 0);
    type(clusters_single_layers_count, "1");
    EXPECT_GT(statistic(Ctl::debrisCount), 0);

    const int alone = statistic(Ctl::meshCount);
    host.CloneNode(subject.node(), Host::CloneType::Instance);
    host.Idle();
    // The instance shares the modifier, so the statistics add up both nodes: 2 x 40 = 80.
    EXPECT_EQ(statistic(Ctl::latticeCount), 80);
    EXPECT_EQ(statistic(Ctl::meshCount), 2 * alone);

    // The button is a toggle: a second click takes the cut back and leaves the whole object as one
    // piece.
    click(fragment_go);
    EXPECT_EQ(statistic(Ctl::meshCount), 0);
    EXPECT_EQ(statistic(Ctl::debrisCount), 0);
    EXPECT_EQ(pieces(), 1);
}

TEST_F(Controls, ALockedSpinnerKeepsTheProportionsAndCutsOnRelease) {
    setCounts(2, 4, 3);
    click(fragment_go);
    const int before = pieces();
    const auto entries = undoCount();

    Host::SpinnerDrag drag(controlOf(num_cubes_x));
    drag.moveTo(1);
    // Going from 2 to 1 halves the others: 4 gives 2, and 3 gives 1.5, which rounds to 2.
    EXPECT_THAT(counts(), ElementsAre(1, 2, 2));
    drag.moveTo(4);
    // Scaled from the counts at the start of the drag, 2, 4, 3. Scaling the rounded 1, 2, 2 would
    // give 4, 8, 8 and lose the proportions.
    EXPECT_THAT(counts(), ElementsAre(4, 8, 6));
    EXPECT_EQ(control(editOf(num_cubes_y)).GetText(), "8");
    // The numbers move during the drag, but the mesh is cut only on release.
    EXPECT_EQ(pieces(), before);

    drag.release();
    EXPECT_GT(statistic(Ctl::meshCount), before);
    EXPECT_EQ(statistic(Ctl::meshCount), pieces());
    // The whole drag makes one undo entry, however many steps it had.
    EXPECT_EQ(undoCount(), entries + 1);

    undo();
    EXPECT_THAT(counts(), ElementsAre(2, 4, 3));
    EXPECT_EQ(statistic(Ctl::meshCount), before);
}

TEST_F(Controls, TypedCountsObeyTheLockAndTheRange) {
    setCounts(3, 6, 9);
    type(num_cubes_y, "4");
    // Typing 4 over 6 is a factor of 2/3, which takes 3 to 2 and 9 to 6.
    EXPECT_THAT(counts(), ElementsAre(2, 4, 6));

    click(lock_spin);
    // The rows build on each other: text that is not a finite number keeps the 7 from the first
    // row, -3 is raised to the minimum of 1, and 4.6 is rounded to 5.
    const std::pair<const char*, int> typedAndStored[] = {{"7", 7},   {"seven", 7}, {"", 7},
                                                          {"nan", 7}, {"-3", 1},    {"4.6", 5}};
    for (const auto& [text, stored] : typedAndStored) {
        type(num_cubes_x, text);
        EXPECT_THAT(counts(), ElementsAre(stored, 4, 6)) << text;
        EXPECT_EQ(control(editOf(num_cubes_x)).GetText(), std::to_string(stored));
    }
}

TEST_F(Controls, AReleaseEvaluatesOnlyWhenTheDragLeftWorkUndone) {
    fragmentIntoCells("10");
    subject.set({{damage_go, 1}, {clusters_go, 1}});
    const struct {
        Param spinner;
        Settings switches;
        // With the stage's update switch off the release has to evaluate. With it on the drag has
        // done so already, unless mesh_glue is set, which leaves work for the release again.
        int evaluationsOnRelease;
    } cases[] = {
        {fragment_seed, {{fragment_update, 0}}, 1},
        {fragment_seed, {{fragment_update, 1}}, 0},
        {damage_random, {{update_damage, 0}, {mesh_glue, 0}}, 1},
        {damage_random, {{update_damage, 1}, {mesh_glue, 0}}, 0},
        {damage_random, {{update_damage, 1}, {mesh_glue, 1}}, 1},
        {clusters_seed, {{clusters_update, 0}, {mesh_glue, 0}}, 1},
        {clusters_seed, {{clusters_update, 1}, {mesh_glue, 0}}, 0},
        {clusters_seed, {{clusters_update, 1}, {mesh_glue, 1}}, 1},
        {mesh_material_id, {{fragment_update, 0}}, 1},
    };
    for (const auto& test : cases) {
        subject.set(test.switches);
        Host::SpinnerDrag drag(controlOf(test.spinner));
        drag.moveTo(subject.get(test.spinner) + 1);
        // Read after the move, so evaluations made during the drag are not counted.
        const int before = evaluations();
        drag.release();
        // The pointer difference is the index of the failing row.
        EXPECT_EQ(evaluations() - before, test.evaluationsOnRelease) << &test - cases;
    }
}

TEST_F(Controls, ACancelledDragLeavesNoTrace) {
    fragmentIntoCells("10");
    const Host::Mesh before = subject.evaluate();
    const auto entries = undoCount();

    Host::SpinnerDrag drag(controlOf(voronoi_irr_num));
    drag.moveTo(30);
    drag.cancel();
    // Cancelling has to restore the field, the undo list and the mesh, not just the parameter.
    EXPECT_EQ(control(editOf(voronoi_irr_num)).GetText(), "10");
    EXPECT_EQ(undoCount(), entries);
    EXPECT_TRUE(subject.evaluate() == before);
}

TEST_F(Controls, ClosingThePanelEndsADrag) {
    fragmentIntoCells("10");
    Host::SpinnerDrag drag(controlOf(voronoi_irr_num));
    drag.moveTo(30);
    host.EndEditing();
    // A drag keeps an undo record open. Left open, it would swallow whatever the user did next.
    EXPECT_FALSE(Host::theHold.Holding());
    // The value reached, 30, is kept; going back to 10 could not give more than 20 pieces.
    EXPECT_GT(pieces(), 20);
}

TEST_F(Controls, AnAbortedStageReleasesItsButtonWithoutEvaluatingAgain) {
    const auto expectAbort = [&](Param button, const char* message) {
        const int before = evaluations();
        const auto entries = undoCount();
        click(button);
        host.Idle();
        EXPECT_EQ(studio.prompt(), message);
        EXPECT_FALSE(isChecked(controlOf(button)));
        EXPECT_EQ(subject.get(button), 0);
        // One evaluation for the click and none for the release of the button, even though
        // releasing it changes a parameter and the host has been idle.
        EXPECT_EQ(evaluations(), before + 1);
        EXPECT_EQ(undoCount(), entries + 1);
    };
    // 60 x 60 x 60 makes 216000 cubes, which is over the limit.
    setCounts(60, 60, 60);
    expectAbort(fragment_go, "Fragment is canceled. Increase Limit");

    setCounts(3, 3, 3);
    studio.pressEscapeAt("");
    expectAbort(fragment_go, "The Fragment process aborted");
    EXPECT_EQ(statistic(Ctl::meshCount), 0);
    click(fragment_go);
    EXPECT_EQ(statistic(Ctl::meshCount), pieces());

    type(clusters_by_half_count, "4");
    studio.pressEscapeAt("Cluster");
    expectAbort(clusters_go, "The Clustering process aborted");
    // Only the button of the aborted stage comes up; the fracture before it stays.
    EXPECT_TRUE(isChecked(controlOf(fragment_go)));
}

TEST_F(Controls, ResetFitsTheCountsAgainAndCanBeUndone) {
    // Read before anything is changed, so these are the counts the fit gave.
    const std::vector<double> fitted = counts();
    setCounts(2, 3, 4);
    click(fragment_go);
    const int before = pieces();

    click(button_reset);
    EXPECT_EQ(counts(), fitted);
    EXPECT_EQ(std::stod(control(editOf(num_cubes_z)).GetText()), fitted[2]);
    // The button acts once and comes up by itself.
    EXPECT_FALSE(isChecked(controlOf(button_reset)));
    EXPECT_EQ(lastUndoName(), "VNShatter Reset");

    undo();
    EXPECT_THAT(counts(), ElementsAre(2, 3, 4));
    EXPECT_EQ(statistic(Ctl::meshCount), before);
}

TEST_F(Controls, EveryPressOfSnapshotMakesACopy) {
    fragmentIntoCells("8");
    click(damage_opt_snapshot);
    click(damage_opt_snapshot);
    // The subject and one copy for each click.
    ASSERT_EQ(host.nodes().size(), 3u);
    EXPECT_EQ(measure(worldMesh(*host.nodes().back())).pieces, pieces());
}

TEST_F(Controls, ExplodeUsesTheTypedSuffixAndMayCloseThePanel) {
    fragmentIntoCells("8");
    const int count = statistic(Ctl::meshCount);
    const int before = evaluations();
    EXPECT_EQ(control(controlOf(explode_suffix)).GetText(), "_s_");
    Host::Subscription keystrokes =
        subject.params().observe([&](Host::ParamID) { EXPECT_FALSE(host.AcceleratorsEnabled()); });
    Host::TypeText(controlOf(explode_suffix), "_piece_");
    // Ends the check before the clicks below, which change parameters while shortcuts may be on.
    keystrokes.reset();
    EXPECT_EQ(evaluations(), before);
    EXPECT_TRUE(host.AcceleratorsEnabled());

    click(explode_glue);
    click(explode_delete);
    click(explode_go);
    // Deleting the source takes the edited modifier with it, so the panel closes while its own
    // button is still being handled.
    EXPECT_TRUE(host.rollouts().empty());
    ASSERT_EQ(std::ssize(host.nodes()), count);
    for (Host::INode* node : host.nodes()) {
        EXPECT_THAT(node->GetName(), testing::StartsWith("Box001_piece_"));
        EXPECT_EQ(faultsOf(measure(worldMesh(*node))), "");
    }

    undo();
    // Undo has to bring back the same node, not an equal one, and remove the pieces.
    EXPECT_THAT(host.nodes(), ElementsAre(&subject.node()));
}

TEST_F(Controls, TheMapButtonShowsTheChosenMap) {
    const int button = controlOf(clusters_by_texture_map);
    const auto map = std::make_shared<Host::BitmapTex>(Host::Bitmap{1, 1, {255}}, "cracks.png");
    Host::ChooseMap(button, map);
    // Choosing nothing keeps the earlier map. It also adds no undo entry, since a single undo
    // below is enough to clear the button.
    Host::ChooseMap(button, nullptr);
    EXPECT_EQ(subject.params().GetTexmap(idOf(clusters_by_texture_map)), map.get());
    EXPECT_EQ(control(button).GetText(), "cracks.png");
    undo();
    EXPECT_EQ(control(button).GetText(), "Pick TextureMap");
}

TEST_F(Controls, AnAnimatedValueFollowsTheTime) {
    subject.setKey(damage_random, 0, 10);
    subject.setKey(damage_random, 100, 15);
    host.SetTime(50);
    // Halfway between the keys at 0 and 100, so halfway between 10 and 15.
    EXPECT_EQ(control(editOf(damage_random)).GetText(), "12.5");
}

}  // namespace
}  // namespace Vitrane::Testing
