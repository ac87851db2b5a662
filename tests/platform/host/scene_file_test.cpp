/*
 * Checks that a scene survives being written to text and read back, and that a faulty text is
 * refused without touching the scene. The fixture builds a scene of shared objects, keys,
 * references and awkward numbers on top of the host fixture's node. One test saves, resets, loads
 * and saves again, then looks into the loaded scene. The other damages the saved text in one place
 * at a time and matches the reason given.
 */
#include "platform/host/scene/scene_file.h"

#include <limits>

#include "host_fixture.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/texmap.h"

namespace Host::Testing {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;
using Limits = std::numeric_limits<float>;

// A scene with one of everything.
class SceneFiles : public HostTest {
protected:
    // Adds to the node of the base fixture. The members below are initialised before this body
    // runs, though they are declared after it.
    SceneFiles() {
        // A third, the smallest denormal and the largest float come back unchanged only if the
        // text keeps full precision.
        mesh.verts[0] = {1 / 3.f, Limits::denorm_min(), -Limits::max()};
        mesh.faces[1].setMatID(40000);
        mesh.faceSel.Set(2);
        mesh.maps[-1] = {{{0.1f, Limits::infinity(), 0}}, std::vector<TVFace>(4), MESHMAP_USED};
        mesh.SpecifyNormals() = {{{0, 0, 1}}, {{{0, -1, -1}, 1}, {}, {}, {}}};
        auto& object = static_cast<TriObject&>(node->GetObjectRef());
        object.SetMesh(mesh);
        // With a key at 4 the vertices come from the key, so the extreme ones above stay in the
        // stored mesh and out of the evaluated result.
        object.SetVertexKey(4, tetrahedron().verts);
        node->SetNodeTMKey(3, placement);
        node->SetObjOffsetPos({1, 2, 3});
        node->SetMtl(std::make_shared<Mtl>(Mtl{{"stone"}}));
        // The instance shares its object with the first node, and the loaded scene must share it
        // again.
        host.CloneNode(*node, CloneType::Instance);

        INode* gone = host.CreateObjectNode(std::make_shared<DummyObject>());
        // This node is deleted straight away to leave an empty slot in the array, in front of a
        // live reference.
        block.Append(Lift::sources, gone);
        host.DeleteNode(*gone);
        block.Append(Lift::sources, host.CreateObjectNode(std::make_shared<ShapeObject>(splines)));
        host.CreateObjectNode(std::make_shared<SimpleParticle>(particles));
        block.SetKey(Lift::height, 0, 0.1f);
        block.SetKey(Lift::height, 10, 7.f);
        block.Append(Lift::points, Point3{1, 2, 3});
        block.SetValue(Lift::map, 0, std::make_shared<BitmapTex>(bitmap).get());
        lift->gizmo().SetKey(5, placement);
        // Lies between the two height keys, so that the loaded scene has to interpolate.
        host.SetTime(6);
    }

    Mesh mesh = tetrahedron();
    const Matrix3 placement = RotationMatrix(EulerToQuat({1, 2, 3})) * TransMatrix({4, 5, 6});
    const std::vector<Spline> splines{{{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, true}};
    const std::vector<Particle> particles{{{1, 2, 3}, {4, 5, 6}, {7, 8}}};
    const Bitmap bitmap{2, 1, {0, 255}};
};

TEST_F(SceneFiles, BringEverythingBackExactly) {
    const std::string saved = SaveScene();
    host.Reset();
    LoadScene(saved);
    // Comparing the second text with the first covers data that the checks below do not name.
    EXPECT_EQ(SaveScene(), saved);

    const std::vector<INode*> nodes = host.nodes();
    // The mesh node, its instance, the shape and the particles; the deleted node is not written.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(host.GetTime(), 6);
    EXPECT_EQ(dynamic_cast<TriObject&>(nodes[0]->GetObjectRef()).GetMesh(), mesh);
    // Compares addresses: an equal but separate object would have lost the instancing.
    EXPECT_EQ(&nodes[0]->GetObjectRef(), &nodes[1]->GetObjectRef());
    EXPECT_EQ(nodes[1]->GetObjTMBeforeWSM(0), TransMatrix({1, 2, 3}) * placement);
    EXPECT_EQ(nodes[1]->GetMtl()->names.front(), "stone");
    EXPECT_EQ(nodes[1]->modifiers()[0].context->box, tetrahedron().getBoundingBox());
    EXPECT_EQ(dynamic_cast<ShapeObject&>(nodes[2]->GetObjectRef()).splines(), splines);
    EXPECT_EQ(dynamic_cast<SimpleParticle&>(nodes[3]->GetObjectRef()).particles(), particles);

    // A new modifier made by loading, not the fixture's lift, whose block still serves below as
    // the value to compare with.
    const auto& copy = dynamic_cast<Lift&>(*nodes[0]->modifiers()[0].modifier);
    EXPECT_TRUE(copy.loaded);
    EXPECT_EQ(host.GetModContexts(copy).size(), 2u);
    EXPECT_EQ(heightOf(nodes[0], 6), block.GetFloat(Lift::height, 6));
    EXPECT_EQ(copy.gizmo().GetValue(0), placement);
    EXPECT_EQ(copy.block().GetPoint3(Lift::points, 0, 0), Point3(1, 2, 3));
    EXPECT_EQ(copy.block().GetINode(Lift::sources, 0, 0), nullptr);
    // The empty slot before it is kept, so this reference stays at index 1.
    EXPECT_EQ(copy.block().GetINode(Lift::sources, 0, 1), nodes[2]);
    EXPECT_EQ(dynamic_cast<BitmapTex&>(*copy.block().GetTexmap(Lift::map)).GetBitmap(), bitmap);
}

TEST_F(SceneFiles, AFaultIsNamedAndChangesNothing) {
    const std::string saved = SaveScene();
    // Changes the first match in a copy of the saved text. If the text to replace is not found,
    // replace throws, so a case cannot pass without its damage.
    const auto with = [&](const std::string& sound, const std::string& faulty) {
        return std::string(saved).replace(saved.find(sound), sound.size(), faulty);
    };
    // Each reason is a part of the expected message. The deep brackets test that nesting cannot
    // exhaust the stack. Index 4 is one past the four vertices. 4294967296 is 2 to the 32nd, which
    // would pass as 0 if it were cut to 32 bits. 1e99 is a valid double but too large for a float.
    const std::pair<std::string, const char*> cases[] = {
        {saved.substr(0, saved.size() / 2), "cut short"},
        {"v 0 0 0", "not a scene"},
        {std::string(100000, '[') + std::string(100000, ']'), "not a scene"},
        {with(R"("version":1)", R"("version":2)"), "unknown version"},
        {with(R"("faces":[0,2,1)", R"("faces":[0,4,1)"),
         "objects[0].mesh: an index is out of range"},
        {with(R"("faces":[0,-1,-1)", R"("faces":[-1,-1,-1)"), "an index is out of range"},
        {with(R"("faces":[0,2,1)", R"("faces":[4294967296,2,1)"), "an integer is out of range"},
        {with(R"("smoothingGroups":[0,)", R"("smoothingGroups":[)"), "one number for each face"},
        {with(R"("object":0)", R"("object":3)"), "does not hold"},
        {with(R"("class":[7,7])", R"("class":[7,8])"), "no loaded plug-in"},
        {with(R"("id":1)", R"("id":4)"), "cannot have keys"},
        {with(R"("value":"up")", R"("value":1)"), "expected a text"},
        {with(R"("width":2)", R"("width":2000000000)"), "do not fill"},
        {with(R"("w":1.0)", R"("w":"nan")"), "must be finite"},
        {with(R"("w":1.0)", R"("w":1e99)"), "too large"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_THAT([&] { LoadScene(text); }, ThrowsMessage<SceneFileError>(HasSubstr(reason)));
    // The same node at the same address: a failed load must not even rebuild an equal scene.
    EXPECT_EQ(host.nodes().front(), node);
    EXPECT_EQ(SaveScene(), saved);
}

}  // namespace
}  // namespace Host::Testing
