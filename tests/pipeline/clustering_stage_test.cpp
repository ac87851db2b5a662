/*
 * Checks how the fragments of a ball are grouped into clusters, glued, relaxed and previewed, with
 * every test run once on tetrahedra and once on Voronoi cells. The fixture breaks the ball through
 * Studio; a test then edits settings on the Subject it gets back and evaluates it again, so
 * whatever an earlier evaluation left behind is under test too. Settings accumulate on a subject.
 * Results are judged by measured figures, by the prompts shown, or by equality with a freshly
 * built subject that got the same settings.
 */
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/objects/texmap.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// White, with a black stripe across the middle of u.
std::shared_ptr<Host::Texmap> stripes() {
    // Five pixels in one row, so the black third one covers u from 0.4 to 0.6.
    return std::make_shared<Host::BitmapTex>(Host::Bitmap{5, 1, {255, 255, 0, 255, 255}});
}

/// A solid map: white, with a black slab across the middle of the object's box from time 100 on.
class LateSlab final : public Host::Texmap {
    float EvalMono(Host::ShadeContext& context) const override {
        // Before time 100 the first test decides alone and the answer is 1 everywhere. From then
        // on a relative z of 0.2 gives 0 and one of 0.5 gives 1.
        return context.CurTime() < 100 || std::abs(context.PObjRelBox().z) > 0.4f ? 1 : 0;
    }
};

// Appends `b` to a copy of `a` and keeps duplicates. The edit tests build lists in which a
// parameter occurs twice, such as a half count of 12 and later of 4, so they rely on the later
// entry winning when the list is applied.
Settings operator+(Settings a, const Settings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ClusteringStage : public testing::TestWithParam<Fracture> {
protected:
    /// A ball in several hundred fragments, glued and not relaxed, with a map that is switched off.
    Subject clustered(const Settings& settings) {
        // Counts for both kinds of fracture stand here, so one list serves either parameter. The
        // material setting counts from 1 and the mesh from 0, so the 2 here is the 1 that
        // figuresOf passes to measure.
        const Settings usual{{voronoi_irr_num, 400}, {num_cubes_x, 6},     {num_cubes_y, 6},
                             {num_cubes_z, 6},       {clusters_go, 1},     {mesh_glue, 1},
                             {mesh_relax, 0},        {mesh_material_id, 2}};
        const Subject subject = studio.shatter(ball, GetParam(), usual);
        subject.setMap(stripes());
        // Cleared after the map is assigned and before the caller's settings, so that a caller can
        // switch the map on. Assigning a map is expected to bring it into use:
        // AMapThatHasChangedRebuildsItsLevel touches no switch and still counts on its new map.
        subject.set(clusters_by_texture_map_enable, 0);
        subject.set(settings);
        return subject;
    }

    static MeshFigures figuresOf(const Subject& subject) { return measure(subject.evaluate(), 1); }

    Studio studio;
    const Host::Mesh ball = transformed(
        makeSphere(), Host::TransMatrix({80, -70, 20}));  // Nothing may rely on the origin.
    // Has to stay below `ball`, since members are initialised in the order of their declaration.
    const MeshFigures whole = measure(ball);
};

// A third value would be named Cells as well, and GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(, ClusteringStage, testing::Values(TetraType::Five, VoronoiType::Random),
                         [](const auto& info) { return info.index ? "Cells" : "Tetrahedra"; });

TEST_P(ClusteringStage, EveryKindGluesToSoundPiecesThatStayClosedWhenRelaxed) {
    // Equal bounds demand an exact count. Halving n times gives n + 1 clusters, so a half count of
    // 5 must leave at least 6 pieces.
    const struct {
        Settings settings;
        int fewestPieces, mostPieces;
    } kinds[] = {
        {{}, 1, 1},
        {{{clusters_single_amount, 50}}, 1, 1},  // Without borders there is no debris.
        {{{clusters_by_texture_map_enable, 1}}, 2, 2},
        {{{clusters_by_radial_count, 2}, {clusters_noise_strength, 0}}, 4, 4},
        {{{clusters_by_half_count, 5}}, 6, 12},
        {{{clusters_by_pcloud_count, 8}}, 4, 12},
        {{{clusters_by_half_count, 1}, {clusters_single_amount, 40}, {clusters_single_scale, 1}},
         5,
         200},
    };
    for (const auto& [settings, fewestPieces, mostPieces] : kinds) {
        // An empty list has no front() to name, so the plain case is traced as 0.
        SCOPED_TRACE(settings.empty() ? 0 : idOf(settings.front().param));
        const Subject subject = clustered(settings);
        const MeshFigures glued = figuresOf(subject);
        EXPECT_EQ(faultsOf(glued, whole), "");
        EXPECT_GE(glued.pieces, fewestPieces);
        EXPECT_LE(glued.pieces, mostPieces);

        subject.set({{mesh_relax, 0.5}, {tesselate, 1}, {clusters_single_tessellate, 1}});
        const MeshFigures relaxed = figuresOf(subject);
        // Relaxing reshapes the pieces, so they are no longer compared with the whole ball, only
        // checked for being sound in themselves; the outer surface must still keep its area.
        EXPECT_EQ(faultsOf(relaxed), "");
        EXPECT_NEAR(relaxed.outerArea, glued.outerArea, glued.outerArea * 1e-5);
        // Tessellation adds faces where clusters meet. A ball glued into one piece has no such
        // faces, so its count must not grow.
        EXPECT_EQ(relaxed.faces > glued.faces, glued.pieces > 1);
    }
}

TEST_P(ClusteringStage, DamageIsLeftOutUnlessItIsWhatIsClustered) {
    const Subject subject = clustered({{damage_go, 1}, {damage_all_inner, 1}, {clusters_go, 0}});
    const double worn = figuresOf(subject).volume;
    // Stops the test here if too little was worn away, because the comparisons below would then
    // prove nothing.
    ASSERT_LT(worn, whole.volume * 0.9);

    subject.set({{clusters_go, 1}, {clusters_by_half_count, 3}});
    // Clustering must not bring back what the damage took; only the next setting does, and then
    // the volume is that of the whole ball again.
    EXPECT_NEAR(figuresOf(subject).volume, worn, worn * 1e-4);
    subject.set(clusters_use_damage, 1);
    EXPECT_EQ(faultsOf(figuresOf(subject), whole), "");
}

TEST_P(ClusteringStage, DebrisShrinksOrGoesAndThePreviewShrinksEverything) {
    // A debris scale of 1 is full size, which makes this the baseline for the steps below. Each
    // step keeps the settings of the one before.
    const Subject subject = clustered({{clusters_by_half_count, 1},
                                       {clusters_single_amount, 60},
                                       {clusters_crumb_max, 1},
                                       {clusters_single_scale, 1}});
    const MeshFigures plain = figuresOf(subject);

    subject.set(clusters_single_scale, 0.5);
    const MeshFigures shrunk = figuresOf(subject);
    EXPECT_LT(shrunk.volume, plain.volume * 0.999);
    // The comparison is exact on purpose: shrinking debris may not touch the outer surface at all.
    EXPECT_EQ(shrunk.outerArea, plain.outerArea);

    subject.set(clusters_single_remove, 1);
    const MeshFigures bare = figuresOf(subject);
    EXPECT_EQ(faultsOf(bare), "");
    EXPECT_LT(bare.volume, shrunk.volume);
    EXPECT_LT(bare.pieces, plain.pieces / 4);

    subject.set(clusters_preview_scale, 50);
    // The preview scale is a percentage of length, so 50 halves each piece in three directions and
    // leaves 0.5 * 0.5 * 0.5 = 1/8 of the volume.
    EXPECT_NEAR(figuresOf(subject).volume, bare.volume / 8, bare.volume * 1e-5);
}

TEST_P(ClusteringStage, TinyDebrisIsDeletedAndNothingElse) {
    // Far more fragments than usual, so that some are small enough to be deleted. Without glue
    // each fragment counts as a piece of its own.
    const Subject subject = clustered({{voronoi_irr_num, 3000},
                                       {num_cubes_x, 10},
                                       {num_cubes_y, 10},
                                       {num_cubes_z, 10},
                                       {mesh_glue, 0}});
    const MeshFigures all = figuresOf(subject);
    subject.set({{clusters_by_half_count, 1},
                 {clusters_single_layers_count, 999},
                 {clusters_crumb_max, 1},
                 {clusters_single_scale, 1}});
    const MeshFigures kept = figuresOf(subject);

    // A ten-thousandth of a box 100 on a side, which is 100 cubic units. If ten pieces disappear,
    // less than 1,000 units of volume may go with them.
    const double tinyVolume = 100 * 100 * 100 * 0.0001;
    EXPECT_EQ(faultsOf(kept), "");
    EXPECT_LT(kept.pieces, all.pieces);
    EXPECT_LT(all.volume - kept.volume, (all.pieces - kept.pieces) * tinyVolume);
}

TEST_P(ClusteringStage, TheMapFollowsItsGizmoAndIsWhiteBeyondItsEdgeUnlessTiled) {
    const Subject subject = clustered({{clusters_by_texture_map_enable, 1}});
    // Carries the stripe off the ball, which leaves it white and in one piece until tiling repeats
    // the pattern.
    subject.move(GizmoId::Map, {100, 0, 0});
    EXPECT_EQ(figuresOf(subject).pieces, 1);
    subject.set(clusters_by_texture_map_tile, 1);
    EXPECT_EQ(figuresOf(subject).pieces, 2);
}

TEST_P(ClusteringStage, AMapThatHasChangedRebuildsItsLevel) {
    const Subject subject = clustered({});
    subject.setMap(std::make_shared<LateSlab>());
    EXPECT_EQ(figuresOf(subject).pieces, 1);
    studio.host().SetTime(100);
    // The edited seed has nothing to do with the map, yet the map's level must be sampled again at
    // the new time and find the slab.
    subject.set(clusters_seed, 2);
    EXPECT_EQ(figuresOf(subject).pieces, 2);
}

TEST_P(ClusteringStage, ReportsProgressAndOffersEscapeOnlyWhereItWorks) {
    const Subject subject = clustered({{clusters_go, 0}});
    // Makes the fragments beforehand. Otherwise "Fragment process..." would pass the filter below
    // and spoil the list.
    subject.evaluate();
    subject.set({{clusters_by_radial_count, 2},
                 {clusters_noise_strength, 0},
                 {clusters_single_amount, 50},
                 {clusters_crumb_max, 1},
                 {clusters_go, 1}});
    studio.takePrompts();
    subject.evaluate();

    std::vector<std::string> prompts = studio.takePrompts();
    std::erase_if(prompts,
                  [](const std::string& text) { return text.find("process...") == text.npos; });
    const std::string hint = " [Hold Esc to cancel the process]";
    // Order and number both count. The first run of percentages offers Escape, while the second
    // run and the gluing must not.
    EXPECT_THAT(prompts, testing::ElementsAre(
                             "Clustering process...", "Clustering process...0%" + hint,
                             "Clustering process...50%" + hint, "Clustering process...75%" + hint,
                             "Clustering process...0%", "Clustering process...25%",
                             "Clustering process...50%", "Clustering process...75%",
                             "Gluing process...", "Clustering process..."));
}

TEST_P(ClusteringStage, ClustersKeepTheirColoursWhileOthersAreAdded) {
    const auto colorsOf = [](const Subject& subject) {
        std::set<std::tuple<float, float, float>> colors;
        // Kept in a variable because the loop refers into it; a temporary inside the loop header
        // could be gone before the first pass.
        const Host::Mesh mesh = subject.evaluate();
        for (const Host::Point3& c : mesh.maps.at(Host::vertexColorChannel).tv) {
            colors.emplace(c.x, c.y, c.z);
        }
        return colors;
    };
    const Subject subject = clustered({{clusters_by_half_count, 2},
                                       {clusters_noise_strength, 0},
                                       {clusters_preview_color, 1},
                                       {mesh_glue, 0}});
    const auto before = colorsOf(subject);
    subject.set(clusters_by_half_count, 4);
    const auto after = colorsOf(subject);
    // Two halvings make three clusters and four make five, each with one colour. The first three
    // colours must reappear unchanged among the five.
    EXPECT_EQ(before.size(), 3u);
    EXPECT_EQ(after.size(), 5u);
    EXPECT_THAT(after, testing::IsSupersetOf(before));
}

TEST_P(ClusteringStage, EveryEditGivesWhatAFreshModifierWould) {
    const std::vector<Settings> edits{
        {{clusters_by_half_count, 12}, {clusters_single_amount, 70}, {mesh_relax, 0.3}},
        {{clusters_single_amount, 20}},
        {{clusters_by_half_count, 4}, {clusters_by_pcloud_count, 30}},
        {{clusters_preview_color, 1}, {clusters_single_remove, 1}},
        {{clusters_preview_color, 0}},
        {{clusters_by_radial_count, 1}, {clusters_by_pcloud_count, 10}},
        {{damage_go, 1}, {damage_random, 30}, {clusters_single_remove, 0}},
        {{damage_random, 10}, {clusters_by_texture_map_enable, 1}},
        {{clusters_by_texture_map_black_as_debris, 1}, {clusters_preview_scale, 80}},
        {{mesh_material_id, 5}, {mesh_map_scale, 2}},
        {{damage_go, 0}, {clusters_by_radial_count, 0}, {clusters_seed, 7}},
    };
    const Subject edited = clustered({});
    Settings all;
    for (const Settings& edit : edits) {
        edited.set(edit);
        all = all + edit;
        // `edited` has been evaluated after every earlier edit, while the other subject gets the
        // summed list at once. A difference means that something stale survived; the printed index
        // tells which edit exposed it.
        EXPECT_TRUE(edited.evaluate() == clustered(all).evaluate()) << &edit - edits.data();
    }
}

TEST_P(ClusteringStage, AnimatedSettingsReachTheCachedOutput) {
    const Settings debris{{clusters_by_half_count, 2}, {clusters_single_amount, 50}};
    for (const Setting& later : Settings{{mesh_material_id, 4}, {clusters_single_remove, 1}}) {
        // The previous round left the clock at 100.
        studio.host().SetTime(0);
        const Subject animated = clustered(debris);
        animated.setKey(later.param, 0, animated.get(later.param));
        animated.setKey(later.param, 100, later.value);
        const Host::Mesh first = animated.evaluate();

        studio.host().SetTime(100);
        studio.takePrompts();
        const Host::Mesh second = animated.evaluate();
        // Has to be read before the fresh subject below is evaluated, since that one does cluster
        // and prompts accordingly.
        EXPECT_THAT(studio.takePrompts(), Not(Contains(HasSubstr("Clustering process"))));
        EXPECT_FALSE(second == first);
        EXPECT_TRUE(second == clustered(debris + Settings{later}).evaluate());
    }
}

TEST_P(ClusteringStage, EscapeInAnyLevelLeavesAnEngineThatWorks) {
    for (const Setting& level : Settings{{clusters_by_texture_map_enable, 1},
                                         {clusters_by_radial_count, 3},
                                         {clusters_by_half_count, 9},
                                         {clusters_by_pcloud_count, 5}}) {
        SCOPED_TRACE(idOf(level.param));
        const Subject subject = clustered({{clusters_by_half_count, 2}});
        subject.evaluate();
        subject.set({level});
        studio.pressEscapeAt("[Hold Esc");
        // An aborted run hands back the input ball, not the clusters of the evaluation before.
        EXPECT_EQ(subject.evaluate().faces, ball.faces);
        EXPECT_EQ(studio.prompt(), "The Clustering process aborted");

        // The stage is started again explicitly after the abort. The result must equal that of a
        // subject that was never interrupted, so no half-built level may be reused.
        subject.set(clusters_go, 1);
        EXPECT_TRUE(subject.evaluate() ==
                    clustered({{clusters_by_half_count, 2}, level}).evaluate());
    }
}

}  // namespace
}  // namespace Vitrane::Testing
