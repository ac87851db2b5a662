/*
 * Tests the list of scene nodes behind the object cloud: filling it by viewport picks or scripts,
 * showing it and removing from it. The fixture selects that cloud and adds three nodes of two
 * particles each, so a correct cut has twice as many pieces as the list has such nodes. `stored`
 * reads the parameter in the order of picking, while `shown` reads the list view, which sorts by
 * name. Holding Shift keeps a pick going over several nodes, and the tests count undo entries to
 * see where it ends.
 */
#include "panel.h"
#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/windows/keyboard.h"

namespace Vitrane::Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Host::ParamID listId = idOf(Param::voronoi_object_obj_list);

class ObjectList : public Panel {
protected:
    // The body runs after the member initializers, so the three nodes already exist when the cloud
    // type is chosen.
    ObjectList() { chooseCloud(Ctl::objectCloud); }
    // Some tests end with Shift held, and the key state is not part of the fixture; without the
    // release the next test would start with the key down.
    ~ObjectList() override { Win::releaseKey(Win::Key::Shift); }

    Host::INode* addNode(std::string name, std::shared_ptr<Host::Object> object) {
        Host::INode* node = host.CreateObjectNode(std::move(object));
        node->SetName(std::move(name));
        return node;
    }

    /// Two particles inside the box.
    Host::INode* addDust(std::string name, float z) {
        // The nodes differ in `z` (-20, 0 and 20), so the six particles are distinct points and
        // can each give a piece.
        const std::vector<Host::Particle> particles{{{-20, 5, z}}, {{20, -10, z}}};
        return addNode(std::move(name), std::make_shared<Host::SimpleParticle>(particles));
    }

    // Shift keeps the mode alive from one click to the next and the right click ends it, which
    // makes the whole call one undo entry. Pass only nodes that the picker accepts, as each click
    // is expected to succeed.
    static void pick(std::initializer_list<Host::INode*> nodes) {
        Host::ClickButton(Ctl::pickObject);
        Win::pressKey(Win::Key::Shift);
        for (Host::INode* node : nodes) EXPECT_TRUE(Host::ClickNode(node));
        Win::releaseKey(Win::Key::Shift);
        Host::RightClickViewport();
    }

    static Win::ListView& view() { return *Host::FindControl<Win::ListView>(Ctl::objectList); }

    /// The items as shown, with a star after the selected ones.
    static std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const auto& item : view().items())
            texts.push_back(item.text + (item.selected ? "*" : ""));
        return texts;
    }

    // A deleted node leaves a null entry here, so the count does not shrink with the scene.
    std::vector<Host::INode*> stored() const {
        std::vector<Host::INode*> nodes;
        for (int index = 0; index < subject.params().Count(listId); ++index)
            nodes.push_back(subject.params().GetINode(listId, 0, index));
        return nodes;
    }

    // Created in an order that is not alphabetical, so stored and shown order can be told apart.
    // The capital B shows that case is ignored: by character code it would come before "a".
    Host::INode* const c = addDust("c", -20);
    Host::INode* const a = addDust("a", 0);
    Host::INode* const b = addDust("B", 20);
};

TEST_F(ObjectList, OnePickModeIsOneUndoEntryAndTheFragmentsFollow) {
    Host::ClickButton(Ctl::pickObject);
    EXPECT_TRUE(isChecked(Ctl::pickObject));
    EXPECT_TRUE(Host::ClickNode(c));
    // Without Shift the first accepted node ends the mode.
    EXPECT_FALSE(isChecked(Ctl::pickObject));
    EXPECT_EQ(lastUndoName(), "Add Object");
    click(Param::fragment_go);
    EXPECT_EQ(pieces(), 2);

    pick({a, b});
    EXPECT_EQ(lastUndoName(), "Add Objects");
    EXPECT_THAT(stored(), ElementsAre(c, a, b));
    EXPECT_THAT(shown(), ElementsAre("a", "B", "c"));
    EXPECT_EQ(statistic(Ctl::meshCount), 6);

    // A single undo takes back both nodes of the second pick and leaves the one from the first.
    undo();
    EXPECT_THAT(shown(), ElementsAre("c"));
    EXPECT_EQ(pieces(), 2);
    redo();
    EXPECT_THAT(stored(), ElementsAre(c, a, b));
    EXPECT_EQ(pieces(), 6);
}

TEST_F(ObjectList, ThePickerAndScriptsAreRefusedTheSameNodes) {
    pick({a});
    Host::INode* instance = host.CloneNode(subject.node(), Host::CloneType::Instance);
    Host::INode* helper = addNode("Helper", std::make_shared<Host::DummyObject>());
    const auto entries = undoCount();

    Host::ClickButton(Ctl::pickObject);
    // Refused are the modified node itself, its instance, a helper, a node already in the list and
    // null. The script writes to index 1, just behind the only entry.
    for (Host::INode* node : {&subject.node(), instance, helper, a, {}}) {
        EXPECT_FALSE(Host::ClickNode(node));
        EXPECT_FALSE(subject.params().SetFromScript(listId, 0, node, 1));
    }
    // Refused clicks leave the mode running, so this click ends it. Had one of them ended it, the
    // button would start a new pick and the next check would fail.
    Host::ClickButton(Ctl::pickObject);
    EXPECT_EQ(host.GetCurPickMode(), nullptr);
    EXPECT_FALSE(isChecked(Ctl::pickObject));
    EXPECT_THAT(stored(), ElementsAre(a));
    EXPECT_EQ(undoCount(), entries);
}

TEST_F(ObjectList, AnotherCommandOrClosingThePanelEndsAPickWithShift) {
    Win::pressKey(Win::Key::Shift);
    Host::ClickButton(Ctl::pickObject);
    Host::ClickNode(a);
    // Typing into another parameter ends the pick although Shift is still down.
    type(Param::voronoi_object_percentage, "50");
    Host::ClickNode(b);
    EXPECT_EQ(host.GetCurPickMode(), nullptr);

    Host::ClickButton(Ctl::pickObject);
    Host::ClickNode(c);
    host.EndEditing();
    EXPECT_EQ(host.GetCurPickMode(), nullptr);
    // The singular name goes by the nodes of this pick, here just `c`, and not by the length of
    // the list.
    EXPECT_EQ(lastUndoName(), "Add Object");
}

TEST_F(ObjectList, ItemsShowTheirKindAndKeepTheirSelection) {
    const Host::Spline line{{{{0, 0, 0}}, {{2, 1, 0}}}};
    pick({c});
    // Selects "c" while it is the only row; the two added names sort before it, so the selection
    // has to move with the item from row 0 to row 2.
    view().select(0);
    pick({addNode("Arc", std::make_shared<Host::ShapeObject>(std::vector{line})),
          &studio.addNode(input, "Block")});
    EXPECT_THAT(shown(), ElementsAre("Arc", "Block", "c*"));

    std::vector<int> images;
    for (const auto& item : view().items()) images.push_back(item.image);
    // In the order shown: 1 for the shape, 0 for the mesh, 2 for the particles.
    EXPECT_THAT(images, ElementsAre(1, 0, 2));
}

TEST_F(ObjectList, RemoveTakesTheSelectionAndWithShiftEverything) {
    pick({c, a, b});
    click(Param::fragment_go);
    const auto entries = undoCount();
    Host::ClickButton(Ctl::removeObject);
    // Removing with nothing selected must not leave an empty undo entry.
    EXPECT_EQ(undoCount(), entries);

    // Rows 0 and 2 are "a" and "c", stored at 1 and 0, so rows must be translated into stored
    // positions before anything is removed.
    view().select(0);
    view().select(2);
    Host::ClickButton(Ctl::removeObject);
    EXPECT_EQ(lastUndoName(), "Remove Object(s)");
    EXPECT_THAT(shown(), ElementsAre("B"));
    EXPECT_EQ(pieces(), 2);
    undo();
    EXPECT_THAT(stored(), ElementsAre(c, a, b));
    EXPECT_EQ(pieces(), 6);

    host.DeleteNode(*a);
    reopen();
    EXPECT_THAT(shown(), ElementsAre("< Deleted >", "B", "c"));
    Win::pressKey(Win::Key::Shift);
    Host::ClickButton(Ctl::removeObject);
    Host::ClickButton(Ctl::removeObject);
    EXPECT_THAT(shown(), IsEmpty());
    // One entry for two clicks: the second finds the list empty and records nothing.
    EXPECT_EQ(undoCount(), entries + 1);
    EXPECT_EQ(lastUndoName(), "Clear Object List");
    undo();
    // Undo restores the deleted node's null entry too, which keeps the others in their places.
    EXPECT_THAT(stored(), ElementsAre(c, nullptr, b));
}

}  // namespace
}  // namespace Vitrane::Testing
