/*
 * Exercises the control that holds a character's level, experience and unspent points, from
 * loading a record through gaining, losing and spending to the saved bytes. The fixture supplies a
 * level file through the shared depot and a game engine, as a gained level reaches into the game's
 * rules. The last two tests do without both and show what holds when no level file is given.
 */
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

// Counts whatever reaches it without looking at the event; the name given at registration decides
// what that is. SendEvent passes on to HandleEvent, so both ways of delivery add to the same
// count.
class SkillUpCounter : public EventHandlerInterface {
public:
    void HandleEvent(const GameEvent& /*event*/) override { ++count; }
    void SendEvent(const GameEvent& event) override { HandleEvent(event); }
    const char* GetOwnerTypeName() const override { return "SkillUpCounter"; }
    int count = 0;
};

/// A level file whose thresholds are 100, 300, 600 and 1000 for levels 1 to 4, up to level 4.
class ExperienceTest : public ::testing::Test {
protected:
    // The equation gives the total needed to leave a level: 50 * (3 * 4) = 600 for level 3. The
    // archive must be attached before a control loads, since the record names the level file just
    // by its path.
    void SetUp() override {
        Testing::ArzBuilder arz;
        arz.Add("records\\levels.dbr",
                Testing::RecordBytes()
                    .Entry(2, arz.Str("experienceLevelEquation"), {arz.Str("50*(playerLevel*(playerLevel+1))")})
                    .Entry(0, arz.Str("maxPlayerLevel"), {static_cast<uint32_t>(maxLevel_)})
                    .Entry(0, arz.Str("characterModifierPoints"), {2})
                    .Entry(0, arz.Str("skillModifierPoints"), {static_cast<uint32_t>(skillPoints_)})
                    .Entry(0, arz.Str("strengthIncrement"), {4})
                    .Entry(0, arz.Str("initialSkillPoints"), {3}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        // A level gained saves the hero through the game's rules.
        CreateGameEngine();
    }
    // Runs before the members are destroyed, so archive_ is still alive while the engine and then
    // the object manager, through which the depot was reached, are taken down.
    void TearDown() override {
        DestroyGameEngine();
        ObjectManager::DeleteInstance();
    }

    // The additional lines are appended to the record text, so each needs its own closing comma
    // and line break.
    void Load(ExperienceLevelControl& control, std::string_view extra = "") {
        control.LoadFromRecord(*Record(std::string("levelFileName,records\\levels.dbr,\n") + std::string(extra)));
    }

    // The rules run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    // SetUp writes these two into the level file, so a change made in a test body comes too late
    // to have an effect.
    int32_t maxLevel_ = 4;
    int32_t skillPoints_ = 1;
    DatabaseArchive archive_;
};

TEST_F(ExperienceTest, GainsSeveralLevelsInOneCallAndStopsAtTheLast) {
    SkillUpCounter counter;
    // The counter is a local object, so it has to be unregistered before the test ends.
    EventManager::Instance()->RegisterEventHandler("GameEvent_PlayerSkillUp", &counter);
    ExperienceLevelControl control;
    Load(control);
    EXPECT_EQ(control.GetSkillPoints(), 3);
    EXPECT_EQ(control.GetNextLevelExperience(), 100u);
    // 650 passes 100, 300 and 600, which makes three levels. The total is then cut to 600, the
    // start of level 4, as that is the last level.
    EXPECT_TRUE(control.AddExperience(650));
    EXPECT_EQ(control.GetLevel(), 4u);
    EXPECT_EQ(control.GetExperience(), 600u); // T(3)
    // Three levels at 2 points each give 6 attribute points; three at 1 each plus the initial 3
    // give 6 skill points.
    EXPECT_EQ(control.GetAttributePoints(), 6);
    EXPECT_EQ(control.GetSkillPoints(), 6);
    EXPECT_EQ(counter.count, 3);
    EXPECT_FALSE(control.AddExperience(5000));
    EXPECT_EQ(control.GetExperience(), 600u);
    EXPECT_TRUE(control.IsMaxLevel());
    EventManager::Instance()->UnregisterEventHandler("GameEvent_PlayerSkillUp", &counter);
}

TEST_F(ExperienceTest, LosingNeverLeavesTheLevel) {
    ExperienceLevelControl control;
    Load(control, "charLevel,3,\nexperiencePoints,350,\n");
    EXPECT_EQ(control.GetLevelStartExperience(), 300u);
    // 350 - 500 would fall below zero, but the loss stops at 300, where level 3 begins.
    control.LoseExperience(500);
    EXPECT_EQ(control.GetExperience(), 300u);
    EXPECT_EQ(control.GetLevel(), 3u);
}

TEST_F(ExperienceTest, SpendingNeedsAPositivePoint) {
    ExperienceLevelControl control;
    Load(control);
    EXPECT_EQ(control.SpendStrengthPoint(), 0);
    EXPECT_EQ(control.GetAttributePoints(), 0);
    // A refund returns the strength to take away, 4, and gives back one point, which the next call
    // spends again.
    EXPECT_EQ(control.RefundStrengthPoint(), 4);
    EXPECT_EQ(control.SpendStrengthPoint(), 4);
    control.AddAttributePoints(-3);
    EXPECT_EQ(control.SpendLifePoint(), 0); // negative points allow no spending
    EXPECT_EQ(control.GetAttributePoints(), -3);
    control.AddSkillPoints(-10);
    // Skill points stop at 0 (3 - 10 gives 0), while attribute points may go negative.
    EXPECT_EQ(control.GetSkillPoints(), 0);
}

TEST(ExperienceLevelControlTest, WithoutALevelFileNoLevelIsGained) {
    ExperienceLevelControl control;
    control.LoadFromRecord(*Record("charLevel,5,\nexperiencePoints,70,\n"));
    EXPECT_EQ(control.GetLevel(), 5u);
    EXPECT_FALSE(control.AddExperience(100));
    // The 70 already held is cleared as well, not just the 100 offered.
    EXPECT_EQ(control.GetExperience(), 0u);
    ExperienceLevelControl listed;
    listed.LoadFromRecord(*Record("charLevel,1;20;40,\n"));
    EXPECT_EQ(listed.GetLevel(), 1u); // the game plays at Normal
    float value = 3.0f;
    // An unknown name returns false and still overwrites the output with 0.
    EXPECT_FALSE(listed.GetVariable("level", value));
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST(ExperienceLevelControlTest, SaveBlockHasTheStatedBytes) {
    Testing::TempDir dir;
    ExperienceLevelControl control;
    control.LoadFromRecord(*Record("charLevel,7,\nexperiencePoints,1234,\nmodifierPoints,3,\nskillPoints,2,\n"));
    IOStreamWrite writer((dir.path() / "xp.bin").string(), 1, false, 0);
    control.Transfer(writer);
    Testing::Bytes expected;
    // Writes a key as a 4-byte length and its characters without a terminator, then returns the
    // buffer so the value can follow. "skillPoints" with its value takes 4 + 11 + 4 = 19 bytes.
    const auto key = [&expected](std::string_view text) -> Testing::Bytes& {
        expected.U32(static_cast<uint32_t>(text.size()));
        for (char c : text) {
            expected.U8(static_cast<uint8_t>(c));
        }
        return expected;
    };
    key("begin_block").U32(0xb01dfaceu);
    key("currentStats.charLevel").U32(7);
    key("currentStats.experiencePoints").U32(1234);
    key("modifierPoints").U32(3);
    key("skillPoints").U32(2);
    key("end_block").U32(0xdeadc0deu);
    // Compares the whole block, so the order of the fields and the spelling of the keys are part
    // of the save format.
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected.data);
}

} // namespace
} // namespace GAME
