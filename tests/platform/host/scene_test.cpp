/*
 * Checks the scene as a whole: modifier stacks and their caching, cloning, undo of scene changes,
 * gizmo drags and the status line. A change to a parameter or an object travels up the stack as a
 * message and marks results as out of date. Evaluation happens later, when a height is read or the
 * host is idle. Counters kept by Lift show how often each step ran, so the order of reads and
 * writes in a test is part of what it checks.
 */
#include <numbers>

#include "host_fixture.h"
#include "platform/host/viewport/gizmo_drag.h"

namespace Host::Testing {
namespace {

using testing::ElementsAre;

using Stack = HostTest;
using Nodes = HostTest;
using Gizmo = HostTest;

// Place 0 is the bottom of the stack. The cast is unchecked, so the modifier there must be a Lift
// whose context already has its data.
Lift::Tally& tallyOf(const INode* node, int place = 0) {
    return static_cast<Lift::Tally&>(*node->modifiers()[place].context->localData);
}

TEST_F(Stack, ChangesReachOnlyTheModifiersAboveThatUseThem) {
    const auto upper = std::make_shared<Lift>();
    // The context's box is that of the modifier's input, which the lower lift has already raised
    // by 2.
    EXPECT_EQ(node->AddModifier(upper).box, (Box3{{0, 0, 2}, {1, 1, 3}}));
    EXPECT_EQ(heightOf(node), 4);

    auto& object = static_cast<TriObject&>(node->GetObjectRef());
    // Evaluation works on a copy: the object at the bottom keeps its own mesh.
    EXPECT_EQ(object.GetMesh(), tetrahedron());
    // Of these four changes the label and the material part concern no lift. The new height
    // reaches the upper one alone, and the geometry reaches both, which gives counts of 1 and 2.
    block.SetValue(Lift::label, 0, "of no interest");
    object.SetMesh(tetrahedron(), PART_MTL);
    block.SetValue(Lift::height, 0, 1.f);
    object.SetMesh(tetrahedron(), PART_GEOM);
    EXPECT_EQ(tallyOf(node, 0).inputChanges, 1);
    EXPECT_EQ(tallyOf(node, 1).inputChanges, 2);

    upper->SetEnabled(false);
    EXPECT_EQ(heightOf(node), 1);
}

TEST_F(Stack, AResultIsReusedWhileTheModifierAndAnAnimatedInputAllow) {
    auto& object = static_cast<TriObject&>(node->GetObjectRef());
    object.SetVertexKey(0, tetrahedron().verts);
    object.SetVertexKey(10, std::vector(4, Point3{0, 0, 10}));
    // The modifier itself sets no limit, so the object's keys alone decide how long a result
    // holds.
    lift->validity = FOREVER;

    EXPECT_EQ(heightOf(node, 5), 7);
    EXPECT_EQ(heightOf(node, 10), 12);
    // After the last key the input no longer changes, so the result from tick 10 is reused and the
    // count stays at 2.
    EXPECT_EQ(heightOf(node, 20), 12);
    EXPECT_EQ(lift->evaluationCount(), 2);
    block.SetValue(Lift::height, 0, 1.f);
    EXPECT_EQ(heightOf(node, 20), 11);
}

TEST_F(Stack, CopiesHaveTheirOwnContextsAndOnlyInstancesShareTheModifier) {
    // Evaluated once before the cloning, so that there is a result and a tally to start from.
    heightOf(node);
    INode* instance = host.CloneNode(*node, CloneType::Instance);
    INode* copy = host.CloneNode(*node, CloneType::Copy);
    block.SetValue(Lift::height, 0, 5.f);

    EXPECT_EQ(heightOf(instance), 5);
    EXPECT_EQ(heightOf(copy), 2);
    // Neither the write nor reading the clones evaluates this node again.
    EXPECT_EQ(tallyOf(node).evaluations, 1);
    EXPECT_EQ(tallyOf(copy).evaluations, 2);
    EXPECT_EQ(host.GetModContexts(*lift).size(), 2u);

    // A test message sent from the lift's block must arrive at the instance, which shares the
    // lift, and not at the copy, which has its own.
    for (INode* tested : {instance, copy}) {
        tested->BeginDependencyTest();
        block.NotifyDependents(FOREVER, 0, REFMSG_TEST_DEPENDENCY);
        EXPECT_EQ(tested->EndDependencyTest(), tested == instance);
    }
}

TEST_F(Stack, CollapsingKeepsTheResultAndCanBeUndone) {
    asOneAction([&] { node->CollapseStack(0); });
    // The lift is off the stack by now, so the node does not follow. The write is not part of the
    // undo entry either, and the undone stack shows 5.
    block.SetValue(Lift::height, 0, 5.f);
    EXPECT_EQ(heightOf(node), 2);
    EXPECT_TRUE(host.GetModContexts(*lift).empty());

    theHold.Undo();
    EXPECT_EQ(heightOf(node), 5);
    EXPECT_EQ(tallyOf(node).inputChanges, 1);
}

TEST_F(Stack, NodesThatReadEachOtherEvaluateOnce) {
    INode* other = host.CloneNode(*node, CloneType::Copy);
    block.Append(Lift::sources, other);
    // Closes a ring of references; evaluation has to end and must not run the lift a second time.
    other->modifiers()[0].modifier->GetParamBlock()->Append(Lift::sources, node);
    EXPECT_EQ(heightOf(node), 2);
    EXPECT_EQ(lift->evaluationCount(), 1);
}

TEST_F(Nodes, IdleEvaluatesWhatChangedAndClosesAModifierWithoutNodes) {
    host.BeginEditing(*lift);
    // Idle tells whether it evaluated anything. A change that no result depends on gives it
    // nothing to do.
    EXPECT_TRUE(host.Idle());
    block.SetValue(Lift::label, 0, "of no interest");
    EXPECT_FALSE(host.Idle());
    block.SetValue(Lift::height, 0, 1.f);
    host.Idle();
    EXPECT_EQ(lift->evaluationCount(), 2);

    host.DeleteNode(*node);
    // Deleting the last node leaves the modifier open for editing until the next idle call closes
    // it.
    EXPECT_EQ(host.GetCurEditObject(), lift.get());
    host.Idle();
    EXPECT_EQ(host.GetCurEditObject(), nullptr);
}

TEST_F(Nodes, CreationAndDeletionAreUndoneWithTheirOrderAndNames) {
    // Takes the name by value, since MakeNameUnique changes it in place.
    const auto next = [&](std::string name) {
        host.MakeNameUnique(name);
        return name;
    };
    INode* second = addTetrahedron();
    INode* piece = nullptr;
    asOneAction([&] {
        piece = addTetrahedron();
        piece->SetName("Rock_999");
        host.DeleteNode(*node);
    });
    EXPECT_EQ(second->GetName(), "Object002");
    // The highest number in use is 999, and the next one grows to four digits.
    EXPECT_EQ(next("Rock_"), "Rock_1000");

    theHold.Undo();
    // The node returns to its place in front of the second one, not to the end.
    EXPECT_THAT(host.nodes(), ElementsAre(node, second));
    // The digits asked for are dropped, and with the piece undone no Rock is left, so numbering
    // starts again at 001.
    EXPECT_EQ(next("Rock_5"), "Rock_001");
    theHold.Redo();
    EXPECT_THAT(host.nodes(), ElementsAre(second, piece));
}

TEST_F(Gizmo, FollowsADragInWorldSpaceAsOneUndoEntry) {
    const Quat quarterTurn = QFromAngAxis(std::numbers::pi_v<float> / 2, {0, 0, 1});
    // Scaled and turned, so that movement along the node's own axes would not pass for movement in
    // world space.
    node->SetNodeTM(0, ScaleMatrix({2, 2, 2}) * RotationMatrix(EulerToQuat({1, 2, 3})));
    const auto inWorld = [&] { return lift->gizmo().GetValue(0) * node->GetNodeTM(0); };
    host.BeginEditing(*lift);
    // No sub-object level is chosen yet, so there is no gizmo to move.
    EXPECT_FALSE(MoveGizmo({1, 0, 0}));
    ASSERT_TRUE(host.SetSubObjectLevel(1));
    // A gizmo may refuse a tool; this one can be moved and turned but not scaled.
    EXPECT_FALSE(ScaleGizmo({2, 2, 2}));

    GizmoDrag drag(Tool::Move);
    drag.move({1, 0, 0});
    // Movements add up: with the first they make {1, 3, 0}, and release turns them into one undo
    // entry.
    drag.move({0, 3, 0});
    drag.release();
    const Point3 axis = inWorld().GetRow(0);
    RotateGizmo(quarterTurn);
    // The temporary object is destroyed at the end of the statement, which takes its movement back
    // and leaves no entry.
    GizmoDrag(Tool::Move).move({9, 9, 9});  // Never released.
    EXPECT_THAT(inWorld().GetTrans(), isNear({1, 3, 0}));
    // A quarter turn about the world's z takes x, y to -y, x. It turns about the gizmo's own
    // centre, so the position above is unchanged.
    EXPECT_THAT(inWorld().GetRow(0), isNear({-axis.y, axis.x, axis.z}));
    EXPECT_THAT(theHold.undoNames(), ElementsAre("Move", "Rotate"));

    while (theHold.Undo()) continue;
    EXPECT_EQ(lift->gizmo().GetValue(0), Matrix3());
}

TEST(StatusLine, ShowsTheTopPromptOrATimedOne) {
    StatusLine line;
    std::vector<std::string> shown;
    const Subscription watching =
        line.observePrompts([&](const std::string& text) { shown.push_back(text); });
    line.ReplacePrompt("ready");
    line.PushPrompt("0%");
    line.ReplacePrompt("50%");
    line.PopPrompt();
    // The last prompt stays on the stack, and popping it shows nothing new.
    line.PopPrompt();
    // A timed text is shown but is not put on the stack, so prompt() still gives the one beneath.
    line.DisplayTempPrompt("gone", 0);
    EXPECT_THAT(shown, ElementsAre("ready", "0%", "50%", "ready", "gone"));
    EXPECT_EQ(line.prompt(), "ready");
}

}  // namespace
}  // namespace Host::Testing
