/*
 * Tests timed combat effects that are cut into slots of 100 ms, from a single group up to the
 * manager and its serialised blocks. New entries wait in a pending list and reach the timeline
 * through MergePending; Advance or Update then turns milliseconds into due slots, which are read
 * before they are consumed. A damage group sums its due slots, while a fixed group reports the
 * value of its current slot. Blocks carry a timeline as runs of equal slots, and reading refuses
 * those that are malformed or too long.
 */
#include "Game/Combat/DurationDamageManager.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

constexpr int32_t kPoison = 7;

// Whole timelines are compared with exact float equality, so the expected value has to be exactly
// what the slot arithmetic gives.
std::vector<float> Slots(int count, float value) {
    return std::vector<float>(static_cast<std::size_t>(count), value);
}

TEST(DurationDamageGroupTest, ElapsedTimeBecomesWholeSlots) {
    DurationDamageGroup group(kPoison, 1);
    group.Advance(60);
    EXPECT_EQ(group.GetDueSlots(), 0);
    group.Advance(40); // exactly 100 stays as remainder
    EXPECT_EQ(group.GetDueSlots(), 0);
    group.Advance(1);
    EXPECT_EQ(group.GetDueSlots(), 1);

    // The count belongs to the last Advance alone: with no Consume in between, the second call
    // reports 1 and not 3.
    DurationDamageGroup other(kPoison, 1);
    other.Advance(250);
    EXPECT_EQ(other.GetDueSlots(), 2);
    other.Advance(60); // 50 kept + 60
    EXPECT_EQ(other.GetDueSlots(), 1);
}

TEST(DurationDamageGroupTest, EntriesAddInOneAttackAndTheStrongerHoldsAcrossAttacks) {
    DurationDamageGroup group(kPoison, 1);
    // Amounts are per second, so a slot takes a tenth: 20 gives 2.0 and 10 gives 1.0, and both
    // land in one pending list as 3.0.
    group.AddEntry(20.0f, 1.0f);
    group.AddEntry(10.0f, 1.0f);
    group.MergePending();
    ASSERT_EQ(group.GetTimeline().size(), 10u);
    EXPECT_FLOAT_EQ(group.GetTimeline()[0], 3.0f);
    // A later merge takes the larger value slot by slot. 25 per second is 2.5, which loses to 3.0
    // in the first ten slots and stands alone in the ten after them.
    group.AddEntry(25.0f, 2.0f);
    group.MergePending();
    ASSERT_EQ(group.GetTimeline().size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_FLOAT_EQ(group.GetTimeline()[i], i < 10 ? 3.0f : 2.5f) << i;
    }
    // Part slots are cut off, not rounded: 0.05 s is half a slot and adds nothing, 0.15 s is one
    // and a half and adds one.
    DurationDamageGroup tiny(kPoison, 1);
    tiny.AddEntry(10.0f, 0.05f);
    EXPECT_TRUE(tiny.GetPending().empty());
    tiny.AddEntry(10.0f, 0.15f);
    EXPECT_EQ(tiny.GetPending().size(), 1u);
}

TEST(DurationDamageGroupTest, ALongFrameSumsOnlyTheSlotsThatExist) {
    DurationDamageGroup group(kPoison, 1);
    group.AddEntry(30.0f, 0.3f); // three slots of 3
    group.MergePending();
    // More slots are due than the timeline holds, so both the sum and Consume have to stop at its
    // end.
    group.Advance(1000); // ten slots due
    EXPECT_FLOAT_EQ(group.GetValue(), 9.0f);
    group.Consume();
    EXPECT_TRUE(group.IsExpired());
}

TEST(DurationDamageGroupTest, RunsSkipEmptySlotsAndRestoreAppends) {
    DurationDamageGroup group(kPoison, 1);
    for (float value : {5.0f, 5.0f, 0.0f, 7.0f}) {
        group.AppendRun(value, 1.0f);
    }
    std::vector<std::pair<float, float>> runs;
    // The gap leaves no trace in the runs: appending them elsewhere gives 5, 5, 7, with the 7 one
    // slot earlier than here.
    group.GetRuns(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(5.0f, 2.0f));
    EXPECT_EQ(runs[1], std::make_pair(7.0f, 1.0f));

    // The second argument of AppendRun is a length in slots, not in seconds.
    DurationDamageGroup restored(kPoison, 1);
    restored.AppendRun(2.0f, 2.0f);
    restored.AppendRun(5.0f, 2.0f);
    restored.AppendRun(7.0f, 1.0f);
    restored.AppendRun(9.0f, 0.5f); // below one slot: nothing
    EXPECT_EQ(restored.GetTimeline(), (std::vector<float>{2, 2, 5, 5, 7}));
}

TEST(DurationDamageManagerTest, FixedValuesReadTheCurrentSlot) {
    DurationDamageManager manager;
    // Fixed values are not divided over the slots: two entries of 30 make 60 in each of the 15
    // slots.
    manager.AddFixedDurationDamage(15, 30.0f, 1.5f);
    manager.AddFixedDurationDamage(15, 30.0f, 1.5f);
    manager.MergePending();
    ASSERT_EQ(manager.GetFixedGroups().size(), 1u);
    EXPECT_EQ(manager.GetFixedGroups()[0].GetTimeline(), Slots(15, 60.0f));
    EXPECT_FLOAT_EQ(manager.GetValue(15), 60.0f);
    manager.Update(16);
    EXPECT_TRUE(manager.IsAttackSpeedChanged());
    EXPECT_EQ(manager.GetActiveKinds(), std::vector<int32_t>{15});
    manager.Update(16);
    EXPECT_FALSE(manager.IsAttackSpeedChanged());
    // 32 ms have already passed, so 1532 ms are enough to use up all 15 slots.
    manager.Update(1500);
    EXPECT_FLOAT_EQ(manager.GetValue(15), 0.0f);
    EXPECT_TRUE(manager.GetFixedGroups().empty());
    // The kind was still active when the last update looked, before it consumed the slots, so its
    // end is reported as a change one update later.
    manager.Update(16);
    EXPECT_TRUE(manager.IsAttackSpeedChanged());
    EXPECT_TRUE(manager.GetActiveKinds().empty());
}

TEST(DurationDamageManagerTest, GroupsAreKeyedByAttackerAndIgnoreEmptyEntries) {
    DurationDamageManager manager;
    manager.SetCurrentAttacker(1);
    manager.AddDurationDamage(kPoison, 10.0f, 1.0f);
    manager.SetCurrentAttacker(2);
    manager.AddDurationDamage(kPoison, 10.0f, 1.0f);
    // A zero amount, a zero duration and a negative duration are dropped on entry, so none of
    // these three opens a group or lengthens one.
    manager.AddDurationDamage(kPoison, 0.0f, 1.0f);
    manager.AddDurationDamage(kPoison, 10.0f, 0.0f);
    manager.AddFixedDurationDamage(36, 1.0f, -1.0f);
    manager.MergePending();
    ASSERT_EQ(manager.GetDamageGroups().size(), 2u);
    EXPECT_EQ(manager.GetDamageGroups()[0].GetAttacker(), 1u);
    EXPECT_EQ(manager.GetDamageGroups()[1].GetAttacker(), 2u);
    EXPECT_TRUE(manager.GetFixedGroups().empty());
}

TEST(DurationDamageManagerTest, ReflexStateIsTheStrongestActiveKind) {
    DurationDamageManager manager;
    // Both kinds have the same value and 34 lasts longer, so it is the kind itself that makes 36
    // win.
    manager.AddFixedDurationDamage(34, 1.0f, 1.0f);
    manager.AddFixedDurationDamage(36, 1.0f, 0.5f);
    manager.MergePending();
    manager.Update(1);
    EXPECT_EQ(manager.GetReflexState(), 36);
    manager.Update(600); // the freeze's slots are read before this update consumes them
    EXPECT_EQ(manager.GetReflexState(), 36);
    manager.Update(1);
    EXPECT_EQ(manager.GetReflexState(), 34);
}

TEST(DurationDamageManagerTest, ScheduledClearEndsEverything250MsLater) {
    DurationDamageManager manager;
    // Ten seconds of poison make 100 slots, so only the scheduled clear can empty the groups this
    // early. It acts at exactly 250 ms, unlike a slot, which needs more than its 100.
    manager.AddDurationDamage(kPoison, 10.0f, 10.0f);
    manager.MergePending();
    manager.ScheduleClear();
    manager.Update(200);
    EXPECT_FALSE(manager.GetDamageGroups().empty());
    manager.Update(50);
    EXPECT_TRUE(manager.GetDamageGroups().empty());
}

TEST(DurationDamageBlockTest, BlocksHaveTheStatedBytes) {
    DurationDamageManager manager;
    manager.SetCurrentAttacker(0x01020304);
    manager.AddDurationDamage(kPoison, 50.0f, 0.2f);
    manager.MergePending();
    std::vector<DurationDamageBlock> blocks;
    manager.GetDamageGroupBlocks(blocks);
    ASSERT_EQ(blocks.size(), 1u);
    BinaryWriter writer(64);
    WriteDurationDamageBlock(writer, blocks[0]);
    // The layout is kind, attacker, run count, then a value and a length in slots for each run. 50
    // per second for 0.2 s is one run of two slots at 5.
    const auto expected = Testing::Bytes().I32(kPoison).U32(0x01020304).I32(1).F32(5.0f).F32(2.0f).data;
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected);

    MemoryReader reader(expected);
    DurationDamageBlock read;
    ASSERT_TRUE(ReadDurationDamageBlock(reader, read));
    EXPECT_EQ(read.attacker, 0x01020304u);
    DurationDamageManager other;
    other.RestoreDamageGroups(std::span(&read, 1));
    ASSERT_EQ(other.GetDamageGroups().size(), 1u);
    EXPECT_EQ(other.GetDamageGroups()[0].GetTimeline(), Slots(2, 5.0f));

    // A fixed block has no attacker field. The target still holds the poison run of 5, so getting
    // 30 back also shows that reading replaces old runs.
    const auto fixed = Testing::Bytes().I32(15).I32(1).F32(30.0f).F32(3.0f).data;
    MemoryReader fixedReader(fixed);
    ASSERT_TRUE(ReadFixedDurationBlock(fixedReader, read));
    other.RestoreFixedGroups(std::span(&read, 1));
    EXPECT_FLOAT_EQ(other.GetValue(15), 30.0f);
}

TEST(DurationDamageBlockTest, BadBlocksFromAPeerAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Lengths travel as floats and have to be checked before they become a count: 3.0e9 does not
    // fit an int32_t, and such a conversion is undefined in C++. The two runs of 4000 are each
    // short enough and fail only by their sum.
    const std::vector<std::vector<uint8_t>> bad = {
        Testing::Bytes().I32(47).U32(1).I32(1).F32(5.0f).F32(2.0f).data,                          // unknown kind
        Testing::Bytes().I32(-1).U32(1).I32(1).F32(5.0f).F32(2.0f).data,                          // unknown kind
        Testing::Bytes().I32(7).U32(1).I32(1).F32(nan).F32(2.0f).data,                            // value not a number
        Testing::Bytes().I32(7).U32(1).I32(1).F32(5.0f).F32(inf).data,                            // endless run
        Testing::Bytes().I32(7).U32(1).I32(1).F32(5.0f).F32(3.0e9f).data,                         // billions of slots
        Testing::Bytes().I32(7).U32(1).I32(2).F32(5.0f).F32(4000.0f).F32(1.0f).F32(4000.0f).data, // too long
        Testing::Bytes().I32(7).U32(1).I32(3).F32(5.0f).F32(2.0f).data,                           // runs missing
        Testing::Bytes().I32(7).U32(1).I32(-2).data,                                              // negative count
        Testing::Bytes().I32(7).U32(1).data,                                                      // cut short
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        MemoryReader reader(bad[i]);
        DurationDamageBlock block;
        EXPECT_FALSE(ReadDurationDamageBlock(reader, block)) << i;
        // Returning false is not enough: the reader itself has to be marked as failed, even where
        // the bytes were all there and only a value was bad.
        EXPECT_TRUE(reader.Failed()) << i;
    }
    const auto longest = Testing::Bytes().I32(7).U32(1).I32(1).F32(5.0f).F32(6000.0f).data;
    MemoryReader reader(longest);
    DurationDamageBlock block;
    EXPECT_TRUE(ReadDurationDamageBlock(reader, block));
    DurationDamageManager manager;
    manager.RestoreDamageGroups(std::span(&block, 1));
    // Restoring the same block again must not push the timeline past the limit, although each
    // block passed the check by itself.
    manager.RestoreDamageGroups(std::span(&block, 1));
    EXPECT_EQ(manager.GetDamageGroups()[0].GetTimeline().size(), static_cast<std::size_t>(kMaxReplicatedSlots));
}

} // namespace
} // namespace GAME
