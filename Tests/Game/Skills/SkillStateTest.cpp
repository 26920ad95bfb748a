/*
 * Pins down how skill state is streamed and how an attack draws its random numbers. The two state
 * records go through the same Stream calls with a writer and with a reader, one after the other on
 * one stream, so their order in the file is the order of the calls. The random draws are compared
 * with a second source of the same seed and with values computed here by hand.
 */
#include "Game/Skills/SkillState.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Skills/AttackRandoms.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

using Testing::Bytes;

// Passes the size explicitly because the stream is binary: a string built from the pointer alone
// would end at the first zero byte, and every small I32 holds some.
std::string Written(IOStreamWrite& writer) {
    return std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
}

TEST(SkillStateTest, RecordsStreamTheirKeysInOrder) {
    Testing::TempDir dir;
    IOStreamWrite writer(dir / "state.bin", 1, false, 0);
    SkillState state{7, true};
    SkillActiveState active;
    active.Set(3, true, false);
    SkillState::Stream(state, writer);
    SkillActiveState::Stream(active, writer);
    // Both flags take a full 32-bit word, 1 or 0, and the level record comes before the active
    // record because it is streamed first.
    const std::string expected = Bytes()
                                     .Str("skillLevel")
                                     .I32(7)
                                     .Str("skillEnabled")
                                     .U32(1)
                                     .Str("skillSubLevel")
                                     .I32(3)
                                     .Str("skillActive")
                                     .U32(1)
                                     .Str("skillTransition")
                                     .U32(0)
                                     .AsString();
    EXPECT_EQ(Written(writer), expected);
}

TEST(SkillStateTest, ReadingFillsTheFieldsAndAFreshRecordIsCleared) {
    Testing::TempDir dir;
    const std::string path = dir / "in.bin";
    // The numbers differ from what the writer test uses on purpose: -2 shows that a level keeps
    // its sign, and 5 that any non-zero word reads as true.
    Testing::WriteFile(path, Bytes()
                                 .Str("skillLevel")
                                 .I32(-2)
                                 .Str("skillEnabled")
                                 .U32(5)
                                 .Str("skillSubLevel")
                                 .I32(9)
                                 .Str("skillActive")
                                 .U32(0)
                                 .Str("skillTransition")
                                 .U32(1)
                                 .AsString());
    IOStreamRead reader(path, 1, false, 0);
    SkillState state;
    SkillActiveState active;
    // Checked before the read, so the values found afterwards can only come from the file.
    EXPECT_EQ(state, (SkillState{0, false}));
    EXPECT_EQ(active, (SkillActiveState{0, false, false}));
    SkillState::Stream(state, reader);
    SkillActiveState::Stream(active, reader);
    EXPECT_EQ(state, (SkillState{-2, true}));
    EXPECT_EQ(active, (SkillActiveState{9, false, true}));
}

TEST(SkillStateTest, AttackRandomsRepeatForASeedAndKeepTheirBounds) {
    RandomUniform first;
    RandomUniform second;
    first.Seed(1234);
    second.Seed(1234);
    AttackRandoms a(AttackRandoms::kAttackMinimum, AttackRandoms::kAttackMaximum);
    AttackRandoms b(AttackRandoms::kAttackMinimum, AttackRandoms::kAttackMaximum);
    a.Draw(first);
    b.Draw(second);
    const int32_t values[] = {a.random1, a.random2, a.random3, a.random4, a.random5, a.random6, a.random7};
    EXPECT_EQ(values[0], b.random1);
    EXPECT_EQ(values[6], b.random7);

    // Worked out apart from the generator: the state steps by the 32-bit product with 16807
    // modulo 2^31 - 1, and each value is the state scaled to the bounds (a float near 2^31, so
    // within its spacing of 128).
    uint32_t state = (1234u * 16807u) % 2147483647u;
    // The seed has already taken one step, to 1234 * 16807 = 20739838, and the loop steps again
    // before it compares, so random1 belongs to the second step and random7 to the eighth.
    for (int32_t value : values) {
        state = (state * 16807u) % 2147483647u;
        const double expected = 2147483645.0 * static_cast<double>(state) / 2147483647.0;
        EXPECT_NEAR(value, expected, 128.0);
    }

    // With both bounds at 0 the state of the source no longer matters, which is why the already
    // advanced first can be used again.
    AttackRandoms zero(0, 0);
    zero.Draw(first);
    EXPECT_EQ(zero.random1, 0);
    EXPECT_EQ(zero.random7, 0);
}

} // namespace
} // namespace GAME
