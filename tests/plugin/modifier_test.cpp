/*
 * Runs the modifier from input mesh to evaluated result and checks what surrounds the cutting:
 * repair and refusal of input, aborting, sharing between nodes, copying, saving, the colour
 * preview and the gizmo tools. Studio supplies the host session and a Subject wraps a node with
 * its modifier, so a test changes settings, calls evaluate and then reads the mesh or the host's
 * prompt. The prompt keeps its last text, so the order of evaluations matters wherever it is
 * checked.
 */
#include <gmock/gmock.h>

#include "platform/host/objects/tri_object.h"
#include "platform/host/scene/scene_file.h"
#include "platform/host/viewport/gizmo_drag.h"
#include "platform/windows/keyboard.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Host::Point3;

// Keeps the first 10 faces, which leaves a hole in the surface. The maps are dropped first so that
// none keeps faces the mesh has lost.
Host::Mesh openBox() {
    Host::Mesh mesh = makeBox();
    mesh.maps.clear();
    mesh.setNumFaces(10);
    return mesh;
}

// Gives every face three vertices of its own, so that no two faces are connected although their
// corners coincide.
Host::Mesh soupOf(const Host::Mesh& mesh) {
    Host::Mesh soup;
    soup.setNumVerts(3 * mesh.getNumFaces());
    soup.setNumFaces(mesh.getNumFaces());
    // Corner 7, for example, is corner 1 of face 2, and vertex 7 of the soup is a copy of the
    // vertex found there.
    for (int corner = 0; corner < soup.getNumVerts(); ++corner) {
        soup.verts[corner] = mesh.verts[mesh.faces[corner / 3].v[corner % 3]];
        soup.faces[corner / 3].v[corner % 3] = corner;
    }
    return soup;
}

TEST(Modifier, WithoutFragmentsAClosedMeshComesBackAsItWas) {
    Host::Mesh input = makeTorus();
    for (int f = 0; f < input.getNumFaces(); ++f) input.faces[f].setMatID(f % 3);
    input.checkedNormals();
    for (Host::MeshNormalFace& face : input.specifiedNormals->faces) face.specified = 7;
    for (Point3& normal : input.specifiedNormals->normals) {
        // The tilt makes the normals differ from those the geometry would give, so normals
        // computed anew would fail the comparison at the end.
        normal = Normalize(normal + Point3{0.2f, 0, 0});
    }

    Studio studio;
    Host::Mesh output = studio.apply(studio.addNode(input)).evaluate();
    EXPECT_EQ(output.verts, input.verts);
    EXPECT_EQ(output.faces, input.faces);
    EXPECT_EQ(output.maps.at(1).tv, input.maps.at(1).tv);
    EXPECT_EQ(output.maps.at(1).tf, input.maps.at(1).tf);
    for (int f = 0; f < input.getNumFaces(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const Point3 wanted = input.specifiedNormals->GetNormal(f, k);
            // Normals are compared corner by corner through their lookup, so they may be stored in
            // another order. Vertices and faces above must match exactly.
            ASSERT_LT(Length(output.checkedNormals().GetNormal(f, k) - wanted), 1e-6);
        }
    }
}

TEST(Modifier, RepairsItsInputOrLeavesItAloneAndSaysWhy) {
    Studio studio;
    for (const Host::Mesh& input : {openBox(), soupOf(makeBox())}) {
        const MeshFigures repaired = measure(studio.apply(studio.addNode(input)).evaluate());
        EXPECT_EQ(repaired.pieces, 1);
        EXPECT_EQ(faultsOf(repaired, measure(makeBox())), "");
    }

    const Subject open = studio.apply(studio.addNode(openBox()));
    // This first evaluation succeeds, so the refusal below meets a modifier that has already been
    // fitted. The next test covers the other order.
    open.evaluate();
    open.set(mesh_pre_cap, 0);
    // Refused input passes through with its 10 faces, and the prompt gives the reason.
    EXPECT_EQ(open.evaluate().faces, openBox().faces);
    EXPECT_EQ(studio.prompt(), "PreShatter: Input mesh invalid");
    open.set(mesh_pre_cap, 1);
    EXPECT_EQ(measure(open.evaluate()).openPieces, 0);

    Host::Mesh endless = makeBox();
    endless.verts[0].x = INFINITY;
    // The same message was shown earlier in this test, so the prompt is emptied to keep an old
    // text from satisfying the check.
    studio.host().ReplacePrompt("");
    studio.apply(studio.addNode(endless)).evaluate();
    EXPECT_EQ(studio.prompt(), "PreShatter: Input mesh invalid");
}

TEST(Modifier, AnInputRefusedBeforeTheFirstFitIsTriedAgainAfterAChange) {
    Studio studio;
    const Subject open = studio.apply(studio.addNode(openBox()));
    open.set(mesh_pre_cap, 0);
    studio.host().Idle();
    ASSERT_EQ(studio.prompt(), "PreShatter: Input mesh invalid");
    open.set(mesh_pre_cap, 1);
    studio.host().Idle();
    // The test never sets this count. It comes from the fit, which must still take place after the
    // first attempt was refused.
    EXPECT_EQ(open.get(num_cubes_x), 11);
}

TEST(Modifier, AnObjectWithoutGeometryGetsNoEngine) {
    Studio studio;
    Host::INode& dummy = *studio.host().CreateObjectNode(std::make_shared<Host::DummyObject>());
    studio.apply(dummy);
    dummy.EvalWorldState(0);
    EXPECT_EQ(studio.prompt(), "The object is not geometric!");
    // Without an engine in the context, later calls have nothing to work on for this node.
    EXPECT_EQ(dummy.modifiers()[0].context->localData, nullptr);
}

TEST(Modifier, AContextWithoutABoxTakesTheMeshsAndAnEmptyOneIsRefused) {
    Studio studio;
    // Adds the modifier by hand because the context, normally left to the studio, is what varies
    // here.
    const auto applyIn = [&](Host::ModContext context) {
        Host::INode& node = studio.addNode(transformed(makeBox(), Host::TransMatrix({7, 8, 9})));
        node.AddModifier(Studio::library().classes()[0]->Create(), std::move(context));
        node.EvalWorldState(0);
        return Subject(node);
    };
    // No box was given, so the gizmo is fitted to the mesh, whose centre lies at (7, 8, 9) while
    // the node itself stays unmoved.
    EXPECT_EQ(applyIn({}).gizmo(GizmoId::Lattice).GetValue(0), Host::TransMatrix({7, 8, 9}));
    // A box that is present but empty is a different case from a missing one: it means that
    // nothing is selected.
    applyIn({.box = Host::Box3()});
    EXPECT_EQ(studio.prompt(), "Sub-object selection: No selected items");
}

TEST(Modifier, EscapeCountsOnlyDuringAStageAndWhileTheHostIsInFront) {
    Studio studio;
    const Subject box = studio.shatter(makeBox(), VoronoiType::Random, {{voronoi_irr_num, 20}});
    const auto outcome = [&] {
        // A new seed forces a new cut; with unchanged settings there might be no stage for Escape
        // to interrupt.
        box.set(fragment_seed, box.get(fragment_seed) + 1);
        box.evaluate();
        return studio.prompt();
    };
    // The key goes down and up again before any stage runs, so the press must not be remembered.
    Win::pressKey(Win::Key::Escape);
    Win::releaseKey(Win::Key::Escape);
    EXPECT_EQ(outcome(), "Fragment is done.");

    // A process ID other than our own makes this a window of another application. The null entry
    // below stands for no window in front at all.
    const Win::FrameWindow otherApplication{Win::GetCurrentProcessId() + 1};
    for (const auto* front : std::array<const Win::FrameWindow*, 2>{&otherApplication, nullptr}) {
        Win::SetForegroundWindow(front);
        studio.pressEscapeAt("%");
        EXPECT_EQ(outcome(), "Fragment is done.");
    }
    // Brings the host back to the front, without which the abort below could not happen.
    Win::SetForegroundWindow(Win::mainWindow());

    // With the panel closed there is no button to release, so the next evaluation tries again.
    studio.host().EndEditing();
    studio.pressEscapeAt("%");
    EXPECT_EQ(outcome(), "The Fragment process aborted");
    EXPECT_EQ(measure(box.evaluate()).pieces, 20);
}

TEST(Modifier, NodesThatShareItHaveAnEngineEachAndFollowItsSettings) {
    Studio studio;
    const Subject box = studio.shatter(makeBox(), VoronoiType::Random);
    box.evaluate();
    Host::INode& node = studio.addNode(transformed(makeSphere(), Host::TransMatrix({5, 0, 0})));
    node.AddModifier(share(box.modifier()));
    const Subject ball(node);
    ball.evaluate();
    // The modifier is shared, but each node's context must hold an engine of its own.
    EXPECT_NE(node.modifiers()[0].context->localData, box.node().modifiers()[0].context->localData);

    // The second node's fit moved the gizmos, and the first has taken notice.
    const Host::Mesh afterFit = box.evaluate();
    // Storing the same seed still announces a change. The result has to stay equal, which shows
    // that the first node had already used the moved gizmos.
    box.set(fragment_seed, box.get(fragment_seed));
    EXPECT_TRUE(box.evaluate() == afterFit);

    box.set(voronoi_irr_num, 9);
    EXPECT_EQ(measure(box.evaluate()).pieces, 9);
    EXPECT_EQ(measure(ball.evaluate()).pieces, 9);
    // The ball is shifted by 5 and the reference is not; the compared figures do not depend on
    // position.
    EXPECT_EQ(faultsOf(measure(ball.evaluate()), measure(makeSphere())), "");
}

TEST(Modifier, CopiesAndLoadedScenesKeepTheirSettingsAndFracture) {
    Studio studio;
    // These live outside the block below because they are compared again after the scene has been
    // replaced, when references into the old one are no longer of use.
    Host::Mesh fracture;
    Host::Matrix3 lattice;
    std::string scene;
    const auto expectKept = [&](Host::INode& node) {
        const Subject subject(node);
        EXPECT_TRUE(subject.evaluate() == fracture);
        EXPECT_EQ(subject.get(num_cubes_x), 2);
        EXPECT_EQ(subject.gizmo(GizmoId::Lattice).GetValue(0), lattice);
    };
    {
        const Subject box = studio.shatter(makeL(), TetraType::Five,
                                           {{num_cubes_x, 2}, {num_cubes_y, 3}, {num_cubes_z, 2}});
        box.rotate(GizmoId::Lattice, {10, 20, 0});
        fracture = box.evaluate();
        lattice = box.gizmo(GizmoId::Lattice).GetValue(0);

        Host::INode& copy = *studio.host().CloneNode(box.node(), Host::CloneType::Copy);
        expectKept(copy);
        Subject(copy).set(num_cubes_x, 4);
        // The copy was changed to 4 cubes and the first node still has 2, so a copy shares no
        // settings with its source.
        expectKept(box.node());
        studio.host().DeleteNode(copy);

        Host::INode& other = studio.addNode(makeL());
        // Clones the modifier alone and hands over no context, so the second node has to arrive at
        // the same fracture from the settings and its own equal mesh.
        other.AddModifier(Host::RemapDir().CloneRef(&box.modifier()));
        expectKept(other);
        studio.host().CloneNode(box.node(), Host::CloneType::Instance);
        scene = Host::SaveScene();
    }
    Host::LoadScene(scene);
    // The box, the node with the cloned modifier and the instance; the copy was deleted before
    // saving.
    ASSERT_EQ(studio.host().nodes().size(), 3u);
    for (Host::INode* node : studio.host().nodes()) expectKept(*node);
}

TEST(Modifier, CloudsInWorldSpaceSurviveLoadingWithThePanelClosed) {
    Studio studio;
    std::vector<Host::Mesh> fractures;
    {
        const Subject custom = studio.shatter(makeBox(), VoronoiType::Custom);
        custom.node().SetNodeTM(0, Host::TransMatrix({500, 0, 0}));
        // World positions around the node at x = 500. Read as object coordinates, they would lie
        // far outside the box.
        custom.setPoints({{480, 0, 0}, {520, 5, 0}, {500, 30, 9}});
        fractures.push_back(custom.evaluate());
        const Subject picked = studio.shatter(makeBox(), VoronoiType::Object);
        picked.addSource(studio.addNode(makeBox({30, 40, 50})));
        fractures.push_back(picked.evaluate());
    }
    EXPECT_EQ(measure(fractures[0]).pieces, 3);
    // As many pieces as the picked box has corners.
    EXPECT_EQ(measure(fractures[1]).pieces, 8);

    Host::LoadScene(Host::SaveScene());
    for (const int i : {0, 1}) {
        // The source was added last, so indices 0 and 1 are the two shattered boxes in the order
        // of their stored fractures.
        EXPECT_TRUE(Subject(*studio.host().nodes()[i]).evaluate() == fractures[i]);
    }
}

TEST(Modifier, ThePreviewBorrowsTheNodesColorDisplayAndGivesItBack) {
    Studio studio;
    Host::INode& node = studio.addNode(makeBox());
    node.SetShadeCVerts(0);
    node.SetVertexColorType(2);
    // Also asserts that the three values change together: a mixture of the node's own 0, 0, 2 and
    // the preview's 1, 1, 0 fails. The node's settings were chosen to differ from the preview's in
    // each place.
    const auto previewing = [&] {
        const std::array display{node.GetCVertMode(), node.GetShadeCVerts(),
                                 node.GetVertexColorType()};
        EXPECT_THAT(display, testing::AnyOf(std::array{1, 1, 0}, std::array{0, 0, 2}));
        return display[0] == 1;
    };
    const Subject box = studio.apply(node);
    box.choose(VoronoiType::Random);
    box.set({{voronoi_irr_num, 5}, {fragment_go, 1}, {clusters_preview_color, 1}});
    // The preview is switched on and the object is cut, but there are no clusters to colour yet.
    EXPECT_FALSE(previewing());
    box.set(clusters_go, 1);
    box.evaluate();
    EXPECT_TRUE(previewing());

    box.modifier().SetEnabled(false);
    EXPECT_FALSE(previewing());
    box.modifier().SetEnabled(true);
    studio.host().EndEditing();
    EXPECT_FALSE(previewing());
    box.edit();
    EXPECT_TRUE(previewing());
    // Collapsing takes the modifier away while its preview is showing, so the display has to be
    // given back at that moment.
    node.CollapseStack(0);
    EXPECT_FALSE(previewing());
}

TEST(Gizmos, ToolsWorkInWorldSpaceOnTheOpenLevelAlone) {
    struct Axes final : Host::SubObjAxisCallback {
        void Center(Point3, int) override {}
        void TM(const Host::Matrix3& value, int) override { tm = value; }
        Host::Matrix3 tm;
    };
    Studio studio;
    const Subject box = studio.apply(studio.addNode(makeBox()));
    // The node doubles sizes before it moves, so object lengths appear twice as long in the world
    // and the origin lies at x = 100.
    box.node().SetNodeTM(0, Host::ScaleMatrix({2, 2, 2}) * Host::TransMatrix({100, 0, 0}));
    box.evaluate();
    const auto expectInWorld = [&](Point3 xAxis, Point3 origin) {
        Axes axes;
        box.modifier().GetSubObjectTMs(axes, 0, &box.node(),
                                       box.node().modifiers()[0].context.get());
        EXPECT_LT(Length(axes.tm.GetRow(0) - xAxis), 1e-4);
        EXPECT_LT(Length(axes.tm.GetTrans() - origin), 1e-4);
    };

    box.move(GizmoId::Mapping, {0, 10, 0});
    box.rotate(GizmoId::Mapping, {0, 0, 90});
    // The quarter turn takes x to y and the node's scale makes its length 2. The move was given in
    // world units, so the origin is at y = 10, not 20.
    expectInWorld({0, 2, 0}, {100, 10, 0});

    // The lattice takes the turn when it is built, so the gizmo's frame leaves it out.
    box.scale(GizmoId::Lattice, {3, 1, 1});
    box.rotate(GizmoId::Lattice, {0, 0, 30});
    // The gizmo's 3 times the node's 2 gives 6.
    expectInWorld({6, 0, 0}, {100, 0, 0});

    box.openLevel(GizmoId::Center);
    EXPECT_FALSE(Host::ScaleGizmo({2, 2, 2}));
    // The scale tool is refused at this level, and a direct call to Scale must have no effect
    // either: the axis keeps the node's length of 2.
    box.modifier().Scale(0, {}, {}, {2, 2, 2}, true);
    expectInWorld({2, 0, 0}, {100, 0, 0});
    EXPECT_EQ(box.modifier().SubAnimName(5), "Center Gizmo");
    // Six gizmos and one more entry. Center is the fifth level and has index 5, so the gizmos
    // start at 1.
    EXPECT_EQ(box.modifier().NumSubs(), 7);
    EXPECT_EQ(box.modifier().SubAnim(5), &box.gizmo(GizmoId::Center));
    EXPECT_EQ(box.modifier().GetParamBlockByID(0), &box.params());
    EXPECT_EQ(box.modifier().GetParamBlockByID(1), nullptr);
    EXPECT_EQ(box.modifier().GetSubObjType(6), nullptr);
}

}  // namespace
}  // namespace Vitrane::Testing
