/*
 * Checks what the plug-in library presents to its host: one modifier class, the names and icons of
 * its sub-object levels, and a parameter table whose defaults and read limits must agree with the
 * declared ranges. Names, counts and the class ID are written out as literals, so a change to any
 * of them in the library has to be repeated here.
 */
#include <cmath>
#include <set>

#include <gmock/gmock.h>

#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;

TEST(Library, OffersOneModifierClassAndExportsNothingElse) {
    const Host::PluginLibrary& library = Studio::library();
    EXPECT_EQ(library.description(), "Vitrane Shatter");
    ASSERT_EQ(library.classes().size(), 1u);
    Host::ClassDesc2& desc = *library.classes().front();
    EXPECT_EQ(desc.ClassName(), "Vitrane Shatter");
    EXPECT_EQ(desc.Category(), "Vitrane");
    EXPECT_EQ(desc.InternalName(), "VitraneShatter");
    EXPECT_EQ(desc.ClassID(), (Host::Class_ID{0x3012699e, 0x1542316c}));
    // The instance has to report the same ID as the descriptor that created it.
    EXPECT_EQ(desc.Create()->ClassID(), desc.ClassID());

    const auto classAt = library.module().GetProcAddress<Host::ClassDesc2*(int)>("LibClassDesc");
    // With one class, index 0 is the only valid one; its neighbours on both sides must give null.
    EXPECT_EQ(classAt(1), nullptr);
    EXPECT_EQ(classAt(-1), nullptr);
    // The mangled name of Vitrane::taskScheduler, which must not be visible outside the module.
    EXPECT_EQ(library.module().GetProcAddress<void()>("_ZN7Vitrane13taskSchedulerE"), nullptr);
}

TEST(Library, EachSubObjectLevelHasAnIconOfItsOwn) {
    Studio studio;
    studio.apply(studio.addNode(makeBox()));
    std::vector<std::string> names;
    std::set<std::vector<int>> outlines;
    for (const auto& [name, icons, icon] : studio.host().editedStackEntry().levels) {
        names.push_back(name);
        ASSERT_TRUE(icons.has(icon)) << name;
        std::vector<int> opacities;
        for (int y = 0; y < icons.imageSize().height; ++y) {
            for (int x = 0; x < icons.imageSize().width; ++x) {
                opacities.push_back(icons.pixel(icon, x, y).opacity);
            }
        }
        // Requires both fully clear and fully opaque pixels, so neither a blank nor a solid icon
        // passes.
        EXPECT_THAT(opacities, testing::IsSupersetOf({0, 255})) << name;
        outlines.insert(opacities);
    }
    EXPECT_THAT(names,
                testing::ElementsAre("Lattice", "Mapping", "Damage", "Clusters", "Center", "Map"));
    // The set drops equal opacity patterns, so two levels with the same shape would make it
    // smaller, even if their colours differed.
    EXPECT_EQ(outlines.size(), names.size());
}

TEST(Parameters, EachHasItsOwnIdANameOnShowAndADefaultInItsRange) {
    const Host::PluginLibrary& library = Studio::library();
    std::set<Host::ParamID> ids;
    std::set<std::string_view> names;
    for (const Host::ParamDef& def : library.classes().front()->paramBlockDescs()[0]->params()) {
        SCOPED_TRACE(def.name);
        ids.insert(def.id);
        names.insert(def.name);
        // Works both ways: every parameter but damage_go must have a loadable name, and damage_go
        // must have none.
        EXPECT_EQ(LoadString(&library.module(), def.nameId).has_value(), def.name != "damage_go");
        if (!def.range) continue;
        EXPECT_GE(def.defaultNumber, def.range->low);
        EXPECT_LE(def.defaultNumber, def.range->high);
    }
    EXPECT_EQ(ids.size(), 129u);
    // One fewer than the IDs, so a name can stand for more than one parameter and only the ID is
    // unique.
    EXPECT_EQ(names.size(), 128u);
    EXPECT_EQ(Studio::param("tesselate"), tesselate);
}

TEST(Parameters, ReadersGetAScriptsValueLimited) {
    struct Case {
        Param param;
        double stored;
        float read;
    };
    const Case cases[] = {
        {num_cubes_x, 0, 1},
        {clusters_seed, 1000, 99},
        {damage_all_inner, 7, 1},
        {mesh_relax, NAN, 0},
        {voronoi_rad_divergence, INFINITY, 3.4028235e38f},
        // These two may leave their declared ranges, and the third is not limited at all.
        {clusters_bias, 1.5, 1},
        {abs_err, 1e-30, 1e-30f},
        {voronoi_object_percentage, 150, 150},
    };
    Studio studio;
    const Subject box = studio.apply(studio.addNode(makeBox()));
    for (const auto& [param, stored, read] : cases) {
        box.set(param, stored);
        // An exact comparison also catches a NaN that gets through, since NaN equals nothing, not
        // even itself.
        EXPECT_EQ(box.get(param), read) << idOf(param);
    }
}

}  // namespace
}  // namespace Vitrane::Testing
