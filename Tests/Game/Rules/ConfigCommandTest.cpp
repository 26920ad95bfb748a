/*
 * Checks that configuration commands, small objects holding an actor id and their arguments, find
 * their actor and change it. Some tests go through SubmitConfigCommand, which in single play runs
 * the command inside the call; others call Execute directly to look at the effect alone. The
 * fixture makes the engine first and then one plain character, which the tests inspect through its
 * getters and base stats. Commands look the actor up by id, so a missing one has to be harmless.
 */
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <array>
#include <memory>

namespace GAME {
namespace {

// Adds one character to the engine fixture. It is made from a record after Make has run and
// destroyed before the base teardown takes the engine away.
class ConfigCommandTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        folder_.Write("records/test/hero.dbr", "Class,Character,\n");
        character_ = ObjectManager::Instance().CreateObjectFromFile<Character>("records/test/hero.dbr");
        ASSERT_NE(character_, nullptr);
    }
    void TearDown() override {
        ObjectManager::Instance().DestroyObject(character_);
        GameEngineTest::TearDown();
    }
    uint32_t Id() const { return character_->GetObjectId(); }
    // Stats are numbered from 1: strength, dexterity, intelligence, life and mana, in the order of
    // the table of attribute steps below.
    float BaseValue(int32_t stat) const { return character_->GetBio().GetBioStore().GetBaseValue(stat); }

    Character* character_ = nullptr;
};

/// Submits another command from inside its own execution, as a handler reached from a command may.
class ReentrantCommand : public ActorConfigCommand {
public:
    ReentrantCommand(Actor& actor, int& depth)
        : ActorConfigCommand(actor.GetObjectId(), ConfigCommandType::SetInvincible), actor_(actor), depth_(depth) {}
    void Execute() override {
        ++depth_;
        // The inner command is of another class, so the nesting ends after one level.
        actor_.SubmitConfigCommand(std::make_unique<SetInvincibleConfigCmd>(actor_.GetObjectId(), true));
    }

private:
    // Plain references are enough because the command runs before SubmitConfigCommand returns,
    // while the actor and the caller's counter still exist.
    Actor& actor_;
    int& depth_;
};

TEST_F(ConfigCommandTest, SinglePlayExecutesASubmittedCommandInsideTheCall) {
    EXPECT_FALSE(character_->IsInvincible());
    character_->SubmitConfigCommand(std::make_unique<SetInvincibleConfigCmd>(Id(), true));
    EXPECT_TRUE(character_->IsInvincible());
    character_->SubmitConfigCommand(std::make_unique<SetCausesAngerConfigCmd>(Id(), false));
    EXPECT_FALSE(character_->GetCausesAnger());

    // A command that submits another runs it before its own call returns.
    character_->SetInvincible(false);
    int depth = 0;
    character_->SubmitConfigCommand(std::make_unique<ReentrantCommand>(*character_, depth));
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(character_->IsInvincible());
}

TEST_F(ConfigCommandTest, CommandsArePlainDataWithTheirPacketType) {
    const SkillTargetResultConfigCmd command(Id(), 3, {7, 8}, WorldVec3(), 99, 12, true, 2);
    EXPECT_TRUE(command.IsReplicated());
    EXPECT_EQ(command.GetActorId(), Id());
    // The type numbers are written out as literals, so inserting or reordering enumerators shows
    // up here before it changes the packet types.
    EXPECT_EQ(static_cast<uint32_t>(command.GetType()), 88u);
    EXPECT_EQ(command.GetTargetIds(), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(command.GetSeed(), 99u);
    EXPECT_EQ(static_cast<uint32_t>(DecrementBaseManaConfigCmd(Id(), 0).GetType()), 131u);
    EXPECT_EQ(static_cast<uint32_t>(PlaySoundConfigCmd(Id(), 0).GetType()), 115u);
}

TEST_F(ConfigCommandTest, AnAmountChangesBaseLifeWithoutSpendingAPoint) {
    // A point is put in hand so that a command which wrongly spent one would be noticed.
    character_->AddAttributePoints(1);
    const float life = BaseValue(4);
    IncrementBaseLifeConfigCmd(Id(), 12).Execute();
    EXPECT_FLOAT_EQ(BaseValue(4), life + 12.0f);
    EXPECT_EQ(character_->GetAttributePoints(), 1);
    DecrementBaseLifeConfigCmd(Id(), 5).Execute();
    // 12 up and 5 down leave 7 above the start.
    EXPECT_FLOAT_EQ(BaseValue(4), life + 7.0f);
    EXPECT_EQ(character_->GetAttributePoints(), 1);
}

TEST_F(ConfigCommandTest, EachAttributeStepMovesItsOwnStatByAPoint) {
    // All five increments differ, so a command that moved the right stat by another stat's step
    // would fail too.
    folder_.Write("records/test/levels.dbr", "strengthIncrement,4,\ndexterityIncrement,5,\nintelligenceIncrement,6,\n"
                                             "lifeIncrement,7,\nmanaIncrement,8,\nmaxPlayerLevel,10,\n");
    folder_.Write("records/test/learner.dbr", "Class,Character,\nlevelFileName,records/test/levels.dbr,\n");
    auto* learner = ObjectManager::Instance().CreateObjectFromFile<Character>("records/test/learner.dbr");
    ASSERT_NE(learner, nullptr);
    const uint32_t id = learner->GetObjectId();
    struct Case {
        std::unique_ptr<ActorConfigCommand> up;
        std::unique_ptr<ActorConfigCommand> down;
        int32_t stat;
        float step;
    };
    // These are built without an amount, which makes each a paid step: up costs one attribute
    // point and down returns it.
    Case cases[] = {
        {std::make_unique<IncrementBaseStrengthConfigCmd>(id), std::make_unique<DecrementBaseStrengthConfigCmd>(id), 1,
         4},
        {std::make_unique<IncrementBaseDexterityConfigCmd>(id), std::make_unique<DecrementBaseDexterityConfigCmd>(id),
         2, 5},
        {std::make_unique<IncrementBaseIntelligenceConfigCmd>(id),
         std::make_unique<DecrementBaseIntelligenceConfigCmd>(id), 3, 6},
        {std::make_unique<IncrementBaseLifeConfigCmd>(id), std::make_unique<DecrementBaseLifeConfigCmd>(id), 4, 7},
        {std::make_unique<IncrementBaseManaConfigCmd>(id), std::make_unique<DecrementBaseManaConfigCmd>(id), 5, 8},
    };
    const auto base = [&](int32_t stat) { return learner->GetBio().GetBioStore().GetBaseValue(stat); };
    for (Case& c : cases) {
        learner->AddAttributePoints(1);
        // Index 0 stays unused, so a stat number can serve directly as the index.
        std::array<float, 6> before{};
        for (int32_t stat = 1; stat <= 5; ++stat) {
            before[static_cast<size_t>(stat)] = base(stat);
        }
        c.up->Execute();
        EXPECT_EQ(learner->GetAttributePoints(), 0) << c.stat;
        for (int32_t stat = 1; stat <= 5; ++stat) {
            // All five stats are compared after each step: for case 3 only intelligence may rise,
            // by 6, and the other four must stay put.
            EXPECT_FLOAT_EQ(base(stat), before[static_cast<size_t>(stat)] + (stat == c.stat ? c.step : 0.0f))
                << c.stat << " moved " << stat;
        }
        c.down->Execute();
        EXPECT_EQ(learner->GetAttributePoints(), 1) << c.stat;
        EXPECT_FLOAT_EQ(base(c.stat), before[static_cast<size_t>(c.stat)]) << c.stat;
        // Takes back the refunded point, so each case starts with 0 and the check for 0 after the
        // step holds again.
        learner->AddAttributePoints(-1);
    }
    // The fixture destroys only character_, so this second character has to go here.
    ObjectManager::Instance().DestroyObject(learner);
}

TEST_F(ConfigCommandTest, AnIncrementWithoutPointsLeftAddsNothing) {
    ASSERT_EQ(character_->GetAttributePoints(), 0);
    const float strength = BaseValue(1);
    // Without an amount the step must be paid for, unlike the life command with 12 above, so with
    // 0 points the stat stays where it was.
    IncrementBaseStrengthConfigCmd(Id()).Execute();
    EXPECT_FLOAT_EQ(BaseValue(1), strength);
}

TEST_F(ConfigCommandTest, ACommandForAGoneOrWrongActorDoesNothing) {
    const uint32_t gone = Id() + 1000;
    SetInvincibleConfigCmd(gone, true).Execute();
    IncrementBaseLifeConfigCmd(gone, 12).Execute();
    // The second id names the living character, which is not an item; the last check makes sure
    // the command did not destroy it.
    RemoveInventoryItemConfigCmd(gone, Id()).Execute();
    ShowCharacterConfigCmd(gone, false).Execute();
    EXPECT_FALSE(character_->IsInvincible());
    EXPECT_NE(ObjectManager::Instance().GetObject(Id()), nullptr);
}

TEST_F(ConfigCommandTest, SetTeamAndShowReachTheCharacter) {
    SetTeamConfigCmd(Id(), TeamRelation::MonsterTeam()).Execute();
    // Only the major part of the team is compared.
    EXPECT_EQ(character_->GetTeam().GetMajor(), TeamRelation::MonsterTeam().GetMajor());
    ShowCharacterConfigCmd(Id(), false).Execute();
    EXPECT_FALSE(character_->IsVisible());
}

} // namespace
} // namespace GAME
