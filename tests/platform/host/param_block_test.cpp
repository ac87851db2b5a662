/*
 * Checks a modifier's parameter block together with the undo system, on the fixture's node whose
 * Lift starts with height 2 and steps 3. A write goes to the block, which tells its observers and
 * the modifier and leaves a record in theHold if one is open. Reads come back through the block or
 * through the height of the evaluated node. The hold is shared by the whole program, so each Begin
 * needs its Accept or Cancel, and each Suspend its Resume.
 */
#include "host_fixture.h"

namespace Host::Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using ParamBlock = HostTest;

TEST_F(ParamBlock, RefusesWhatItDoesNotHave) {
    float real = 0;
    Interval valid;
    // A read or write of the wrong type is refused, not converted: steps holds integers and height
    // a float.
    EXPECT_FALSE(block.GetValue(Lift::steps, 0, real, valid));
    EXPECT_FALSE(block.GetValue(99, 0, real, valid));
    EXPECT_FALSE(block.SetValue(Lift::height, 0, 1));
    // The array is still empty, so even index 0 is out of range.
    EXPECT_FALSE(block.SetValue(Lift::points, 0, Point3(), 0));
    EXPECT_FALSE(block.SetKey(Lift::label, 0, "keyed"));
    EXPECT_FALSE(block.SetCount(Lift::height, 2));
    EXPECT_FALSE(block.Delete(Lift::points, 0));
    EXPECT_FALSE(block.SetFromScript(Lift::sources, 0, static_cast<INode*>(nullptr)));
    // A refused call must not notify the modifier either.
    EXPECT_THAT(lift->heard, IsEmpty());
}

TEST_F(ParamBlock, KeyedReadsNarrowTheInterval) {
    for (const auto& [t, value] : {std::pair{0, -10}, {10, 20}, {20, 20}, {30, 50}})
        block.SetKey(Lift::steps, t, value);
    struct Case {
        TimeValue t;
        int value;
        Interval valid;
    };
    // The accessor raises the first value to 1.
    const Case cases[] = {
        {-5, 1, {-100, 0}}, {5, 5, {5, 5}}, {15, 20, {10, 20}}, {40, 50, {30, 100}}};
    for (const Case& expected : cases) {
        int value = 0;
        Interval valid(-100, 100);
        ASSERT_TRUE(block.GetValue(Lift::steps, expected.t, value, valid));
        EXPECT_EQ(value, expected.value);
        EXPECT_EQ(valid, expected.valid);
    }

    block.SetKey(Lift::on, 0, 0);
    // The parameter already has a key, so this write takes effect from 10 on. A switch does not
    // blend between its keys.
    block.SetValue(Lift::on, 10, 1);
    EXPECT_EQ(block.GetInt(Lift::on, 9), 0);
    EXPECT_EQ(block.GetInt(Lift::on, 10), 1);
}

TEST_F(ParamBlock, QuietWritesReachOnlyObserversAndAreUndoneQuietly) {
    std::vector<ParamID> observed;
    const Subscription watching = block.observe([&](ParamID id) { observed.push_back(id); });
    asOneAction([&] {
        block.SetValue(Lift::height, 0, 4.f);
        block.SetValue(Lift::height, 0, 5.f);
        // Silences the modifier, while observers still hear the write to steps.
        block.EnableNotifications(false);
        block.SetValue(Lift::steps, 0, 8);
        block.EnableNotifications(true);
    });
    EXPECT_THAT(observed, ElementsAre(Lift::height, Lift::height, Lift::steps));
    EXPECT_EQ(block.LastNotifyParamID(), -1);

    lift->heard.clear();
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(std::pair(heightOf(node), block.GetInt(Lift::steps)), std::pair(2.f, 3));
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(std::pair(heightOf(node), block.GetInt(Lift::steps)), std::pair(5.f, 8));
    // One notification from the undo and one from the redo: the two writes to height count once
    // each way, and the quiet one to steps stays quiet.
    EXPECT_THAT(lift->heard, ElementsAre(Lift::height, Lift::height));
}

TEST_F(ParamBlock, AnInnerHoldIsCancelledAlone) {
    asOneAction([&] {
        block.SetValue(Lift::height, 0, 4.f);
        theHold.Begin();
        block.SetValue(Lift::height, 0, 5.f);
        block.SetValue(Lift::steps, 0, 6);
        theHold.Cancel();
        // The inner cancel goes back to the 4 written by the outer action, not to the 2 from
        // before it.
        EXPECT_EQ(heightOf(node), 4);
        block.SetValue(Lift::steps, 0, 7);
    });
    // An action that records nothing adds no entry to the undo list.
    asOneAction([] {});
    EXPECT_THAT(theHold.undoNames(), ElementsAre("Edit"));

    theHold.Undo();
    EXPECT_EQ(std::pair(heightOf(node), block.GetInt(Lift::steps)), std::pair(2.f, 3));
    // A new recorded action discards what could have been redone.
    asOneAction([&] { block.SetValue(Lift::on, 0, 1); });
    EXPECT_FALSE(theHold.Redo());
}

TEST_F(ParamBlock, AWriteThatChangesNothingIsHeardButLeavesNoEntry) {
    const int steps = block.GetInt(Lift::steps);
    asOneAction([&] { block.SetValue(Lift::steps, 0, steps); });
    EXPECT_THAT(lift->heard, ElementsAre(Lift::steps));
    EXPECT_THAT(theHold.undoNames(), IsEmpty());

    asOneAction([&] {
        // The idle write comes first to show that it does not keep the real change after it from
        // being recorded.
        block.SetValue(Lift::steps, 0, steps);
        block.SetValue(Lift::steps, 0, steps + 4);
    });
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(block.GetInt(Lift::steps), steps);
}

TEST_F(ParamBlock, WhatIsWrittenWhileTheHoldIsSuspendedStays) {
    asOneAction([&] {
        block.SetValue(Lift::height, 0, 4.f);
        {
            const HoldSuspend unrecorded;
            EXPECT_FALSE(theHold.Holding());
            block.SetValue(Lift::steps, 0, 8);
        }
        // This record starts from the unrecorded 8, so undoing the action gives steps 8 and not 3.
        block.SetValue(Lift::steps, 0, 9);
    });
    theHold.Begin();
    theHold.Suspend();
    // Written while suspended, so the cancel below has nothing to take back, and the next undo
    // still reaches the action before.
    block.SetValue(Lift::on, 0, 1);
    theHold.Resume();
    theHold.Cancel();
    EXPECT_EQ(block.GetInt(Lift::on), 1);

    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(std::pair(heightOf(node), block.GetInt(Lift::steps)), std::pair(2.f, 8));
}

TEST_F(ParamBlock, ADeletedNodeReadsAsEmptyUntilItIsBack) {
    INode* source = addTetrahedron();
    ASSERT_TRUE(block.SetFromScript(Lift::sources, 0, source));

    asOneAction([&] { host.DeleteNode(*source); });
    EXPECT_EQ(block.GetINode(Lift::sources, 0, 0), nullptr);
    theHold.Undo();
    EXPECT_EQ(block.GetINode(Lift::sources, 0, 0), source);

    // With its undo record gone the deleted node cannot come back. The array keeps its slot, which
    // reads as null, so the indices of later entries do not shift.
    theHold.Clear();
    host.DeleteNode(*source);
    EXPECT_EQ(block.Count(Lift::sources), 1);
    EXPECT_EQ(block.GetINode(Lift::sources, 0, 0), nullptr);
}

}  // namespace
}  // namespace Host::Testing
