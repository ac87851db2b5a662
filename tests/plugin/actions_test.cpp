/*
 * Runs the modifier's buttons and its script functions on a small scene and checks the nodes and
 * messages they produce. A test shatters a box, sets parameters, evaluates if it needs current
 * fragments, and then presses a button or invokes a function by name. New nodes are told from old
 * ones by their handles, and their meshes are compared in world space with the source. Buttons
 * report through the status prompt, script functions through exceptions or empty results. Explode
 * and snapshot work on the last evaluated fragments, so the order of set and evaluate matters.
 */
#include <gmock/gmock.h>

#include "platform/host/objects/tri_object.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Host::INode;
using Host::Point3;
using testing::ThrowsMessage;
using Points = std::vector<Point3>;

// Counted from 0, as a face stores it. The mesh_material_id parameter counts from 1, hence the + 1
// where it is set.
constexpr int innerMaterial = 4;

// The scale is uneven, so normals that were transformed like points would come out wrong.
const Host::Matrix3 placement = Host::ScaleMatrix({2, 1, 0.5f}) *
                                Host::RotationMatrix(Host::EulerToQuat({0.3f, 0.2f, 1})) *
                                Host::TransMatrix({40, -10, 5});

class Actions : public testing::Test {
protected:
    /// Presses a button, and gives the nodes that it made.
    std::vector<INode*> nodesMadeBy(const Subject& subject, Param button) {
        // Taken before the press. Handles grow as nodes are made, so a higher one marks a new
        // node. There must be a node in the scene already, and the last one must have the highest
        // handle.
        const std::uint32_t last = studio.host().nodes().back()->GetHandle();
        subject.press(button);
        std::vector<INode*> nodes = studio.host().nodes();
        std::erase_if(nodes, [last](INode* node) { return node->GetHandle() <= last; });
        return nodes;
    }

    Studio studio;
};

/// Every point of the outside of a placed box has the box's texture coordinates and normal.
void expectBoxSurface(Host::Mesh mesh) {
    // Pieces lie in world space; this takes their points back to the space of the box, where its
    // surface is easy to describe.
    const Host::Matrix3 toObject = Inverse(placement);
    const Host::MeshMap& map = mesh.maps.at(Host::textureChannel);
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        // Faces cut through the inside have no counterpart on the box.
        if (mesh.faces[f].getMatID() == innerMaterial) continue;
        ASSERT_EQ(mesh.faces[f].getMatID(), 0);
        for (int k = 0; k < 3; ++k) {
            const Point3 local = mesh.verts[mesh.faces[f].v[k]] * toObject;
            // On the box, texture coordinates are the position times a fixed scale, so they can be
            // recomputed for a corner that cutting has newly made.
            ASSERT_LT(Length(map.tv[map.tf[f].t[k]] - local * texturePerUnit), 1e-4);
            const Point3 normal = mesh.specifiedNormals->GetNormal(f, k);
            const Point3 outwards = NormalMatrix(toObject).VectorTransform(normal);
            // The box is centred and 100 wide, so a point on a side has a distance of 50 along
            // that side's normal. An inward normal would give -50, and one that leans or belongs
            // to another side some other number.
            ASSERT_NEAR(DotProd(Normalize(outwards), local), 50, 1e-2);
        }
    }
}

TEST_F(Actions, ExplodedPiecesAreClosedAndKeepTheirPlaceAndLook) {
    struct Case {
        Fracture fracture;
        Settings settings;
        int nodes = 0;  ///< 0 for any number.
    };
    // Without glue each of the 80 points gives a node, and with the default glue there is one for
    // the whole. Rows with damage or half-count clusters give no number, and there the volume and
    // the surface decide.
    const Case cases[] = {
        {VoronoiType::Random, {{explode_glue, 0}}, 80},
        {VoronoiType::Random, {}, 1},
        {VoronoiType::Random, {{damage_go, 1}, {damage_random, 30}}},
        {VoronoiType::Random, {{clusters_go, 1}, {clusters_by_half_count, 4}}},
        {VoronoiType::Random,
         {{clusters_go, 1}, {clusters_by_pcloud_count, 3}, {explode_by_elements, 0}},
         3},
        {VoronoiType::Random,
         {{damage_go, 1},
          {damage_random, 30},
          {clusters_go, 1},
          {clusters_by_pcloud_count, 4},
          {mesh_glue, 1},
          {mesh_relax, 0}}},
        {TetraType::Five, {{explode_glue, 0}}, 1},
        {TetraType::Five, {{damage_go, 1}, {damage_random, 10}}},
        {TetraType::Five,
         {{clusters_go, 1}, {clusters_by_half_count, 2}, {clusters_single_layers_count, 1}}},
    };
    for (int row = 0; const auto& [fracture, settings, nodes] : cases) {
        SCOPED_TRACE(row++);
        const Subject box = studio.shatter(makeBox(), fracture, settings);
        // Set for every row; the point count serves the Voronoi rows and the cube counts the
        // tetrahedral ones.
        box.set({{voronoi_irr_num, 80},
                 {num_cubes_x, 4},
                 {num_cubes_y, 4},
                 {num_cubes_z, 4},
                 {mesh_material_id, innerMaterial + 1}});
        box.node().SetNodeTM(0, placement);
        box.node().SetMtl(std::make_shared<Host::Mtl>());
        // Measured in world space before the press, as the volume that the pieces have to add up
        // to.
        const double wholeVolume = measure(worldMesh(box.node())).volume;

        const std::vector<INode*> pieces = nodesMadeBy(box, explode_go);
        if (nodes > 0) {
            EXPECT_EQ(std::ssize(pieces), nodes);
        }
        double volume = 0;
        for (INode* piece : pieces) {
            const Host::Mesh mesh = worldMesh(*piece);
            // An empty text means that the piece is closed and has no other fault.
            EXPECT_EQ(faultsOf(measure(mesh)), "");
            volume += measure(mesh).volume;
            expectBoxSurface(mesh);
            EXPECT_EQ(piece->GetMtl(), box.node().GetMtl());
            const auto object = asTriObject(piece->EvalWorldState(0), 0);
            // Each piece is centred on its own pivot, and its node's transform puts it in place.
            EXPECT_LT(Length(object->GetMesh().getBoundingBox().Center()), 1e-4);
        }
        // A gap would make the sum too small and an overlap too large; a tenth of a percent is
        // left for rounding.
        EXPECT_NEAR(volume, wholeVolume, wholeVolume * 1e-3);
    }
}

TEST_F(Actions, ExplodeNamesColorsAndReplacesItsSourceInOneUndoEntry) {
    const Subject box =
        studio.shatter(makeBox(), VoronoiType::Custom, {{explode_glue, 0}, {explode_delete, 1}});
    // The third point lies far outside the box, so its cell is empty and is counted as the one
    // failure.
    box.setPoints({{-20, 0, 0}, {20, 0, 0}, {900, 0, 0}});
    box.evaluate();
    // Setting a button's parameter is not a press: the node count must stay at 1.
    box.set(explode_go, 1);
    EXPECT_EQ(studio.host().nodes().size(), 1u) << "an assignment presses no button";

    const std::vector<INode*> pieces = nodesMadeBy(box, explode_go);
    EXPECT_EQ(studio.prompt(), "Explode: success 2, failed 1");
    // The scene holds the pieces and nothing else, as explode_delete removes the source.
    ASSERT_EQ(studio.host().nodes(), pieces);
    EXPECT_EQ(pieces[0]->GetName(), "Object001_s_001");
    EXPECT_EQ(pieces[1]->GetName(), "Object001_s_002");
    EXPECT_NE(pieces[0]->GetWireColor(), pieces[1]->GetWireColor());
    EXPECT_TRUE(pieces[1]->Selected());

    Host::theHold.Undo();
    // One undo takes back both pieces and returns the source as the same node, not as a copy.
    EXPECT_EQ(studio.host().nodes(), std::vector{&box.node()});
    Host::theHold.Redo();
    EXPECT_EQ(studio.host().nodes(), pieces);
}

TEST_F(Actions, ExplodeFailsWithoutCurrentFragments) {
    const Subject box = studio.shatter(makeBox(), VoronoiType::Random, {{voronoi_irr_num, 20}});
    const auto expectFailure = [&] {
        EXPECT_TRUE(nodesMadeBy(box, explode_go).empty());
        EXPECT_EQ(studio.prompt(), "Explode: success 0, failed 1");
    };
    box.evaluate();
    // The fragments exist but no longer match the parameters, so the button must refuse them until
    // the next evaluation.
    box.set(fragment_go, 0);
    expectFailure();
    box.evaluate();
    // Now the other way round: switched on, but not evaluated since, so there are no fragments
    // yet.
    box.set(fragment_go, 1);
    expectFailure();

    box.set({{clusters_go, 1}, {clusters_by_half_count, 3}});
    // Interrupts the next evaluation while it clusters. The result is up to date but incomplete,
    // and must not be exploded.
    studio.pressEscapeAt("Clustering process");
    box.evaluate();
    ASSERT_EQ(studio.prompt(), "The Clustering process aborted");
    expectFailure();
}

TEST_F(Actions, ASnapshotIsTheWholeResultOverItsSource) {
    const Subject box = studio.shatter(makeBox(), VoronoiType::Random, {{voronoi_irr_num, 9}});
    box.node().SetNodeTM(0, placement);
    // An object offset comes on top of the node's transform, and the snapshot has to take in both.
    box.node().SetObjOffsetPos({1, 2, 3});
    const Host::Mesh result = worldMesh(box.node());
    const std::vector<INode*> made = nodesMadeBy(box, damage_opt_snapshot);
    EXPECT_EQ(studio.prompt(), "Snapshot: success 1, failed 0");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetName(), "Object001_snapshot_001");
    // Compared exactly, not within a tolerance.
    EXPECT_TRUE(worldMesh(*made[0]) == result);

    // With a million points evaluation yields no result to copy, and the press reports a failure.
    box.set(voronoi_irr_num, 1'000'000);
    box.evaluate();
    EXPECT_TRUE(nodesMadeBy(box, damage_opt_snapshot).empty());
    EXPECT_EQ(studio.prompt(), "Snapshot: success 0, failed 1");

    // With editing ended there is no current node for the button to work on.
    studio.host().EndEditing();
    EXPECT_TRUE(nodesMadeBy(box, damage_opt_snapshot).empty());
}

TEST_F(Actions, ScriptsSetAndGetThePointCloud) {
    const Subject box = studio.shatter(makeBox(), TetraType::Five);
    const auto setPC = [&](Host::FPValue points, bool keep) {
        box.script().Invoke("SetPC", {points, keep});
    };
    const auto getPC = [&](INode* node) {
        return std::get<Points>(box.script().Invoke("GetPC", {node}));
    };
    const auto fails = [](const std::string& text) {
        return ThrowsMessage<Host::MAXException>(text);
    };
    const Points two{{-20, 0, 0}, {20, 0, 0}};
    // The matcher compares the whole message. Both functions check the fragment type before they
    // look at their arguments, so a null node gives the same error.
    const auto wrongType =
        fails("The appropriate fragment type is not selected. Select PointCloud type.");
    EXPECT_THAT([&] { setPC(two, false); }, wrongType);
    EXPECT_THAT([&] { getPC(nullptr); }, wrongType);

    // A point cloud now, but a generated one: SetPC writes the custom points and refuses any other
    // type.
    box.choose(VoronoiType::Random);
    EXPECT_THAT([&] { setPC(two, false); },
                fails("The appropriate point cloud type is not selected. Select Custom type."));
    INode& twin = *studio.host().CloneNode(box.node(), Host::CloneType::Instance);
    // Shares the modifier but stands 1000 away, which shows that points are given in the world
    // space of the node asked for.
    twin.SetNodeTM(0, Host::TransMatrix({1000, 0, 0}));
    // Null stands for the node being edited, so the same call gives nothing after EndEditing.
    ASSERT_EQ(getPC(nullptr).size(), 400u);
    EXPECT_NEAR(getPC(&twin)[7].x, getPC(&box.node())[7].x + 1000, 1e-3);
    // A node without the modifier gives an empty list, not an error.
    EXPECT_TRUE(getPC(&studio.addNode(makeBox())).empty());
    studio.host().EndEditing();
    EXPECT_TRUE(getPC(nullptr).empty());

    box.choose(VoronoiType::Custom);
    EXPECT_THAT([&] { setPC({}, false); },
                fails("Number of points less than 1 or pointsArray is undefined."));
    // The second argument has no default, so leaving it out throws.
    EXPECT_THROW(box.script().Invoke("SetPC", {two}), Host::OutOfRangeException);
    setPC(two, false);
    // With true the point is added to the two already there; with false, as below, the new points
    // replace the old ones.
    setPC(Points{{0, 20, 0}}, true);
    EXPECT_EQ(getPC(nullptr), (Points{two[0], two[1], {0, 20, 0}}));
    EXPECT_EQ(box.params().Count(idOf(voronoi_custom_selection)), 3);
    // One piece for each point, so the count shows that the cloud written by the script is the one
    // used for cutting.
    EXPECT_EQ(measure(box.evaluate()).pieces, 3);
    setPC(two, false);
    EXPECT_EQ(measure(box.evaluate()).pieces, 2);
}

TEST_F(Actions, ScriptsExplodeAnyNodeIntoItsElements) {
    // Looked up by its identifier, as a script would reach it; it needs no modifier on the node.
    Host::FPInterface& external = *studio.host().GetInterface({0x3042699e, 0x1562316e});
    const auto explode = [&](INode* node) {
        // The flag asks for the source to be deleted, and the text goes between its name and the
        // number.
        return std::get<std::vector<INode*>>(
            external.Invoke("explodeToElements", {node, true, std::string("_e")}));
    };
    // GetPC belongs to the modifier's own interface, and the two must not answer for each other.
    EXPECT_THAT([&] { external.Invoke("GetPC"); },
                ThrowsMessage<Host::MAXException>("VNExternal has no function GetPC."));
    EXPECT_THAT(
        [&] { explode(nullptr); },
        ThrowsMessage<Host::MAXException>("The specified node value cannot be null or undefined."));
    // A dummy has no surface to turn into triangles.
    INode* dummy = studio.host().CreateObjectNode(std::make_shared<Host::DummyObject>());
    EXPECT_THAT([&] { explode(dummy); },
                ThrowsMessage<Host::MAXException>(
                    "The specified node value cannot be converted to TriObject."));

    const Subject box =
        studio.shatter(makeBox(), VoronoiType::Random,
                       {{voronoi_irr_num, 6}, {mesh_material_id, innerMaterial + 1}});
    box.node().SetNodeTM(0, placement);
    // The six fragments are glued into one mesh, and are told apart here by their connected faces.
    const std::vector<INode*> pieces = explode(&box.node());
    ASSERT_EQ(pieces.size(), 6u);
    for (Host::FPInterface* published : {&external, &box.script()}) {
        Host::FPValue result;
        // An unknown function number is answered with a status code and not an exception, unlike
        // an unknown name passed to Invoke.
        EXPECT_EQ(published->_dispatch_fn(7, 0, result, Host::FPParams({})),
                  Host::FPS_NO_SUCH_FUNCTION);
    }
    EXPECT_EQ(pieces[5]->GetName(), "Object001_e006");
    for (INode* piece : pieces) expectBoxSurface(worldMesh(*piece));
    EXPECT_FALSE(box.node().IsInScene());
}

}  // namespace
}  // namespace Vitrane::Testing
