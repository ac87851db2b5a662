/*
 * Runs the built program as a process of its own in a scratch folder and judges it by its exit
 * status, its two output streams and the files it leaves. The fixture writes the input meshes;
 * run() returns whatever happened, while result() expects success and hands back the OBJ text,
 * which figures() measures for comparison with the uncut shape. Tests that interrupt a run start a
 * Testing::Process themselves and wait for a sign of progress before they send a signal or a key.
 * Tests of failures compare the folder's contents before and after, so that a changed, lost or
 * stray file shows.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "process.h"
#include "runner/exit_status.h"
#include "runner/files/obj_import.h"
#include "runner/files/obj_writer.h"
#include "runner/files/png_reader.h"
#include "runner/pictures/viewport.h"
#include "runner/sample.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::Runner {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using Testing::MeshFigures;
using Testing::Outcome;

int countLines(const std::string& text, std::string_view start = "") {
    std::istringstream lines(text);
    int count = 0;
    // An empty start matches every line, and a last line without a newline counts as well: "a\nb"
    // gives 2.
    for (std::string line; std::getline(lines, line);) count += line.starts_with(start);
    return count;
}

/// A folder with box.obj, a cube of stone 100 across, and points.obj, three points along its x
/// axis.
class Program : public testing::Test {
protected:
    // The box spans -50 to 50 on each axis, so all three points lie inside it and each gets a
    // cell.
    Program() {
        writeMesh("box.obj", Testing::makeBox());
        folder.write("points.obj", "v -30 0 0\nv 0 0 0\nv 40 0 0\n");
    }

    void writeMesh(const std::string& name, Host::Mesh mesh) const {
        const PlacedMesh placed{.object = Host::CreateNewTriObject(std::move(mesh)),
                                .material = std::make_shared<Host::Mtl>(Host::Mtl{{"stone"}})};
        std::string text;
        // The text arrives through a callback, possibly in several pieces, so each is appended.
        writeObj({&placed, 1}, 1, [&](std::string_view bytes) { text += bytes; });
        folder.write(name, text);
    }

    Outcome run(const std::string& arguments, const std::string& prelude = "") const {
        // The temporary Process owns the folder with the captured streams and lives until wait()
        // has copied their text into the Outcome.
        return Testing::Process(folder.path(), arguments, prelude).wait();
    }

    /// The OBJ text of a run that must succeed.
    std::string result(const std::string& arguments) const {
        // The output name is fixed, so each call replaces the result.obj and result.mtl of the one
        // before. A test that needs two results must keep the returned texts.
        const Outcome outcome = run(arguments + " -o result.obj");
        // An ASSERT would not compile in a function that returns a value, so after a failure the
        // reading below still goes ahead.
        EXPECT_EQ(outcome.status, 0) << arguments << '\n' << outcome.err;
        return folder.read("result.obj");
    }

    /// The inner faces are those of the second material.
    static MeshFigures figures(const std::string& text) {
        const ObjContent content = parseObj(text);
        const auto& names = content.materialNames;
        // Without a material_2 the search ends at the end of the list, and the index equals the
        // number of names. For "stone" alone that is 1, which no polygon carries, so no face
        // counts as inner.
        const int inner = std::ranges::find(names, "material_2") - names.begin();
        return Testing::measure(toMesh(content), inner);
    }

    static bool hasVertexAt(const std::string& text, int axis, float place) {
        return std::ranges::any_of(parseObj(text).positions, [&](Host::Point3 point) {
            return std::abs(point[axis] - place) < 1e-3f;
        });
    }

    const Testing::ScratchFolder folder;
    // The uncut box is the reference for faultsOf(): the cells together have to match it.
    const MeshFigures box = Testing::measure(Testing::makeBox());
    // The material id makes the cut faces material_2, the name by which figures() tells inner
    // faces from outer ones. No output is named here, so each test adds its own.
    const std::string threeCells = "box.obj --points points.obj --set mesh_material_id=2";
};

TEST_F(Program, CutsAtTheGivenPointsAndReports) {
    const Outcome outcome = run(threeCells + " -o cut.obj");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // MatchesRegex has to match the whole text, so standard output holds these four lines and
    // nothing else.
    EXPECT_THAT(outcome.out,
                testing::MatchesRegex("Lattice: 3\nMesh: 3\nDebris: 0\nevaluated in [0-9]+ ms\n"));
    EXPECT_THAT(outcome.err, testing::EndsWith("Fragment is done.\n"));
    // Standard error goes to a file here, so a short run leaves one progress line instead of one
    // that is redrawn.
    EXPECT_EQ(countLines(outcome.err, "Fragment process...[Hold"), 1);

    const std::string text = folder.read("cut.obj");
    EXPECT_EQ(figures(text).pieces, 3);
    // The inner faces share their few normals and texture coordinates.
    for (const std::string_view keyword : {"vt ", "vn "}) {
        std::istringstream lines(text);
        std::vector<std::string> values;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(keyword)) values.push_back(line);
        }
        EXPECT_FALSE(values.empty());
        // A set drops repeats, so equal sizes mean that no line was written twice.
        EXPECT_EQ(std::set(values.begin(), values.end()).size(), values.size()) << keyword;
    }
    EXPECT_EQ(faultsOf(figures(text), box), "");
    // A wall lies midway between neighbouring points: (-30 + 0) / 2 is -15, and (0 + 40) / 2 is
    // 20.
    EXPECT_TRUE(hasVertexAt(text, 0, -15) && hasVertexAt(text, 0, 20));
    EXPECT_THAT(parseObj(text).materialNames, testing::UnorderedElementsAre("stone", "material_2"));
}

TEST_F(Program, WithoutOptionsShattersTheSample) {
    const Outcome outcome = run("");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out,
                testing::AllOf(HasSubstr("out/sample.obj"), HasSubstr("out/sample.png")));
    EXPECT_THAT(outcome.err, HasSubstr("Fragment and Clustering is done."));
    const MeshFigures clusters = figures(folder.read("out/sample.obj"));
    EXPECT_EQ(faultsOf(clusters), "");
    EXPECT_GT(clusters.pieces, 10);
    EXPECT_NO_THROW(parsePng(folder.read("out/sample.png")));

    // The sample itself is measured too, so that a fault in the result can be told from one in the
    // input.
    const MeshFigures whole = Testing::measure(sampleMesh());
    EXPECT_EQ(faultsOf(whole), "");
    EXPECT_GT(whole.volume, 0);
}

TEST_F(Program, ListsTheParameters) {
    const Outcome outcome = run("--list");
    EXPECT_EQ(outcome.status, 0);
    // Each line of the list counts, so adding or removing a parameter, or printing a heading,
    // changes this number.
    EXPECT_EQ(countLines(outcome.out), 129);
    // The " +" between columns lets their padding vary, while the newlines at both ends pin the
    // match to one whole line.
    EXPECT_THAT(outcome.out, ContainsRegex("\nmesh_relax +float +0.3 +0..1 +Mesh: relax\n"));
    // The choices of toolbars, with their tooltips, and of a drop-down list.
    EXPECT_THAT(outcome.out, ContainsRegex("\nfragment_type +int +0 +- +Type of element: 0 "
                                           "Tetrahedron, 1 Point Cloud\n"));
    EXPECT_THAT(outcome.out, ContainsRegex("\ntetra_type +int .*: 0, 1\n"));
    EXPECT_THAT(outcome.out, ContainsRegex("\nvoronoi_type +int .*: 0 Random, 1 Custom, 2 Radial, "
                                           "3 Object\n"));
    EXPECT_THAT(outcome.out, ContainsRegex("\nvoronoi_irr_noise_type .*: 0 None, 1 Value, 2 "
                                           "Gradient, 3 Simplex, 4 Cellular\n"));
    EXPECT_THAT(run("--help").out, HasSubstr("--gizmo"));
    // As the About rollout shows it.
    EXPECT_THAT(run("--version").out, testing::MatchesRegex("Vitrane Shatter [0-9]+\\.[0-9]+\n"));
}

TEST_F(Program, SettingsOutliveTheFittingInAnyOrder) {
    // With no number given, this box gets 200 cells. Below, the 7 comes before both the type and
    // the input file, and must not be overwritten by the number that is otherwise filled in.
    EXPECT_THAT(run("box.obj --set fragment_type=1").out, HasSubstr("Mesh: 200\n"));
    EXPECT_THAT(run("--set voronoi_irr_num=7 --set fragment_type=1 box.obj").out,
                HasSubstr("Mesh: 7\n"));
    // Only the switch of that name refuses a fraction.
    EXPECT_THAT(run("box.obj --set tesselate=0.5").err, HasSubstr("not 0 or 1"));
}

TEST_F(Program, SaysWhatItUsesForAValueOutOfRange) {
    const Outcome outcome =
        run("box.obj --set noise_scale=150 --set fragment_type=1 --set voronoi_irr_num=-5 "
            "--set voronoi_irr_noise_low=2.5 --set mesh_relax=0.5");
    // The -5 is raised to 1, the lowest value allowed, and a single seed leaves the box in one
    // piece.
    EXPECT_THAT(outcome.out, HasSubstr("Mesh: 1\n"));
    // StartsWith also fixes the order: the corrections are told before any progress, in the order
    // of the options.
    EXPECT_THAT(outcome.err, testing::StartsWith("noise_scale=150 is out of 0..100; using 100\n"));
    EXPECT_THAT(outcome.err, HasSubstr("\nvoronoi_irr_num=-5 is out of 1..2147483647; using 1\n"));
    EXPECT_THAT(outcome.err, HasSubstr("\nvoronoi_irr_noise_low=2.5 is out of 0..2; using 2\n"));
    // The value 0.5 lies within 0..1, so nothing may be said about it.
    EXPECT_EQ(countLines(outcome.err, "mesh_relax"), 0);
}

TEST_F(Program, ALogGetsALineForEachNewMessage) {
    const auto start = std::chrono::steady_clock::now();
    // The sample gives a new percentage about a hundred times.
    const Outcome outcome =
        run("--set fragment_type=1 --set voronoi_irr_num=3000 --threads 1 -o sample.obj");
    // The time includes starting and ending the process, so it is never shorter than the cutting
    // itself, and the limit derived from it errs on the generous side.
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // While only the percentage moves, a line at most every five seconds.
    EXPECT_GE(countLines(outcome.err, "Fragment process"), 1);
    // The first message gets a line at once, and then each five seconds allow one more: a run of
    // 12 seconds may show 1 + 2.4, so at most 3 lines.
    EXPECT_LE(countLines(outcome.err, "Fragment process"), 1 + seconds.count() / 5) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("\nFragment is done.\n"));
}

TEST_F(Program, WithFragmentOffTheMeshComesBack) {
    const ObjContent before = parseObj(folder.read("box.obj"));
    const ObjContent after = parseObj(result("box.obj --set fragment_go=0"));
    // The comparison is exact, so the numbers have to survive writing and reading without any
    // rounding, and the vertices must keep their order.
    EXPECT_TRUE(after.positions == before.positions);
    EXPECT_TRUE(after.textures == before.textures);
    EXPECT_THAT(after.materialNames, ElementsAre("stone"));
}

TEST_F(Program, GizmosMoveTurnAndScale) {
    const std::string lattice =
        "box.obj --set num_cubes_x=2 --set num_cubes_y=2 --set num_cubes_z=2 --set noise_scale=0";
    // With two cubes along x and no noise, the wall between them passes through the centre of the
    // gizmo. Moving that by 1.5 therefore puts vertices at x = 1.5.
    EXPECT_TRUE(hasVertexAt(result(lattice + " --gizmo lattice=1.5,0,0"), 0, 1.5f));
    EXPECT_NE(result(lattice + " --gizmo lattice=0,0,0,0,0,30"), result(lattice));
    // The points stay where their file has them.
    EXPECT_TRUE(hasVertexAt(result(threeCells + " --gizmo lattice=7,0,0,0,0,0,2,2,2"), 0, 20));

    // A slab thin along x, turned to lie across y, and moved to the top of the box.
    const ObjContent worn = parseObj(result(
        "box.obj --gizmo damage=0,50,0,0,0,90,0.5,2,2 --set damage_go=1 --set damage_random=50 "
        "--set mesh_glue=1 --set mesh_material_id=2"));
    // Collects the bounds of the faces that are not stone, which are those the damage has cut.
    Host::Box3 wounds;
    for (const auto& polygon : worn.polygons) {
        if (worn.materialNames[polygon.material] == "stone") continue;
        for (const auto& corner : worn.cornersOf(polygon))
            wounds += worn.positions[corner.position];
    }
    // The slab is centred on the top of the box at y = 50, so its lower side shows how thick it is
    // along y.
    EXPECT_NEAR(wounds.pmin.y, 20, 12);
    // The wound crosses the full 100 of the box along x, which shows that the slab's thin side was
    // turned away from that axis.
    EXPECT_NEAR(wounds.Width().x, 100, 1);
}

TEST_F(Program, SourcesOfEachKindGiveSeeds) {
    // Each of the four vertices gives a seed; the face that joins them adds none.
    folder.write("mesh.obj", "v 10 30 0\nv -10 30 5\nv 0 40 -9\nv 0 20 9\nf 1 2 3 4\n");
    folder.write("shape.obj", "v -25 -30 0\nv 25 -30 0\nl 1 2\n");
    const Outcome outcome =
        run("box.obj --source points.obj --source mesh.obj --source shape.obj "
            "--set voronoi_object_spline_step=10");
    // The 3 points, the 4 vertices of the mesh and 5 seeds along the line, which is 50 long and
    // taken at a step of 10, make 12 cells.
    EXPECT_THAT(outcome.out, HasSubstr("Mesh: " + std::to_string(3 + 4 + 5) + "\n")) << outcome.err;
}

TEST_F(Program, TheMapDecidesWhatIsDebris) {
    // An empty viewport is dark all over.
    folder.write("dark.png", viewportPicture({}, {}));
    const std::string clusters =
        threeCells +
        " --set clusters_go=1 --set clusters_by_texture_map_black_as_debris=1 --set "
        "clusters_crumb_max=1";
    // The three cells all fall on dark parts of the map, so all of them become debris. With the
    // threshold lowered to 0.02 the same picture no longer counts as black, so the setting matters
    // and not just the map.
    EXPECT_THAT(run(clusters + " --map dark.png").out, HasSubstr("Debris: 3\n"));
    EXPECT_THAT(run(clusters + " --map dark.png --set clusters_by_texture_map_threshold=0.02").out,
                HasSubstr("Debris: 0\n"));
}

TEST_F(Program, ButtonsPutTheNewNodesInTheOutput) {
    const std::string exploded =
        result(threeCells + " --explode --set explode_glue=0 --set explode_delete=1");
    // Three objects and no more: with explode_delete=1 the object that was cut is not written
    // beside its parts.
    EXPECT_EQ(countLines(exploded, "o "), 3);
    // Each new node takes its name from the input, box.obj, so all three lines have to start this
    // way.
    EXPECT_EQ(countLines(exploded, "o box_s_"), 3);
    EXPECT_EQ(faultsOf(figures(exploded), box), "");
    // The parts stay where they were cut, so the wall at 20 is still there.
    EXPECT_TRUE(hasVertexAt(exploded, 0, 20));

    const std::string snapshot = result(threeCells + " --snapshot");
    EXPECT_EQ(countLines(snapshot, "o "), 1);
    EXPECT_EQ(countLines(snapshot, "o box_snapshot_"), 1);
    // A snapshot is one object that still holds the three separate cells, unlike the explosion
    // above.
    EXPECT_EQ(figures(snapshot).pieces, 3);
}

TEST_F(Program, ScaleIsUndoneOnExport) {
    // The divergence is a length of the scene: of 8 scene units it moves a seed by 1 unit at most.
    const std::string text = result(
        "box.obj --scale 8 --source points.obj --set voronoi_object_divergence=8 "
        "--set mesh_material_id=2");
    // Matching the unscaled box shows that the output is back in the units of the file; left at
    // scale 8 it would be 800 across.
    EXPECT_EQ(faultsOf(figures(text), box), "");
    for (const Host::Point3 point : parseObj(text).positions) {
        // Seeds 30 apart that each shift sideways by 1 tilt the wall between them by 2 in 30. At a
        // corner of the box, 71 from the axis, that comes to nearly 5 units, hence a tolerance of
        // 8 around the two sides and the two walls.
        const auto isNear = [&](float x) { return std::abs(point.x - x) < 8; };
        EXPECT_TRUE(isNear(-50) || isNear(-15) || isNear(20) || isNear(50)) << point.x;
    }
}

TEST_F(Program, ALoadedSceneGivesTheSameResultOnAnyThreads) {
    // The four settings cover a lattice with gizmo and scale, points of the user's own, seeds from
    // a source, and a run that cuts nothing.
    for (const std::string settings :
         {"--set num_cubes_x=3 --gizmo lattice=1,2,0,10,0,0 --scale 4", "--points points.obj",
          "--source points.obj", "--set fragment_go=0"}) {
        const std::string first = result("box.obj --save scene " + settings);
        // The whole texts are compared, down to the material library's name, which is equal
        // because both runs write result.obj. The scene is loaded on one thread, so the order in
        // which threads finish must not show in the result.
        EXPECT_TRUE(result("--load scene --threads 1") == first) << settings;
    }
    // The scene left by the last round has fragment_go=0, so three cells appear only if options
    // given beside --load take precedence over the loaded values.
    EXPECT_THAT(run("--load scene --set fragment_go=1 --points points.obj").out,
                HasSubstr("Mesh: 3\n"));
}

TEST_F(Program, OnlyOBJIsWrittenAndALoadedValueThatIsNoChoiceMayBeReplaced) {
    // The ending is judged without regard to case, as cut.STL and, further down, cut.OBJ show. The
    // folder sub does not exist, yet the complaint has to be about the format.
    for (const std::string name : {"cut.ply", "cut.STL", "sub/cut.gltf"}) {
        const Outcome outcome = run("box.obj -o " + name);
        EXPECT_EQ(outcome.status, exitBadInput) << name;
        EXPECT_THAT(outcome.err, HasSubstr(name + "': only OBJ is written"));
    }
    EXPECT_EQ(run("box.obj --set fragment_go=0 -o cut.OBJ").status, 0);

    ASSERT_EQ(run("box.obj --set fragment_go=0 --save scene").status, 0);
    std::string scene = folder.read("scene");
    const std::string type = "\"name\":\"tetra_type\",\"value\":";
    // If the text were absent, find() would return npos and the replace() below would throw, so
    // the test stops here with a clear failure.
    ASSERT_NE(scene.find(type + "0"), std::string::npos);
    // The extra 1 in the length covers the old digit, so "0" is exchanged for "5" and the rest of
    // the scene stays as it was.
    folder.write("scene", scene.replace(scene.find(type + "0"), type.size() + 1, type + "5"));
    EXPECT_THAT(run("--load scene").err, HasSubstr("scene: tetra_type=5 is none of 0, 1"));
    // The same scene is accepted once the value is replaced, so the choice can only be judged
    // after all options have been applied.
    EXPECT_EQ(run("--load scene --set tetra_type=1").status, 0);
}

TEST_F(Program, DrawsTheViewportAtALevelAndThePanel) {
    ASSERT_EQ(run(threeCells + " --view object.png --panel cells.png").status, 0);
    ASSERT_EQ(run(threeCells + " --view map.png --level map").status, 0);
    ASSERT_EQ(run("box.obj --set fragment_go=0 --panel lattice.png").status, 0);
    const auto picture = [&](const std::string& name) { return parsePng(folder.read(name)); };
    // The pictures are only required to differ, which shows that --level and the settings reach
    // the drawing; how they look is not tested here.
    EXPECT_FALSE(picture("object.png") == picture("map.png"));
    EXPECT_FALSE(picture("cells.png") == picture("lattice.png"));
}

TEST_F(Program, FailuresSayWhyAndTouchNoFile) {
    Host::Mesh open = Testing::makeBox();
    // Without its last triangle the box has a hole, and the case that uses it turns off the
    // capping that could close it.
    open.faces.pop_back();
    writeMesh("open.obj", open);
    folder.write("nan.obj",
                 "v nan 0 0\nv 0 1 0\nv 0 0 1\nv 1 0 0\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n");
    // The text stops in the middle of a face, with two corners and no newline, and the error has
    // to name that line, the fourth.
    folder.write("cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2");
    ASSERT_EQ(run(threeCells + " --save scene").status, 0);
    // Keeps just the first 200 bytes, so the scene breaks off before its end.
    folder.write("cut.scene", folder.read("scene").substr(0, 200));
    // A flat square encloses no volume, so there is nothing that could be divided into cells.
    folder.write("square.obj", "v 0 0 0\nv 9 0 0\nv 9 9 0\nv 0 9 0\nf 1 2 3 4\n");
    folder.write("box.ply",
                 "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n0\n");
    folder.write("box.stl", std::string(80, '\0') + "\x0c");
    const std::string scene = folder.read("scene");
    const std::string type = "\"name\":\"fragment_type\",\"value\":";
    // A run with --points saves fragment_type as 1. The check guards the replace() below, which
    // swaps that digit for a 7 that is no choice.
    ASSERT_NE(scene.find(type + "1"), std::string::npos);
    folder.write("typo.scene",
                 std::string(scene).replace(scene.find(type + "1"), type.size() + 1, type + "7"));
    folder.write("old.obj", "precious");
    // Taken after all inputs are written. A case that needs another file has to create it above
    // this line, or every comparison below fails.
    const auto before = folder.contents();

    const struct {
        // exitGaveUp is for runs whose input was read but which the modifier refused or could not
        // finish; exitBadInput is for options and files that are themselves at fault.
        int status;
        std::string arguments, message;
    } cases[] = {
        {exitGaveUp, "open.obj --set mesh_pre_cap=0", "PreShatter: Input mesh invalid"},
        {exitGaveUp, "square.obj",
         "PreShatter: Input mesh invalid: it bounds no volume; give sheets a thickness"},
        {exitGaveUp, "box.obj --set num_cubes_x=2000000000", "Increase Limit"},
        {exitGaveUp, "box.obj --set fragment_type=1 --set voronoi_type=1", "process aborted"},
        {exitGaveUp, "box.obj --set fragment_go=0 --explode", "Explode: success 0"},
        {exitBadInput, "box.obj --shatter", "--shatter"},
        {exitBadInput, "box.obj --set size=1",
         "'size'; closest: damage_by_size, damage_chnk_size;"},
        {exitBadInput, "box.obj --set noise_scal=1",
         "'noise_scal'; closest: noise_scale, clusters_noise_scale;"},
        {exitBadInput, "box.obj --set irr_num=1", "closest: voronoi_irr_num; see --list"},
        {exitBadInput, "box.obj --set qwertyuiop=1", "no parameter 'qwertyuiop'; see --list"},
        {exitBadInput, "box.obj --set offset", "not NAME=VALUE"},
        {exitBadInput, "box.obj --set offset=1.5", "offset: '1.5' is not a whole number"},
        {exitBadInput, "box.obj --set mesh_relax=nan", "not a finite number"},
        {exitBadInput, "box.obj --set mesh_glue=2", "not 0 or 1"},
        {exitBadInput, "box.obj --set voronoi_custom_points=1", "not a scalar"},
        {exitBadInput, "box.obj --set fragment_type=7",
         "--set fragment_type=7 is none of 0 Tetrahedron, 1 Point Cloud"},
        {exitBadInput, "box.obj --set fragment_type=-1", "fragment_type=-1 is none of"},
        {exitBadInput, "box.obj --set tetra_type=5", "tetra_type=5 is none of 0, 1"},
        {exitBadInput, "box.obj --set voronoi_type=9", "3 Object"},
        {exitBadInput, "--load typo.scene", "typo.scene: fragment_type=7 is none of 0 Tetrahedron"},
        {exitBadInput, "box.ply", "box.ply: only OBJ is read"},
        {exitBadInput, "box.stl", "box.stl: only OBJ is read"},
        {exitBadInput, "box.obj --gizmo object=0,0,0", "none of lattice"},
        {exitBadInput, "box.obj --gizmo map=0,0,0,1", "is not NAME=X,Y,Z"},
        {exitBadInput, "box.obj --view v.png --level top", "'top' is none of"},
        {exitBadInput, "box.obj --scale 0", "--scale"},
        {exitBadInput, "box.obj --threads 0", "--threads"},
        {exitBadInput, "box.obj --points points.obj --set voronoi_type=2", "--points"},
        {exitBadInput, "box.obj --load scene", "excludes"},
        {exitBadInput, "absent.obj", "absent.obj: No such file"},
        {exitBadInput, "cut.obj", "cut.obj: line 4"},
        {exitBadInput, "nan.obj --set fragment_go=0", "nan.obj: line 1: a vertex is not finite"},
        {exitBadInput, "box.obj --points nan.obj", "nan.obj: line 1: a vertex is not finite"},
        {exitBadInput, "box.obj --map box.obj", "box.obj: not a PNG"},
        {exitBadInput, "--load cut.scene", "cut.scene: "},
        {exitBadInput, "box.obj --view absent/v.png", "absent/v.png: No such file"},
        {exitBadInput, "box.obj --view .", "Is a directory"},
        {exitBadInput, "box.obj --view ./old.obj", "two outputs"},
        {exitBadInput, "box.obj --view old.mtl", "old.mtl: named for two outputs"},
    };
    for (const auto& [status, arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        // Every case also names two outputs: old.obj, whose text must survive, and new.scene,
        // which must not appear. The last two cases depend on this, since their --view collides
        // with old.obj and with old.mtl, the library that goes with it.
        const Outcome outcome = run(arguments + " -o old.obj --save new.scene");
        EXPECT_EQ(outcome.status, status);
        EXPECT_THAT(outcome.err, HasSubstr(message));
        // Bad input is explained in exactly one line. Runs that gave up may have shown progress
        // first, so their lines are not counted.
        EXPECT_TRUE(status != exitBadInput || countLines(outcome.err) == 1) << outcome.err;
        // The report goes to standard output only after success, so a script reading it never gets
        // half of one.
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(folder.contents() == before);
    }
}

TEST_F(Program, AFaultOfItsOwnIsNoFaultOfTheInput) {
    // A copy of the program finds its plug-in beside it, and here that is no library.
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "lib");
    // The copy needs folders laid out as bin and lib side by side, because the program looks for
    // the plug-in relative to its own place.
    std::filesystem::copy_file(VITRANE_PROGRAM, folder / "bin" / "vitrane");
    folder.write("lib/libvitrane_plugin.so", "no library");
    const Outcome outcome =
        Testing::Process(folder.path(), "box.obj", "", nullptr, folder / "bin" / "vitrane").wait();
    // The input is fine here, so the status must differ from exitBadInput, which would send the
    // user looking for a mistake in box.obj.
    EXPECT_EQ(outcome.status, exitInternal);
    EXPECT_THAT(outcome.err, ContainsRegex("^vitrane: internal error: .*libvitrane_plugin.so"));
    EXPECT_EQ(countLines(outcome.err), 1) << outcome.err;
}

TEST_F(Program, AMaterialLibraryGoesBesideTheMesh) {
    // The library mixes line endings, defines stone twice and holds a material that the mesh does
    // not use. Expected below are the first definition, word for word, and nothing of the other
    // two.
    folder.write("stone.mtl",
                 "# by hand\r\nnewmtl stone\r\nKd 0.5 0.4 0.3\r\nmap_Kd stone.png\r\n\r\n"
                 "newmtl unused\nKd 1 0 0\nnewmtl stone\nKd 1 1 1\n");
    folder.write("named.obj", "mtllib absent.mtl stone.mtl\n" + folder.read("box.obj"));
    // This box names no library, so both materials get the plain grey definition, and the file is
    // called result.mtl after result.obj.
    const std::string text = result(threeCells + " --set mesh_material_id=2");
    EXPECT_THAT(text, testing::StartsWith("mtllib result.mtl\no box\n"));
    EXPECT_EQ(folder.read("result.mtl"),
              "newmtl stone\nKd 0.8 0.8 0.8\n\nnewmtl material_2\nKd 0.8 0.8 0.8\n");

    // The same cut from a mesh that names libraries: stone now comes from stone.mtl, and
    // material_2, which no library defines, still gets the grey.
    const Outcome named = run("named.obj --points points.obj --set mesh_material_id=2 -o cut.obj");
    ASSERT_EQ(named.status, 0);
    EXPECT_EQ(folder.read("cut.mtl"),
              "newmtl stone\r\nKd 0.5 0.4 0.3\r\nmap_Kd stone.png\n\n"
              "newmtl material_2\nKd 0.8 0.8 0.8\n");
    // The library that is missing is told once, however often it is named.
    EXPECT_EQ(countLines(named.err, "absent.mtl: No such file"), 1) << named.err;

    // Seen from another folder, each relative path still names the same picture.
    std::filesystem::create_directories(folder / "in/maps");
    std::filesystem::create_directories(folder / "out/sub");
    // The lines cover a path with a space behind options, one that climbs a folder, an absolute
    // one, and map_aat, which takes a switch and no file.
    folder.write("in/maps/wood.mtl",
                 "newmtl stone\nmap_Kd -s 1 1 1 -o 0.5 textures/wood grain.png\r\n"
                 "bump -bm 0.2 ../bump.png\nmap_Ks /pictures/shine.png\nmap_aat on\n");
    folder.write("in/wood.obj",
                 "mtllib maps/wood.mtl absent.mtl\nmtllib absent.mtl\n" + folder.read("box.obj"));
    const Outcome moved = run("in/wood.obj --set fragment_go=0 -o out/sub/c.obj");
    ASSERT_EQ(moved.status, 0) << moved.err;
    // Paths are read relative to the library in in/maps and rewritten relative to out/sub. So
    // ../bump.png means in/bump.png, which from there is ../../in/bump.png. The absolute path, the
    // options and the switch stay untouched.
    EXPECT_EQ(folder.read("out/sub/c.mtl"),
              "newmtl stone\nmap_Kd -s 1 1 1 -o 0.5 ../../in/maps/textures/wood grain.png\r\n"
              "bump -bm 0.2 ../../in/bump.png\nmap_Ks /pictures/shine.png\nmap_aat on\n");
    // The library is looked for beside in/wood.obj, not in the folder where the program runs, and
    // is named twice but reported once.
    EXPECT_EQ(countLines(moved.err, "in/absent.mtl: No such file"), 1) << moved.err;
}

TEST_F(Program, TheMeshCanGoToStandardOutput) {
    // Beside standard output or a device there is no place for a material library.
    const std::string mesh = result(threeCells).substr(std::string("mtllib result.mtl\n").size());
    // Given as a device, standard output is shared: the mesh comes first and the report follows it
    // in the same stream.
    EXPECT_THAT(run(threeCells + " -o /dev/stdout").out,
                testing::StartsWith(mesh + "Lattice: 3\n"));

    // Named `-`, it has standard output to itself, and the report goes with the status line.
    const Outcome piped = run(threeCells + " -o -");
    EXPECT_EQ(piped.out, mesh);
    EXPECT_THAT(piped.err, ContainsRegex("Fragment is done.\nLattice: 3\n.*evaluated in"));

    // The modifier's own words go with them, out of the mesh.
    const Outcome singular = run(
        "box.obj -o - --gizmo damage=0,0,0,0,0,0,0,0,0 --set damage_go=1 --set damage_random=50");
    // A gizmo scaled to 0 on all axes has a matrix without an inverse. That is reported but does
    // not make the run fail.
    ASSERT_EQ(singular.status, 0) << singular.err;
    EXPECT_THAT(singular.err, HasSubstr("Matrix singular in solver.\n"));
    EXPECT_THAT(singular.out, testing::Not(HasSubstr("Matrix")));
    // The text on standard output still parses as a mesh and is still cut, so the message has
    // neither broken nor replaced it.
    EXPECT_GT(figures(singular.out).pieces, 1);

    // The shell interprets the arguments, so the redirection works, and the first "-" then reads
    // the mesh from standard input.
    const Outcome both = run("- --set fragment_go=0 -o - < box.obj");
    EXPECT_TRUE(parseObj(both.out).positions == parseObj(folder.read("box.obj")).positions);
    // Two outputs on one stream would run into each other, so this is refused just like a file
    // named twice.
    EXPECT_THAT(run("box.obj -o - --save -").err, HasSubstr("-: named for two outputs"));
}

TEST_F(Program, LargeFilesShowProgressAndCtrlCStopsTheReading) {
    // A sphere with this many faces takes long enough to read and write that progress is shown and
    // the reading can be interrupted.
    writeMesh("large.obj", Testing::makeSphere(50, 500));
    const Outcome outcome = run("large.obj --set fragment_go=0 -o copy.obj");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // A log gets the first line of each, and more only while one goes on for seconds.
    EXPECT_THAT(outcome.err, testing::AllOf(HasSubstr("Reading large.obj... 0%"),
                                            HasSubstr("Writing copy.obj... 0%")));
    // The small box is read too quickly for a progress line, so short runs stay quiet about their
    // files.
    EXPECT_THAT(run(threeCells).err, testing::Not(HasSubstr("Reading")));

    // Taken after the run above, so copy.obj belongs to the expected contents and cut.obj does
    // not.
    const auto before = folder.contents();
    const Testing::Process reading(folder.path(), "large.obj -o cut.obj");
    reading.interruptWhen([&] { return reading.hasShown("Reading large.obj... "); });
    const Outcome cancelled = reading.wait();
    EXPECT_EQ(cancelled.status, exitCancelled);
    // The modifier never began, which shows that the signal stopped the reading itself and did not
    // wait for the cutting to be cancelled.
    EXPECT_THAT(cancelled.err, testing::Not(HasSubstr("Fragment")));
    EXPECT_TRUE(folder.contents() == before);
}

TEST_F(Program, AFullDiskLeavesTheOldFiles) {
    folder.write("old.obj", "precious");
    const auto before = folder.contents();
    // In a POSIX shell the limit counts blocks of 512 bytes, so no file may grow beyond 8 KiB. By
    // default the signal for crossing it ends a process; this status and message require that the
    // write fails with an error instead.
    const Outcome limited = run("box.obj -o old.obj", "ulimit -f 16");
    EXPECT_EQ(limited.status, exitBadInput);
    EXPECT_THAT(limited.err, HasSubstr("old.obj: File too large"));
    // Here the mesh can be written and only the scene fails, and still old.obj must keep its text:
    // the outputs are replaced together or not at all.
    EXPECT_EQ(run(threeCells + " -o old.obj --save /dev/full").status, exitBadInput);
    EXPECT_TRUE(folder.contents() == before);
}

TEST_F(Program, CtrlCIsEscapeAndLeavesTheOldFiles) {
    folder.write("old.obj", "precious");
    const auto before = folder.contents();
    // Nobody reads the pipe, so neither run can end by itself.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), S_IRWXU), 0);
    // Opening a pipe for writing blocks until someone reads it, which holds the second kind of run
    // at the moment when its outputs are only partly written.
    const std::string outputs = " -o old.obj --save pipe";

    const Testing::Process cutting(
        folder.path(),
        "box.obj --set fragment_type=1 --set voronoi_irr_num=100000 --threads 1" + outputs);
    // Waits for the first progress line, so that the signal meets the cutting and not the start of
    // the program.
    cutting.interruptWhen([&] { return cutting.hasShown("Fragment process"); });
    const Outcome outcome = cutting.wait();
    EXPECT_EQ(outcome.status, exitCancelled);
    // Ctrl-C has to go through the modifier's own way of cancelling, which leaves this message; a
    // process that just died would not.
    EXPECT_THAT(outcome.err, HasSubstr("The Fragment process aborted"));

    // A closed terminal, too, ends the run without a trace, with the status a shell gives for the
    // signal.
    for (const auto& [signal, status] :
         {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}}) {
        // The statuses are 128 plus the number of the signal: 2 gives 130, 15 gives 143 and 1
        // gives 129. The program has to exit with them itself, since wait() reports a process
        // killed by a signal as a negative number.
        SCOPED_TRACE(signal);
        const Testing::Process writing(folder.path(), threeCells + outputs);
        // Changed contents mean that something has already been written beside old.obj, so the
        // signal arrives when there is something to clean up.
        writing.interruptWhen(
            [&] { return writing.hasShown("is done.") && folder.contents() != before; }, signal);
        EXPECT_EQ(writing.wait().status, status);
        EXPECT_TRUE(folder.contents() == before);
    }
}

/// The commands of the README's recipes, each on one line, in its order.
std::vector<std::string> readmeRecipes() {
    // Reads the README itself, so that a recipe changed there is tested in its new form.
    const std::string readme = readBytes(VITRANE_README);
    const auto start = readme.find("\n## Recipes\n");
    // The search for the next heading starts one further on, or it would find this one again. If
    // the section is the last, find() returns npos and substr() simply runs to the end.
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    std::vector<std::string> commands;
    for (auto block = section.find("```sh\n"); block != std::string::npos;
         block = section.find("```sh\n", block + 1)) {
        // The opening fence with its newline is 6 characters long. Searching for it together with
        // "sh" passes over the closing fences.
        const auto first = block + 6;
        std::string command = section.substr(first, section.find("```", first) - first);
        // A backslash at the end of a line continues the command, so both characters become one
        // space and the pieces form a single line.
        for (std::size_t joint; (joint = command.find("\\\n")) != std::string::npos;) {
            command.replace(joint, 2, " ");
        }
        // Anything after the first full line of a block is dropped. Without a newline, find()
        // gives npos and the whole text is kept.
        commands.push_back(command.substr(0, command.find('\n')));
    }
    return commands;
}

/// The recipe for the program, on a sphere in place of the statue, and with a tenth of the cells.
std::string scaledDown(std::string command) {
    const std::string program = "./run.sh ";
    // The recipes call a script, and run() adds the program's own path, so the script's name must
    // be at the front to be cut off. An ASSERT cannot be used in a function that returns a string.
    EXPECT_TRUE(command.starts_with(program)) << command;
    command.erase(0, program.size());
    if (const auto at = command.find("statue.obj"); at != std::string::npos) {
        // Only the first mention is replaced, and 10 is the length of "statue.obj".
        command.replace(at, 10, "sphere.obj");
    }
    const std::string cells = "voronoi_irr_num=";
    if (const auto at = command.find(cells); at != std::string::npos) {
        const auto digits = at + cells.size();
        // If the number ends the command, find() returns npos, and both substr() and replace()
        // then take everything up to the end.
        const auto end = command.find(' ', digits);
        const int count = std::stoi(command.substr(digits, end - digits));
        // Dividing by 10 keeps the run short: a recipe with 500 cells is tested with 50. The
        // counts expected by the checks are those after this division.
        command.replace(digits, end - digits, std::to_string(count / 10));
    }
    return command;
}

TEST_F(Program, TheReadmesRecipesDoWhatItSays) {
    writeMesh("sphere.obj", Testing::makeSphere());
    const MeshFigures sphere = Testing::measure(Testing::makeSphere());
    const auto objects = [](const std::string& text) { return countLines(text, "o "); };
    const auto isPicture = [&](const std::string& name) {
        EXPECT_NO_THROW(parsePng(folder.read(name))) << name;
    };

    // What each recipe says that it does, in the README's order.
    const std::vector<std::function<void(const Outcome&)>> checks{
        [&](const Outcome& outcome) {  // Cells, with material 2 on the inner faces.
            EXPECT_THAT(outcome.out, HasSubstr("Mesh: 50\n"));
            const std::string text = folder.read("shards.obj");
            EXPECT_EQ(figures(text).pieces, 50);
            EXPECT_EQ(faultsOf(figures(text), sphere), "");
            // The cuts add inner faces on top of the sphere's own, so the total area has to grow
            // well beyond it.
            EXPECT_GT(figures(text).area, sphere.area * 1.5);
            EXPECT_THAT(parseObj(text).materialNames, testing::Contains("material_2"));
        },
        [&](const Outcome&) {  // Worn down, and what holds together glued into one body.
            const MeshFigures worn = figures(folder.read("worn.obj"));
            EXPECT_EQ(faultsOf(worn), "");
            // At least a hundredth of the volume must be gone, so that a run that wears nothing
            // away does not pass.
            EXPECT_LT(worn.volume, sphere.volume * 0.99);
            EXPECT_GE(worn.pieces, 1);
            EXPECT_LE(worn.pieces, 8);
            isPicture("worn.png");
        },
        [&](const Outcome& outcome) {  // Chunks, drawn and saved.
            EXPECT_THAT(outcome.err, HasSubstr("Fragment and Clustering is done."));
            isPicture("chunks.png");
        },
        [&](const Outcome& outcome) {  // Some forty chunks, one object each, that fit together.
            const std::string text = folder.read("chunks.obj");
            EXPECT_THAT(outcome.err,
                        HasSubstr("Explode: success " + std::to_string(objects(text))));
            // The number of chunks is checked as a range, since only the rough size of the result
            // is promised.
            EXPECT_GE(objects(text), 20);
            EXPECT_LE(objects(text), 80);
            // Their inner faces keep the outer material, so only the volume tells.
            EXPECT_EQ(faultsOf(figures(text)), "");
            // Chunks that fit together lose and overlap nothing, so their volumes add up to the
            // sphere's within a thousandth.
            EXPECT_NEAR(figures(text).volume, sphere.volume, sphere.volume * 1e-3);
        },
        [&](const Outcome&) {  // One object for each cell, and only without glue.
            EXPECT_EQ(objects(folder.read("cells.obj")), 50);
            // The same cells without the setting that turns glue off stay together as a single
            // object.
            EXPECT_EQ(objects(result("sphere.obj --explode --set fragment_type=1 "
                                     "--set voronoi_irr_num=50")),
                      1);
        },
    };
    const std::vector<std::string> recipes = readmeRecipes();
    // The checks are matched to the recipes by position. A recipe added to the README needs a
    // check at the same place, and the ASSERT keeps the loop from running past the end.
    ASSERT_EQ(recipes.size(), checks.size());
    for (std::size_t index = 0; index < recipes.size(); ++index) {
        SCOPED_TRACE(recipes[index]);
        // All recipes share one folder and run in order, so one may use files that an earlier one
        // has written.
        const Outcome outcome = run(scaledDown(recipes[index]));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        checks[index](outcome);
    }
}

TEST_F(Program, EscapeOnTheTerminalCancelsAndTheTerminalKeepsItsModes) {
    const Testing::PseudoTerminal terminal;
    const termios before = terminal.modes();
    // Compares what reading single keys has to change: the local flags, and the two settings for
    // how many bytes a read waits for and how long.
    const auto sameModes = [&](const termios& after) {
        return after.c_lflag == before.c_lflag && after.c_cc[VMIN] == before.c_cc[VMIN] &&
               after.c_cc[VTIME] == before.c_cc[VTIME];
    };
    // ICANON makes a terminal hand over whole lines. Once it is off, the program has switched to
    // reading single keys.
    const auto listening = [&] { return !(terminal.modes().c_lflag & ICANON); };
    // Standard input is the mesh, so the key is read from the terminal.
    const std::string longCut =
        "/dev/stdin --set fragment_type=1 --set voronoi_irr_num=100000 --threads 1 <box.obj";

    const Testing::Process escaped(folder.path(), longCut, "", &terminal);
    // The key is typed only when the program both listens and cuts, so that it cancels the
    // cutting. A run that ended earlier makes waitUntil() return false and fails here.
    EXPECT_TRUE(escaped.waitUntil([&] { return listening() && escaped.hasShown("Fragment"); }));
    // A lone Escape with nothing after it, which is what separates the key from the sequences used
    // further down.
    terminal.type("\033");
    const Outcome outcome = escaped.wait();
    EXPECT_EQ(outcome.status, exitCancelled);
    EXPECT_THAT(outcome.err, HasSubstr("The Fragment process aborted"));
    EXPECT_TRUE(sameModes(terminal.modes()));

    // A second signal ends the process at once, and still gives the terminal back. Two different
    // ones sent together may be taken by two threads in either order, so the status is told by
    // two alike.
    const Testing::Process twice(folder.path(), longCut, "", &terminal);
    // Until the modes have changed there would be nothing to restore, and the check after the
    // signals would prove nothing.
    EXPECT_TRUE(twice.waitUntil(listening));
    twice.signal(SIGTERM);
    twice.signal(SIGTERM);
    EXPECT_EQ(twice.wait().status, exitTerminated);
    EXPECT_TRUE(sameModes(terminal.modes()));

    // Keys such as the arrows also start with Escape, but cancel nothing.
    terminal.type("\033[A\033OB");
    // The two sequences, an arrow up and an arrow down in the two forms that terminals send, were
    // typed before this run starts. It therefore meets them early and has to finish normally all
    // the same.
    const Outcome arrows = Testing::Process(folder.path(), threeCells, "", &terminal).wait();
    EXPECT_EQ(arrows.status, 0) << arrows.err;
    EXPECT_TRUE(sameModes(terminal.modes()));
}

}  // namespace
}  // namespace Vitrane::Runner
