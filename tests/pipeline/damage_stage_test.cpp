/*
 * Checks which fragments the damage settings remove and that the remaining pieces stay closed.
 * Most tests use a cube of 125 equal cells, where the number left can be worked out by hand; one
 * uses a ball broken in three ways. Gizmo tests compare sorted vertices on the spared side with
 * those of the undamaged mesh. The other tests compare edited subjects with fresh ones, or read
 * back the prompts and parameters after an evaluation.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;

/// A cube 100 across, cut into 125 cubic cells; every kind of damage is off.
Subject cubeOfCubes(Studio& studio) {
    const Subject cube = studio.shatter(makeBox(), VoronoiType::Custom);
    std::vector<Host::Point3> centres;
    for (int i = 0; i < 125; ++i) {
        // Integer division spreads i over x, y and z, with x running fastest: i = 0 gives (-40,
        // -40, -40), i = 7 gives (0, -20, -40) and i = 124 gives (40, 40, 40). The cells therefore
        // meet at 10 and 30 on either side of the centre.
        centres.push_back(Host::Point3{i % 5 - 2.0f, i / 5 % 5 - 2.0f, i / 25 - 2.0f} * 20);
    }
    cube.setPoints(centres);
    cube.set({{damage_go, 1}, {damage_by_size, 0}, {damage_opt_min_tets, 2}});
    return cube;
}

/// The vertices beyond x = `from`, sorted.
std::vector<std::array<float, 3>> verticesBeyond(const Host::Mesh& mesh, float from) {
    std::vector<std::array<float, 3>> found;
    for (const Host::Point3& p : mesh.verts) {
        if (p.x > from) found.push_back({p.x, p.y, p.z});
    }
    // Two meshes may list the same vertices in different orders. Repeated positions are kept, so
    // their number counts as well.
    std::ranges::sort(found);
    return found;
}

TEST(DamageStage, RemovesAsManyFragmentsAsEachSettingSays) {
    // The inner cells are the 3 * 3 * 3 that touch no face of the cube. The table shows that
    // percentages refer to the 98 outer ones: 5 percent is 4.9, cut down to 4, and 100 percent
    // leaves 27. With a minimum of 28 elements, those 27 go too.
    constexpr int all = 125, inner = 27, outer = all - inner;
    const struct {
        Settings settings;
        int left;
    } cases[] = {
        {{}, all},
        {{{damage_all_inner, 1}}, outer},
        {{{damage_all_inner, 1}, {damage_opt_inv, 1}}, inner},
        {{{damage_all_inner, 1}, {damage_opt_invert_gizmo, 1}}, all},
        {{{damage_random, 5}}, all - 4},
        {{{damage_random, 100}}, inner},
        {{{damage_random, 100}, {damage_opt_min_tets, inner + 1}}, 0},
        {{{damage_by_size, 99}}, all},
        {{{damage_by_size, 100}}, inner},
        {{{damage_chnk_count, 3}}, all - 3},
        {{{damage_chnk_count, outer}}, inner},
        {{{damage_chnk_count, 1}, {damage_chnk_size, 1e6}}, 0},
        {{{damage_chnk_count, 9}, {damage_chnk_size, 1e6}, {damage_chnk_only_surf, 1}}, inner},
        {{{damage_scr_count, 1}, {damage_scr_length, 50}}, all - 4},
        {{{damage_scr_count, 1}, {damage_scr_width, 1e6}, {damage_scr_only_surf, 1}}, inner},
        {{{damage_noise_type_ui, 2}, {damage_noise_low, 0}, {damage_noise_high, 2}}, all},
        {{{damage_noise_type_ui, 1}, {damage_noise_high, 0}, {damage_noise_only_surf, 1}}, inner},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(&entry - cases);
        // A new studio for each case, so neither settings nor prompts carry over to the next.
        Studio studio;
        const Subject cube = cubeOfCubes(studio);
        cube.set(entry.settings);
        const MeshFigures figures = measure(cube.evaluate());
        EXPECT_EQ(studio.prompt(), "Fragment, Damage is done.");
        EXPECT_EQ(figures.pieces, entry.left);
        EXPECT_EQ(faultsOf(figures), "");
    }
}

TEST(DamageStage, EveryKindKeepsToItsGizmoAndLeavesClosedPieces) {
    const Settings kinds[] = {{{damage_all_inner, 1}},
                              {{damage_random, 40}},
                              {{damage_by_size, 30}},
                              {{damage_scr_count, 30}, {damage_scr_length, 60}},
                              {{damage_chnk_count, 30}, {damage_chnk_size, 25}},
                              {{damage_noise_type_ui, 3}}};
    for (const Fracture fracture :
         std::array<Fracture, 3>{TetraType::Five, TetraType::Twelve, VoronoiType::Random}) {
        for (const Settings& kind : kinds) {
            SCOPED_TRACE(testing::Message()
                         << testing::PrintToString(fracture) << ' ' << &kind - kinds);
            Studio studio;
            const Subject ball = studio.shatter(makeSphere(), fracture);
            const Host::Mesh whole = ball.evaluate();
            // Pushes the damage to the side of negative x. Fragments across the gizmo's edge may
            // still go, so the vertices are compared only from x = 25 on, where they must match
            // exactly.
            ball.move(GizmoId::Damage, {-52, 0, 0});
            ball.set({{damage_go, 1}, {damage_by_size, 0}});
            ball.set(kind);

            const Host::Mesh worn = ball.evaluate();
            const MeshFigures figures = measure(worn);
            EXPECT_EQ(faultsOf(figures), "");
            EXPECT_LT(figures.volume, 0.995 * measure(whole).volume);
            EXPECT_EQ(verticesBeyond(worn, 25), verticesBeyond(whole, 25));

            ball.set({{mesh_glue, 1}, {mesh_relax, 0}});
            const MeshFigures glued = measure(ball.evaluate());
            EXPECT_EQ(faultsOf(glued), "");
            // Gluing joins neighbours without changing what the damage left: the volume stays,
            // while the pieces drop below a tenth.
            EXPECT_NEAR(glued.volume / figures.volume, 1, 1e-3);
            EXPECT_LT(glued.pieces, figures.pieces / 10);
        }
    }
}

TEST(DamageStage, AnInvertedGizmoSparesWhatItHolds) {
    Studio studio;
    const Subject cube = cubeOfCubes(studio);
    const Host::Mesh whole = cube.evaluate();
    cube.move(GizmoId::Damage, {62, 0, 0});
    cube.set({{damage_random, 100}, {damage_opt_invert_gizmo, 1}});
    const Host::Mesh worn = cube.evaluate();
    // The gizmo spares the two layers centred at x = 20 and 40, 25 cells each. Of the other three,
    // the layer at -40 is all outer cells and goes, while those at -20 and 0 keep their 9 inner
    // cells each, which makes 68.
    EXPECT_EQ(measure(worn).pieces, 2 * 25 + 2 * 9);
    EXPECT_EQ(verticesBeyond(worn, 15), verticesBeyond(whole, 15));
}

TEST(DamageStage, EveryEditGivesWhatAFreshModifierWould) {
    const Settings edits[] = {
        {{damage_random, 10}, {damage_scr_count, 2}, {damage_chnk_count, 2}},
        {{damage_scr_length, 70}, {damage_noise_type_ui, 4}, {damage_noise_low, 0.3}},
        {{damage_opt_seed, 5}, {mesh_glue, 1}},
        {{tesselate, 1}, {mesh_relax, 0.6}},
        {{damage_opt_inv, 1}, {mesh_material_id, 3}},
        {{tesselate, 0}},
    };
    Studio studio;
    const Subject edited = cubeOfCubes(studio);
    Settings all;
    for (const Settings& edit : edits) {
        // Evaluated before the edit, so that there is an earlier result to be reused wrongly. The
        // edit must also show in the output, or the equality with the fresh subject would prove
        // little.
        const Host::Mesh before = edited.evaluate();
        edited.set(edit);
        all.insert(all.end(), edit.begin(), edit.end());
        const Subject fresh = cubeOfCubes(studio);
        fresh.set(all);
        EXPECT_FALSE(edited.evaluate() == before) << &edit - edits;
        EXPECT_TRUE(edited.evaluate() == fresh.evaluate()) << &edit - edits;
    }
}

TEST(DamageStage, LowersACountThatExceedsTheElements) {
    Studio studio;
    const Subject cube = cubeOfCubes(studio);
    cube.set(damage_scr_count, 1000);
    cube.evaluate();
    // The evaluation writes the lowered count back to the setting, so it can only be read
    // afterwards.
    EXPECT_EQ(cube.get(damage_scr_count), 125);
}

TEST(DamageStage, ShowsAnAnimatedMaterialWithoutPickingAgain) {
    Studio studio;
    const Subject cube = cubeOfCubes(studio);
    cube.setKey(mesh_material_id, 0, 2);
    cube.setKey(mesh_material_id, 100, 5);
    cube.evaluate();
    studio.takePrompts();

    studio.host().SetTime(100);
    const Host::Mesh later = cube.evaluate();
    EXPECT_THAT(studio.takePrompts(), testing::Each("Fragment, Damage is done."));
    // Material 5 is number 4 in the mesh. With the inner faces recognised by it, what remains is
    // the cube's surface, 6 * 100 * 100 = 60000.
    EXPECT_NEAR(measure(later, 4).outerArea, 60000, 1);
}

}  // namespace
}  // namespace Vitrane::Testing
